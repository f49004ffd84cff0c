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
    return {QString::number(entry.number), localTime(entry.time), entry.user,   entry.computer,
            entry.operation,               entry.table,           entry.key,    entry.column,
            entry.before,                  entry.after,           entry.hash};
}

QString ChangeLogText::localTime(const QDateTime &utc)
{
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

} // namespace qpn
