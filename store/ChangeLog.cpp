#include "store/ChangeLog.h"

#include "store/ChangeLogPager.h"
#include "store/ChangeLogRepair.h"

#include "engine/ChangeCapture.h"
#include "engine/ChangeLogOperation.h"
#include "engine/ChangeLogRecord.h"
#include "engine/Database.h"
#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

namespace qpn::store {

namespace changelog = engine::changelog;

namespace {

QString logPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(changelog::TableName() + QStringLiteral(".DAT"));
}

QString anchorPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(changelog::AnchorFileName());
}

// The first entry's hash as the anchor file keeps it; none without the file.
std::optional<QString> readAnchorFile(const QString &dataFolder)
{
    QFile file(anchorPath(dataFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    const auto anchor = ParseChangeLogAnchor(text);
    return anchor ? anchor->hash : QString();
}

void writeAnchorFile(const QString &dataFolder, const QString &firstHash)
{
    QSaveFile file(anchorPath(dataFolder));
    if (!file.open(QIODevice::WriteOnly) || file.write(QStringLiteral("1:%1\n").arg(firstHash).toUtf8()) < 0
        || !file.commit())
        throw engine::EngineError(QStringLiteral("%1を書き込めません。").arg(QDir::toNativeSeparators(file.fileName())));
}

// Reads the log's rows the condition selects in order, calling back with
// each as it is stored.
template<typename Visit>
void readRows(const QString &dataFolder, const ChangeLogCondition &condition, Visit visit)
{
    try {
        const engine::DbHandle db(logPath(dataFolder), false, false);
        QStringList quoted;
        for (const QString &column : changelog::Columns())
            quoted << engine::QuoteId(column);
        engine::DbStatement rows(db.get(), QStringLiteral("SELECT %1 FROM %2%3 ORDER BY \"No\"")
                                               .arg(quoted.join(u','), engine::QuoteId(changelog::TableName()),
                                                    condition.sql.isEmpty() ? QString()
                                                                            : QStringLiteral(" WHERE ") + condition.sql));
        int parameter = 1;
        for (const QVariant &value : condition.values)
            rows.bind(parameter++, value);
        changelog::Record record;
        while (rows.step()) {
            record.number = rows.int64(0);
            record.time = rows.text(1);
            record.user = rows.text(2);
            record.computer = rows.text(3);
            record.program = rows.text(4);
            record.operation = rows.text(5);
            record.table = rows.text(6);
            record.key = rows.text(7);
            record.column = rows.text(8);
            record.before = rows.text(9);
            record.after = rows.text(10);
            record.hash = rows.text(11);
            visit(record);
        }
    } catch (const engine::DbFailure &failure) {
        throw engine::MapFailure(failure, changelog::TableName(), dataFolder);
    }
}

// One entry as the walk of the chain meets it.
struct ChainStep
{
    qint64 number = 0;
    QByteArrayView hash; // as stored
    qint64 brokenAt = 0; // where the chain breaks at this entry, 0 when in step
    bool gap = false;    // the break is entries missing before this one
    bool repair = false; // the entry records a repair of the log
};

// Walks the chain over the stored bytes, without building texts: each entry
// is hashed from its columns as they are read. Calls back with a ChainStep
// for each entry. Each entry is checked against the one stored before it, so
// a gap or a changed entry breaks the chain at that entry alone.
template<typename Visit>
void walkChain(const QString &dataFolder, Visit visit)
{
    const engine::DbHandle db(logPath(dataFolder), false, false);
    QStringList quoted;
    for (const QString &column : changelog::Columns())
        quoted << engine::QuoteId(column);
    sqlite3_stmt *rows = nullptr;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY \"No\"")
                               .arg(quoted.join(u','), engine::QuoteId(changelog::TableName()))
                               .toUtf8();
    if (sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &rows, nullptr) != SQLITE_OK)
        db.fail(sqlite3_errcode(db.get()));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(rows, &sqlite3_finalize);
    QByteArray previous;
    const QByteArray repairTable = changelog::TableName().toUtf8();
    const QByteArray repairColumn = RepairColumn().toUtf8();
    const auto columnIs = [&](int column, const QByteArray &text) {
        return QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(rows, column)),
                              sqlite3_column_bytes(rows, column))
               == text;
    };
    qint64 expected = 1;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const qint64 number = sqlite3_column_int64(rows, 0);
        changelog::Utf8Fields fields;
        for (int column = 1; column <= 10; ++column) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(rows, column));
            fields[size_t(column - 1)] = QByteArrayView(text ? text : "", sqlite3_column_bytes(rows, column));
        }
        const QByteArray computed = changelog::ComputeHashUtf8(previous, number, fields);
        const auto *stored = reinterpret_cast<const char *>(sqlite3_column_text(rows, 11));
        const QByteArrayView storedHash(stored ? stored : "", sqlite3_column_bytes(rows, 11));
        const bool inStep = number == expected && storedHash == computed;
        // A gap breaks the chain at the first number missing.
        visit(ChainStep{number, storedHash, inStep ? 0 : std::min(number, expected), number > expected,
                        columnIs(6, repairTable) && columnIs(8, repairColumn)});
        previous = storedHash.toByteArray();
        expected = number + 1;
    }
    if (rc != SQLITE_DONE)
        db.fail(rc);
}

QString mismatchMessage(qint64 number)
{
    return QStringLiteral("変更履歴に不整合があります。番号【%1】以降の記録が変更されています。").arg(number);
}

QString missingMessage(const QString &dataFolder)
{
    return QStringLiteral("変更履歴（%1）が見つかりません。").arg(QDir::toNativeSeparators(logPath(dataFolder)));
}

} // namespace

std::vector<ChangeLogEntry> ReadChangeLog(const QString &dataFolder, const ChangeLogFilter &filter)
{
    std::vector<ChangeLogEntry> entries;
    if (!QFileInfo(logPath(dataFolder)).isFile())
        return entries;
    readRows(dataFolder, ChangeLogCondition::of(filter), [&](const changelog::Record &record) {
        entries.push_back({record.number, changelog::ParseTime(record.time), record.user, record.computer,
                           record.program, record.operation, record.table, record.key, record.column, record.before,
                           record.after, record.hash});
    });
    return entries;
}

std::optional<ChangeLogAnchor> ParseChangeLogAnchor(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.left(colon).trimmed().toLongLong(&ok);
    const QString hash = text.mid(colon + 1).trimmed().toLower();
    if (!ok || number < 1 || hash.size() != 64)
        return std::nullopt;
    for (const QChar c : hash) {
        if (!c.isDigit() && (c < u'a' || c > u'f'))
            return std::nullopt;
    }
    return ChangeLogAnchor{number, hash};
}

ChangeLogVerification VerifyChangeLog(const QString &dataFolder, const std::vector<ChangeLogAnchor> &anchors)
{
    ChangeLogVerification result;
    const std::optional<QString> firstHash = readAnchorFile(dataFolder);
    if (!QFileInfo(logPath(dataFolder)).isFile()) {
        result.message = missingMessage(dataFolder);
        return result;
    }
    // Entries missing before the entry of a repair of the log are the damage
    // that repair met: reported once, at the repair's entry. An entry that
    // does not hold (the repair keeps readable entries as they were) and any
    // other break are reported at their own number.
    std::optional<qint64> unexplained;
    qint64 pending = 0; // a break since the last repair, 0 for none
    std::map<qint64, QString> seen; // the anchored entries' stored hashes
    std::map<qint64, QString> wanted;
    for (const ChangeLogAnchor &anchor : anchors)
        wanted[anchor.number] = anchor.hash.toLower();
    QByteArray lastHash;
    const auto breakAt = [](std::optional<qint64> &at, qint64 number) {
        if (!at || number < *at)
            at = number;
    };
    try {
        walkChain(dataFolder, [&](const ChainStep &step) {
            ++result.count;
            if (!wanted.empty() && wanted.count(step.number))
                seen[step.number] = QString::fromLatin1(step.hash);
            lastHash = step.hash.toByteArray();
            // A log put in the place of the one the register started.
            if (step.number == 1 && firstHash && !firstHash->isEmpty() && firstHash->toLatin1() != step.hash)
                breakAt(unexplained, 1);
            if (step.brokenAt > 0 && step.gap) {
                if (pending == 0)
                    pending = step.brokenAt;
            } else if (step.brokenAt > 0) {
                breakAt(unexplained, step.brokenAt);
            } else if (step.repair) {
                result.repairs.push_back(step.number);
                pending = 0;
            }
        });
    } catch (const engine::DbFailure &failure) {
        throw engine::MapFailure(failure, changelog::TableName(), dataFolder);
    }
    if (pending > 0)
        breakAt(unexplained, pending);
    result.lastHash = QString::fromLatin1(lastHash);
    if (result.count == 0 && firstHash)
        breakAt(unexplained, 1); // emptied
    for (const auto &[number, hash] : wanted) {
        const auto found = seen.find(number);
        if (found == seen.end() || found->second != hash)
            breakAt(unexplained, number);
    }
    // A break no repair recorded is named first: a known repair must not
    // hide tampering after it.
    std::optional<qint64> mismatch = unexplained;
    if (!mismatch && !result.repairs.empty())
        mismatch = result.repairs.front();
    result.firstMismatch = mismatch;
    result.ok = !mismatch;
    if (!mismatch) {
        result.message = QStringLiteral("%1 件の変更履歴を確認しました。末尾 %2").arg(result.count).arg(result.lastHash);
        return result;
    }
    result.message = mismatchMessage(*mismatch);
    for (const qint64 number : result.repairs)
        result.message += QStringLiteral("\n番号【%1】は変更履歴の修復の記録です。").arg(number);
    return result;
}

ChangeLogStart StartChangeLog(const QString &dataFolder)
{
    ChangeLogStart start;
    const QString folder = engine::Database::folderFor(dataFolder);
    const std::optional<QString> anchor = readAnchorFile(folder);
    const bool exists = QFileInfo(logPath(folder)).isFile();
    if (anchor) {
        if (!exists) {
            start.problem = missingMessage(folder);
            return start;
        }
        const ChangeLogVerification check = VerifyChangeLog(folder);
        if (check.firstMismatch == 1)
            start.problem = check.message;
        return start;
    }
    // A log without its anchor file: a start stopped before writing the file.
    if (!exists) {
        engine::Table table;
        table.setDatabaseName(folder);
        table.createTable(changelog::LogSchema());
        start.created = true;
    }
    QString first;
    readRows(folder, {}, [&](const changelog::Record &record) {
        if (first.isEmpty() && record.number == 1)
            first = record.hash;
    });
    if (first.isEmpty()) {
        RecordChangeLogEntry(folder, changelog::TableName(), changelog::StartColumn(),
                             QStringLiteral("変更履歴を開始しました。"));
        readRows(folder, {}, [&](const changelog::Record &record) {
            if (first.isEmpty() && record.number == 1)
                first = record.hash;
        });
    }
    writeAnchorFile(folder, first);
    return start;
}

void RecordChangeLogEntry(const QString &dataFolder, const QString &table, const QString &column,
                          const QString &after)
{
    engine::RecordProgramEntry(dataFolder, table, column, after);
}

void RecordFileWritten(const QString &dataFolder, const QString &caption, const QString &destination)
{
    RecordChangeLogEntry(dataFolder, QString(), caption, QDir::toNativeSeparators(QFileInfo(destination).absoluteFilePath()));
}

} // namespace qpn::store
