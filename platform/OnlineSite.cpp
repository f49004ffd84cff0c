/*
 * Keeps the web site's root address for the whole run and checks any replacement address given for
 * it. It also builds two local names: the program's own folder and the platform's name for a
 * program file.
 */
#include "platform/OnlineSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace qpn {

namespace {

const char *const BuiltInSiteRoot = "https://www.qpn2.example/";

QString &currentRoot()
{
    // The static is initialised on first use, and both SiteRoot and SetSiteRoot read and write
    // this one value.
    static QString root = QString::fromLatin1(BuiltInSiteRoot);
    return root;
}

} // namespace

QString SiteRoot()
{
    return currentRoot();
}

void SetSiteRoot(const QString &root)
{
    currentRoot() = root;
}

QString ParseSiteRoot(const QString &text, QString *error)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    QString reason;
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        reason = QStringLiteral("アドレスとして読めません");
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        reason = QStringLiteral("http:// か https:// で始まるアドレスではありません");
    else if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        reason = QStringLiteral("サイトのルートに ? # @ は使えません");
    if (!reason.isEmpty()) {
        // The error is set only when a pointer was given; the message ends with the text as typed.
        if (error)
            *error = reason + QStringLiteral(": ") + text;
        return {};
    }
    QString root = url.toString(QUrl::FullyEncoded);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString ExeFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

QString ProgramFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    // The ".exe" suffix is added on Windows only; every other platform keeps the base name
    // unchanged.
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

} // namespace qpn
