#pragma once

#include <QString>

namespace qpn
{

// The options panel of the entry page and the header values it depends on,
// read once from the header row when the window opens.
struct AssetEntryCaptions {
    QString straightLineBasis; // PM2
    QString residualMethod;    // PM1
    QString rounding;          // PM4
    QString subsidyResidual;   // PM3 (with the transition year for 2)
    int partialDisposal = 0;   // PM7: 1 offers the partial-disposal panel

    // The captions of the stored option values; a value without a text keeps the bare caption.
    static AssetEntryCaptions of(int pm1, int pm2, int pm3, int pm4, int pm7, int transitionYear);
    // Reads HeadM of the base database (handle name or folder) and closes it again.
    static AssetEntryCaptions read(const QString &baseDatabase);
};

} // namespace qpn
