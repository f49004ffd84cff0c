/*
 * Hands out the single process-wide options object, created on first call.
 */
#include "lib/AppOptions.h"

namespace qpn {

AppOptionsData &AppOptions()
{
    static AppOptionsData options;
    return options;
}

} // namespace qpn
