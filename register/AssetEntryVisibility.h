#pragma once

#include <QStringView>

namespace qpn
{

// Which optional panels of the entry page show.
struct AssetEntryPanels {
    bool residual = false;   // 償却残存率: straight-line only
    bool memorandum = false; // 残存簿価: straight-line with a residual rate typed exactly "0"
    bool partialDisposal = false; // 一部除却: offered when the header's PM7 is 1
};

class AssetEntryVisibility
{
public:
    // method is the 償却方法 choice (0 定額法); residualText the rate as typed,
    // so "0.0" is not "0".
    static AssetEntryPanels panels(int method, QStringView residualText, int partialDisposalOption);
};

} // namespace qpn
