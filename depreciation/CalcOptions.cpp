#include "depreciation/CalcOptions.h"

#include "lib/AppOptions.h"

namespace qpn {

CalcOptions CalcOptions::fromAppOptions()
{
    CalcOptions options;
    static_cast<CalculationOptions &>(options) = AppOptions();
    return options;
}

CalcOptions CalcOptions::forFiscalStart(DateTime start)
{
    CalcOptions options;
    options.FiscalStart = start;
    int day = 0;
    DecodeDate(start, options.FiscalYear, options.FiscalMonth, day);
    options.FiscalEnd = IncMonth(start, 12) - 1;
    return options;
}

} // namespace qpn
