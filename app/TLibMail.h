#pragma once

#include <QString>

namespace qpn {

// Opens the maker's home page (or a mail address) with the desktop's default
// handler for addresses. Remembers whether the last opening succeeded; nobody
// shows that result.
class TLibMail
{
public:
    QString MailAddress;
    QString HomePageAddress = QStringLiteral("https://");

    // Opens HomePageAddress.
    void Open();
    bool opened() const { return m_opened; }

private:
    bool m_opened = false;
};

} // namespace qpn
