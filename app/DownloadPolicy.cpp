/*
 * Gives ExeFolder's folder for downloads and always allows the updater.
 */
#include "app/DownloadPolicy.h"

#include "platform/OnlineSite.h"

namespace qpn {

QString DownloadFolder()
{
    return ExeFolder();
}

bool UpdaterDownloadAllowed()
{
    return true;
}

} // namespace qpn
