#include "app/DownloadPolicy.h"

#include "app/InstallLocation.h"

namespace qpn {

QString DownloadFolder()
{
    return InstallLocation().DownloadFolder();
}

bool UpdaterDownloadAllowed()
{
    return !InstallLocation().IsPackaged();
}

} // namespace qpn
