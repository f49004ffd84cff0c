#pragma once

#include "store/ChangeLog.h"

#include <QStringList>

namespace qpn {

// An entry of the change log as the viewer, the printed log and the exports
// show it: eleven texts under the titles 番号 … ハッシュ, the time in local time
// ("yyyy/mm/dd hh:nn:ss").
class ChangeLogText
{
public:
    enum Column { Number, Time, User, Computer, Operation, Table, Key, Item, Before, After, Hash, ColumnCount };

    static QStringList titles();
    static QStringList texts(const store::ChangeLogEntry &entry);
    static QString text(const store::ChangeLogEntry &entry, int column);
    static QString localTime(const QDateTime &utc);
};

} // namespace qpn
