#pragma once

#include <QString>

#include <memory>

namespace qpn::engine {

// Names what the program is doing while it writes, for the change log: the
// caption of the form or the command ("資産登録", "qpn sql"). Scoped: the
// innermost operation alive names the writes.
//
// A bulk operation (an import, a batch run, a conversion, a repair, a
// filing) is one run: it logs one entry per asset instead of one per column,
// an opening entry with its options in its first transaction and a closing
// entry with its counts in its last. A bulk operation started inside another
// is a step of that run (the recalculation of an import): it has no opening
// or closing entry of its own.
class ChangeLogOperation
{
public:
    enum class Kind {
        Edit, // a user's own change: one entry per changed column
        Bulk, // one entry per changed row, opening and closing entries
    };

    // An empty name takes the enclosing operation's.
    explicit ChangeLogOperation(const QString &name, Kind kind = Kind::Edit, const QString &options = QString());
    ~ChangeLogOperation();
    ChangeLogOperation(const ChangeLogOperation &) = delete;
    ChangeLogOperation &operator=(const ChangeLogOperation &) = delete;

    QString name() const { return m_name; }
    Kind kind() const { return m_kind; }
    // The options of the run's opening entry.
    QString options() const { return m_run->m_options; }
    // The year rows written with an asset's row are counted, not listed
    // (a calculation, the fixed marks of the settings): always for a bulk
    // operation, on request for an edit.
    bool countsYearRows() const { return m_kind == Kind::Bulk || m_countsYearRows; }
    void setCountsYearRows(bool on) { m_countsYearRows = on; }

    // The run completes with the next commit of this process: its closing
    // entry (項目 終了, its counts) is written in that transaction, with the
    // run's last changes, so a crash leaves both or neither. Call it just
    // before the run's last commit; a run that stops or fails does not, and
    // keeps its opening entry and what it committed without a closing entry.
    void close(const QString &counts);

    // The opening entry is written with the first transaction that logs.
    bool opened() const { return m_run->m_opened; }
    void markOpened();
    bool closingPending() const { return m_run->m_closingPending; }
    QString closingCounts() const { return m_run->m_closingCounts; }
    void markClosed();
    // A step of an enclosing bulk run, which opens and closes it.
    bool isStep() const { return m_run != this; }
    // The closing entry has been written.
    bool closed() const { return m_run->m_closed; }

    // The operation writing now, or nullptr.
    static ChangeLogOperation *current();

private:
    QString m_name;
    Kind m_kind;
    QString m_options;
    bool m_countsYearRows = false;
    bool m_opened = false;
    bool m_closingPending = false;
    bool m_closed = false;
    QString m_closingCounts;
    ChangeLogOperation *m_outer = nullptr;
    ChangeLogOperation *m_run = this; // the bulk operation whose run this is a step of
};

// Records one entry of the program's own (a backup, a file export) in the
// log kept for that folder, committed before the caller goes on (or with the
// transaction open on it); nothing when the folder keeps no log.
void RecordProgramEntry(const QString &folder, const QString &table, const QString &column, const QString &after);

// Entries a bulk operation writes itself, for changes that go with it and are
// counted rather than listed (the rows of a filed year), or that the log
// cannot see row by row (a table file a repair rewrote): while alive, what
// this process writes through the database (a handle name or a folder)
// inside the open transaction is not captured, and the entries added are
// written with that transaction's commit. Nothing when the folder keeps no
// log or no transaction is open.
class OwnEntries
{
public:
    explicit OwnEntries(const QString &database);
    ~OwnEntries();
    OwnEntries(const OwnEntries &) = delete;
    OwnEntries &operator=(const OwnEntries &) = delete;

    void addEntry(const QString &table, const QString &key, const QString &column, const QString &before,
                  const QString &after);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qpn::engine
