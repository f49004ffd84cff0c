/*
 * Turns a change-log entry into eleven display texts in the order of the Column enum. titles()
 * uses the same order, so texts(entry)[c] sits under titles()[c]. Every consumer of a column
 * position relies on that shared order.
 */
#include "reports/ChangeLogText.h"

namespace qpn {

QStringList ChangeLogText::titles()
{
    return {QStringLiteral("番号"),   QStringLiteral("日時"),   QStringLiteral("利用者"), QStringLiteral("端末"),
            QStringLiteral("操作"),   QStringLiteral("テーブル"), QStringLiteral("キー"),   QStringLiteral("項目"),
            QStringLiteral("変更前"), QStringLiteral("変更後"), QStringLiteral("ハッシュ")};
}

QStringList ChangeLogText::texts(const store::ChangeLogEntry &entry)
{
    QStringList all;
    for (int column = 0; column < ColumnCount; ++column)
        all << text(entry, column);
    return all;
}

QString ChangeLogText::text(const store::ChangeLogEntry &entry, int column)
{
    switch (column) {
    case Number: return QString::number(entry.number);
    case Time: return localTime(entry.time);
    case User: return entry.user;
    case Computer: return entry.computer;
    case Operation: return entry.operation;
    case Table: return entry.table;
    case Key: return entry.key;
    case Item: return entry.column;
    case Before: return entry.before;
    case After: return entry.after;
    case Hash: return entry.hash;
    // A column number outside the enum gives an empty text.
    default: return {};
    }
}

QString ChangeLogText::localTime(const QDateTime &utc)
{
    // An invalid time gives an empty text instead of a formatted local time.
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

} // namespace qpn
