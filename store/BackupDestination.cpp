/*
 * Static helpers that build the default backup base, derive a backup folder from it, and refuse
 * unusable bases.
 */
#include "store/BackupDestination.h"

#include <QDir>

namespace qpn {

QString BackupDestination::DefaultBase()
{
    return QDir::homePath() + QStringLiteral("/固定資産保存/");
}

QString BackupDestination::For(const QString &base, Mode mode, const QDateTime &now)
{
    QString destination = base;
    // Only one trailing slash is dropped, and "/" is kept whole. For example, "/backup/" becomes
    // "/backup", and then the time folder is appended.
    if (destination.endsWith(QLatin1Char('/')) && destination.size() > 1)
        destination.chop(1);
    if (mode == TimeSeries)
        destination += now.toString(QStringLiteral("/yyyy年MM月dd日hh時mm分"));
    return destination;
}

bool BackupDestination::Refused(const QString &base)
{
    const QString trimmed = base.trimmed();
    return trimmed.size() <= 1 || !QDir::isAbsolutePath(trimmed);
}

QString BackupDestination::RefusedMessage()
{
    return QStringLiteral("保存先のデータパス名が正しくないので、確かめてください。");
}

} // namespace qpn
