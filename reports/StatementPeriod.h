#pragma once

#include "lib/DateValue.h"

#include <QString>

namespace qpn {

// The period caption memo4 of the two statements: "自 2019 年 04 月 01 日  至
// 2020 年 03 月 31 日", or with the era and its two-digit year in place of the
// Western year when eraDisplay is 1 ("自 令和01 年 …").
QString StatementPeriod(DateTime fiscalStart, DateTime fiscalEnd, int eraDisplay);

} // namespace qpn
