/*
 * Works out which optional panels of the entry page show, from the method, the rate text as typed,
 * and the header option.
 */
#include "register/AssetEntryVisibility.h"

namespace qpn
{

AssetEntryPanels AssetEntryVisibility::panels(int method, QStringView residualText,
                                              int partialDisposalOption)
{
    AssetEntryPanels shown;
    shown.residual = method == 0;
    shown.memorandum = shown.residual && residualText == u"0";
    shown.partialDisposal = partialDisposalOption == 1;
    return shown;
}

} // namespace qpn
