/*
 * Keeps the fiscal start and its decoded year, month and day together.
 */
#include "lib/HeaderOptions.h"

namespace qpn {

void HeaderOptions::setFiscalStart(DateTime start)
{
    FiscalStart = start;
    DecodeDate(start, FiscalYear, FiscalMonth, FiscalDay);
}

} // namespace qpn
