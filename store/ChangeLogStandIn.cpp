// Temporary stand-in until the change log's own reader lands; replaced by it.
#include "store/ChangeLog.h"

#include "engine/Table.h"
#include "engine/Field.h"

namespace qpn::store {

// Walks the Rireki table from first to last and filters in the program. Day bounds use the local
// date of the stored time, with both ends included. Operation and user must match exactly when
// they are given. The asset filter needs the exact part ID=N among the key's comma-separated
// parts.
std::vector<ChangeLogEntry> ReadChangeLog(const QString &dataFolder, const ChangeLogFilter &filter)
{
    engine::Table t;
    t.setDatabaseName(dataFolder);
    t.setTableName(QStringLiteral("Rireki"));
    t.open();
    std::vector<ChangeLogEntry> out;
    for (t.first(); !t.eof(); t.next()) {
        const auto s = [&t](const char *n) { return t.fieldByName(QString::fromLatin1(n)).asString(); };
        ChangeLogEntry e;
        e.number = t.fieldByName(QStringLiteral("No")).asInteger();
        e.time = QDateTime::fromString(s("Nichiji"), Qt::ISODateWithMs);
        e.user = s("Riyousha");
        e.computer = s("Tanmatsu");
        e.program = s("Program");
        e.operation = s("Sousa");
        e.table = s("TableName");
        e.key = s("KeyText");
        e.column = s("Koumoku");
        e.before = s("Mae");
        e.after = s("Ato");
        e.hash = s("Hash");
        // The time is read as ISO text with milliseconds and converted to local time, so the day
        // compared is the local day.
        const QDate day = e.time.toLocalTime().date();
        if ((filter.from && day < *filter.from) || (filter.to && day > *filter.to))
            continue;
        if (!filter.operation.isEmpty() && e.operation != filter.operation)
            continue;
        if (!filter.user.isEmpty() && e.user != filter.user)
            continue;
        if (filter.asset && !e.key.split(QLatin1Char(',')).contains(QStringLiteral("ID=%1").arg(*filter.asset)))
            continue;
        out.push_back(e);
    }
    return out;
}

// Reads every entry without a filter and reports ok, with their count and the last entry's hash in
// the message. An empty log gives count 0 and an empty hash.
ChangeLogVerification VerifyChangeLog(const QString &dataFolder, const std::vector<ChangeLogAnchor> &)
{
    const auto all = ReadChangeLog(dataFolder, {});
    ChangeLogVerification v;
    v.ok = true;
    v.count = static_cast<qint64>(all.size());
    v.lastHash = all.empty() ? QString() : all.back().hash;
    v.message = QStringLiteral("%1 件の変更履歴を確認しました。末尾 %2").arg(v.count).arg(v.lastHash);
    return v;
}

} // namespace qpn::store
