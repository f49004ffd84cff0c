#pragma once

#include "engine/ChangeCaptureValues.h"
#include "engine/ChangeLogRecord.h"
#include "engine/Schema.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct sqlite3;

namespace qpn::engine {

class DbStatement;
class FolderConnection;

// A stored value as the change log writes it (as the CSV export does).
QString ChangeLogValueText(const ColumnDef &column, const QVariant &storage);

// Collects what one connection's open transaction changes in the register's
// tables, from SQLite's pre-update hook (which sees every write path), and
// turns it into change-log entries written into Rireki just before COMMIT,
// inside the same transaction. The hook itself never writes: it only keeps
// the old and new values of each row in storage form.
class ChangeCapture
{
public:
    explicit ChangeCapture(FolderConnection &connection);
    ChangeCapture(const ChangeCapture &) = delete;
    ChangeCapture &operator=(const ChangeCapture &) = delete;

    static void onPreupdate(void *self, sqlite3 *db, int op, const char *schemaName, const char *tableName,
                            long long oldRowId, long long newRowId);

    // The log file this connection writes into, or empty: Rireki.DAT in the
    // connection's folder, a folder it joined, or its data folder QPNdata/.
    QString logPath() const;

    void transactionStarted();
    void transactionEnded(); // committed or rolled back: forget everything
    void savepointTaken();
    void savepointReleased();
    void savepointRolledBack();
    // A schema changed: look the tables up again (entries already taken keep
    // the schema they were taken with).
    void schemasChanged()
    {
        m_tableIndex.clear();
        m_lastTable = -1;
    }

    // Rows one SQL statement changes; over a thousand make one entry
    // holding the statement's text and the rows per table.
    void statementStarted();
    void statementFinished(const QString &text);
    // A statement that created, altered or dropped a table.
    void schemaChanged(const QString &text, const QString &table);

    // While alive the hook ignores writes (the log's own rows, schema
    // changes, which log as statements).
    class Pause
    {
    public:
        explicit Pause(ChangeCapture &capture) : m_capture(capture), m_was(capture.m_paused) { capture.m_paused = true; }
        ~Pause() { m_capture.m_paused = m_was; }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        ChangeCapture &m_capture;
        bool m_was;
    };

    // An entry of the program's own (a backup, an export, the log's start)
    // written with the open transaction.
    void addEntry(const changelog::Record &record) { m_extra.push_back(record); }

    // Something to write at commit.
    bool pending() const;
    // Appends the entries to the log, inside the open transaction; throws
    // when the transaction wrote into the log itself.
    void writeEntries();

private:
    enum class Policy { Ignore, Log, YearRows, Refuse };
    struct TableInfo
    {
        QString schemaName;
        QString internalName;
        QString display;
        TableSchema schema;
        bool known = false;
        Policy policy = Policy::Ignore;
        int idColumn = -1;
        std::vector<int> keyColumns;
        bool isAsset = false;  // daicyoA, whose entries carry its year rows' counts
        int secretColumn = -1; // HeadM's password, logged masked
    };
    struct Event
    {
        int table = -1; // -1: a statement entry
        int op = 0;
        qint64 oldRowId = 0;
        qint64 newRowId = 0;
        ChangeCaptureValues::Row before;
        ChangeCaptureValues::Row after;
        // An update's columns whose stored value changed, in order: a run of
        // m_changedColumns.
        size_t changedAt = 0;
        size_t changedCount = 0;
        bool idOnly = false;
        QString statement;
        QString counts;
        QString tableNames;
        // A tally of one asset's counted year rows (after holds its number)
        // instead of one event per row.
        bool tally = false;
        qint64 rows = 1; // rows this event stands for
        qint64 inserted = 0;
        qint64 deleted = 0;
        qint64 updated = 0;
    };

    int tableFor(const char *schemaName, const char *tableName);
    int lookUpTable(const char *schemaName, const char *tableName);
    void capture(sqlite3 *db, int op, int table, qint64 oldRowId, qint64 newRowId);
    std::vector<changelog::Record> buildRecords();
    void tallyYearRow(sqlite3 *db, int op, int table, qint64 oldRowId, qint64 newRowId);
    // Tallies only grow while no savepoint or statement boundary lies
    // between them and the end, so rolling back drops what they collected.
    void closeTallies() { m_tallyOf.clear(); }
    std::unique_ptr<DbStatement> yearRowCounter(const TableInfo &info) const;

    FolderConnection &m_connection;
    std::vector<TableInfo> m_tables;
    std::map<std::string, int> m_tableIndex;
    // The table the hook met last: a run writes one table many times over.
    std::string m_lastSchemaName;
    std::string m_lastTableName;
    int m_lastTable = -1;
    std::vector<Event> m_events;
    ChangeCaptureValues m_values; // the events' rows
    std::vector<int> m_changedColumns;
    std::vector<char> m_unchanged; // the columns the update the hook sees leaves as they were
    std::vector<changelog::Record> m_extra;
    std::vector<size_t> m_savepoints;
    std::vector<size_t> m_statements;
    std::map<std::tuple<int, bool, qint64>, size_t> m_tallyOf; // (table, blank, asset number) -> event
    std::vector<qint64> m_insertedYearRows;             // row ids the transaction added, to net out
    bool m_insertedSorted = true;
    bool m_paused = false;
    bool m_tampered = false;
    int m_target = -1; // -1 unknown, 0 no log, 1 a log
    QString m_targetPath;
};

} // namespace qpn::engine
