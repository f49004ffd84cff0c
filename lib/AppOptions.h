#pragma once

#include "lib/CalculationOptions.h"
#include "lib/DateValue.h"

#include <QString>

namespace qpn {

// The process-wide settings, filled at start-up from the header row and
// refreshed by the settings form. Option values are radio-group item indexes.
struct AppOptionsData : CalculationOptions
{
    QString BaseFolder;          // holds the program file and HeadM
    QString DataFolder;          // BaseFolder + "/QPNdata/"
    QString ProductStamp = QStringLiteral("QPN2");
    QString CorporationName;     // HeadM.meisyou
    int FiscalDay = 0;
    int EraDisplay = 0;          // PM6
    int ReportKind = 0;
    QString ReportTitle;

    // Sets FiscalStart and its year, month and day together.
    void setFiscalStart(DateTime start);
};

AppOptionsData &AppOptions();

} // namespace qpn
