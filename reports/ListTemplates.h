#pragma once

#include "platform/report/ReportTemplate.h"

namespace qpn::templates {

// The asset list, general form (styles 0 and 1): A4 portrait; the memo line
// Child1 under each asset is shown only when memoLines is set.
report::ReportTemplate TPshisandaicyo2B3(bool memoLines);
// The asset list, social-welfare form (style 2): A4 landscape, each amount
// beside its subsidy share.
report::ReportTemplate TPshisandaicyo2B2();
// The asset list, social-welfare form in two lines (style 3): A4 landscape,
// the subsidy share under each amount in the same cell.
report::ReportTemplate TPshisandaicyo2B1();
// The disposed-asset list.
report::ReportTemplate TPshisandaicyo5();
// The consumable-equipment ledger.
report::ReportTemplate TPshisandaicyo2C();

} // namespace qpn::templates
