#include "depreciation/CalcOptions.h"

#include "lib/AppOptions.h"

namespace qpn {

CalcOptions CalcOptions::fromAppOptions()
{
    CalcOptions options;
    static_cast<HeaderOptions &>(options) = AppOptions();
    return options;
}

CalcOptions CalcOptions::forFiscalStart(DateTime start)
{
    CalcOptions options;
    options.setFiscalStart(start);
    options.FiscalEnd = IncMonth(start, 12) - 1;
    return options;
}

} // namespace qpn
