#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace qpn::store {

// One entry of the change log (the table Rireki of the data folder).
struct ChangeLogEntry
{
    qint64 number = 0;
    QDateTime time; // UTC
    QString user, computer, program, operation, table, key, column, before, after, hash;
};

struct ChangeLogFilter
{
    std::optional<QDate> from, to; // local days, both included
    std::optional<int> asset;      // daicyoA/daicyoB entries whose key has ID=N
    QString operation, user;       // empty = any
};

// An entry's hash as printed on a filed page: verification checks it still holds.
struct ChangeLogAnchor
{
    qint64 number = 0;
    QString hash;
};

struct ChangeLogVerification
{
    bool ok = false;
    qint64 count = 0;
    QString lastHash;
    std::optional<qint64> firstMismatch;
    // The entries recording a repair of a damaged log, each reported as the
    // break the damage left.
    std::vector<qint64> repairs;
    QString message; // the user's message
};

// Oldest first. dataFolder is the register's data folder (…/QPNdata).
std::vector<ChangeLogEntry> ReadChangeLog(const QString &dataFolder, const ChangeLogFilter &filter);
// Recomputes the hash chain from the first entry, checks the first entry
// against the anchor file beside the log and each given anchor against its
// entry; names the first entry that does not hold. A break a repair of the
// log recorded is named at the repair's entry, and the chain after it is
// checked as before.
ChangeLogVerification VerifyChangeLog(const QString &dataFolder, const std::vector<ChangeLogAnchor> &anchors = {});

// Reads "N:HASH" as given to `qpn log --anchor`; none when malformed.
std::optional<ChangeLogAnchor> ParseChangeLogAnchor(const QString &text);

// What starting the log found: whether this start created it, and a problem
// to report (the log missing, emptied or replaced although the register
// kept one).
struct ChangeLogStart
{
    bool created = false;
    QString problem;
};

// Gives a register that never had a log its log, with a first entry
// recording the start, and the anchor file beside it; a log that should be
// there and is not is reported, never started afresh.
ChangeLogStart StartChangeLog(const QString &dataFolder);

// Records one entry of the program's own (a backup, an export) in the log
// of the data folder, committed before the caller goes on; nothing when the
// folder keeps no log.
void RecordChangeLogEntry(const QString &dataFolder, const QString &table, const QString &column,
                          const QString &after);

// Records a file the program writes for the user (a report's PDF, workbook
// or pictures): 項目 the caption, 変更後 the file's full path.
void RecordFileWritten(const QString &dataFolder, const QString &caption, const QString &destination);

} // namespace qpn::store
