#pragma once

#include <QDateTime>
#include <QString>

namespace qpn {

// Where a backup of the register folder goes: the destination base the user
// chose, and below it, in time-series mode, a folder named after the date
// and time ("2019年04月08日14時05分"). The copy of the register folder lands
// in a subfolder of the destination named like the register folder itself.
class BackupDestination
{
public:
    enum Mode { TimeSeries = 0, Overwrite = 1 };

    // "固定資産保存" in the user's home folder, with a trailing separator.
    static QString DefaultBase();
    // The destination base without one trailing separator, followed in
    // time-series mode by the folder of the given time.
    static QString For(const QString &base, Mode mode, const QDateTime &now);
    // An empty, one-character or relative destination base is refused.
    static bool Refused(const QString &base);
    static QString RefusedMessage();
};

} // namespace qpn
