/*
 * Declares the consumables ledger: its query text, the table it fetches and the laid-out document.
 */
#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// The consumable-equipment ledger: every consumable item (method 3) still held.
class ConsumablesReport
{
public:
    static QString sql();
    // fetch opens its own query on each call, so layout can use it and callers needing only rows
    // can call it alone.
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header,
                                     const report::ReportProgress &progress = {});
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         report::ReportFonts &fonts, const report::ReportProgress &progress = {});
};

} // namespace qpn
