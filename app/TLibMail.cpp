/*
 * Opens HomePageAddress through the desktop; an invalid or relative address counts as a failure
 * without being handed over.
 */
#include "app/TLibMail.h"

#include <QDesktopServices>
#include <QUrl>

namespace qpn {

void TLibMail::Open()
{
    const QUrl address(HomePageAddress);
    m_opened = address.isValid() && !address.isRelative() && QDesktopServices::openUrl(address);
}

} // namespace qpn
