#pragma once

#include "reports/LedgerSheets.h"
#include "reports/forms/ReportContext.h"

class QWidget;

namespace qpn {

// The ledger sheets' print run, shared by the continuous-print form and the
// asset entry form's 単票印刷: the sheets of registration numbers first to
// last, the schedule from the current fiscal year or from purchase, laid out
// and shown in the preview; returns when the preview is closed. The date
// under the title prints in the display format the last report set.
class TPdaicyo
{
public:
    static void Print(const ReportContext &context, const LedgerRange &range, QWidget *parent = nullptr);
};

} // namespace qpn
