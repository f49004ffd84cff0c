/*
 * Small helpers: one strips half- and full-width spaces, one creates the missing folders along a
 * separator-ended path, and one fetches an address into a file through Downloader.
 */
#include "app/Mylib.h"

#include "platform/Downloader.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qpn {

namespace {

// Both '/' and the platform's native separator count, so a path built with
// QDir::toNativeSeparators splits at its folders too.
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

} // namespace

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    result.remove(QChar(0x3000));
    return result;
}

bool ForceFolder(const QString &path)
{
    bool created = false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isSeparator(path.at(i)))
            continue;
        const QString prefix = path.left(i + 1);
        if (QFileInfo::exists(prefix))
            continue;
        if (QDir().mkdir(prefix))
            created = true;
    }
    return created;
}

bool DownloadFile(const QString &address, const QString &filePath)
{
    return Downloader().download(QUrl(address), filePath);
}

} // namespace qpn
