#pragma once

#include <QString>

namespace qpn::engine {

// Names what the program is doing while it writes, for the change log: the
// caption of the form or the command ("資産登録", "qpn sql"). Scoped: the
// innermost operation alive names the writes. A bulk operation (an import,
// a batch run, a conversion) logs one entry per asset instead of one per
// column, an opening entry with its options in its first transaction and a
// closing entry with its counts when it finishes.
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
    QString options() const { return m_options; }
    // The year rows written with an asset's row are counted, not listed
    // (a calculation, the fixed marks of the settings): always for a bulk
    // operation, on request for an edit.
    bool countsYearRows() const { return m_kind == Kind::Bulk || m_countsYearRows; }
    void setCountsYearRows(bool on) { m_countsYearRows = on; }

    // Records the closing entry of a bulk operation (its counts) in a
    // transaction of its own on the folder whose log took the opening
    // entry; nothing when nothing was opened.
    void finish(const QString &counts);

    // The opening entry is written with the first transaction that logs.
    bool opened() const { return m_opened; }
    void markOpened(const QString &sessionName, const QString &folder);
    // Rows the operation logged, for its closing entry.
    qint64 loggedRows() const { return m_loggedRows; }
    void addLoggedRows(qint64 rows) { m_loggedRows += rows; }
    bool closingPending() const { return m_closingPending; }
    QString closingCounts() const { return m_closingCounts; }
    void markClosed() { m_closingPending = false; }

    // The operation writing now, or nullptr.
    static ChangeLogOperation *current();

private:
    QString m_name;
    Kind m_kind;
    QString m_options;
    bool m_countsYearRows = false;
    bool m_opened = false;
    bool m_closingPending = false;
    QString m_closingCounts;
    QString m_sessionName;
    QString m_folder;
    qint64 m_loggedRows = 0;
    ChangeLogOperation *m_outer = nullptr;
};

// Records one entry of the program's own (a backup, a file export) in the
// log kept for that folder, committed before the caller goes on (or with the
// transaction open on it); nothing when the folder keeps no log.
void RecordProgramEntry(const QString &folder, const QString &table, const QString &column, const QString &after);

} // namespace qpn::engine
