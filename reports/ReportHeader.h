#pragma once

#include "lib/DateValue.h"

#include <QString>

namespace qpn::report {
class ReportTable;
}

namespace qpn {

// The header row as every report prints it: the corporation name and the
// fiscal period in the display formats the period captions last set.
struct ReportHeader
{
    QString meisyou;
    DateTime kisyuDate;
    DateTime kimatuDate;
    int eraDisplay = 0;
    QString kisyuFormat; // display formats of the two dates
    QString kimatuFormat;

    // Reads HeadM from the database (a handle name or a folder); the formats
    // are those the dates carry before any period caption is set.
    static ReportHeader read(const QString &baseDatabase);
    // The formats of the period captions (mode 0 or 1).
    void setPeriodCaptions(int mode);
    // The report variables meisyou, KisyuDate and KimatuDate.
    void applyTo(report::ReportTable &table) const;
};

} // namespace qpn
