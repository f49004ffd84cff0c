#include "app/DownloadPolicy.h"

#include "app/OnlineSite.h"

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
