#pragma once

#include "platform/report/ReportTemplate.h"

namespace qpn::templates {

// The ledger sheet of one asset per page (A4 portrait): its particulars, memo
// and schedule headings as the header of the asset's group, one line per year.
report::ReportTemplate TPdaicyo();
// 固定資産集計表 over the work table (A4 landscape).
report::ReportTemplate TPshisandaicyo4();
// The increase and decrease tables and the partial disposals of the year
// (A4 portrait, by department and account).
report::ReportTemplate IncreaseTable();        // frxReport1
report::ReportTemplate DecreaseTable();        // frxReport2
report::ReportTemplate PartialDisposalTable(); // frxReport3

} // namespace qpn::templates
