#pragma once

#include "platform/report/ReportTemplate.h"

namespace qpn::templates {

// Style 5, 移行時調整様式: the asset ledger in A4 landscape, each amount over its
// subsidy share; a row or an account footer without subsidy prints in one
// 5 mm line. The adjustment column 国補期首調整額 is there only when asked.
// The account footers read AccountSubsidy, the account's sum of 国補積立金.
report::ReportTemplate frxReport1(bool adjustmentColumn);
// Style 6, 別紙3(⑧): per location the sums by account, classification, group
// and location, without asset lines.
report::ReportTemplate frxReport2();

} // namespace qpn::templates
