#pragma once

#include <QString>

namespace qpn {

// How this installation treats the programs it downloads. One place, so that
// an installation made by a package manager can answer differently.

// The folder the updater and the remote-support tool are downloaded to and
// started from, with a trailing separator.
QString DownloadFolder();

// Whether the updater may be downloaded and started here at all.
bool UpdaterDownloadAllowed();

} // namespace qpn
