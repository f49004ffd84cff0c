#pragma once

#include "lib/DateValue.h"

#include <QString>

namespace qpn {

// The period as the statements print it in one line:
// 自 2019 年 04 月 01 日  至 2020 年 03 月 31 日, with the era and its
// two-digit year in place of the Western year when eraDisplay is 1.
QString StatementPeriodCaption(DateTime start, DateTime end, int eraDisplay);

} // namespace qpn
