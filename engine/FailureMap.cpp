/*
 * Turns a failed SQLite call into an EngineError whose message the user can read, either for one
 * table file (MapFailure) or for a transaction over the whole folder (MapFolderFailure). Both
 * first pass through a message that already carries EngineTextMark. Next they test for storage
 * failures the user can act on: a full disk, a lock, an unwritable folder or a refused commit.
 * Only then do they pick a table or folder text, by SQLite's extended code first and its primary
 * code after. StorageError and causeText put the cause line above the engine's text.
 */
#include "engine/FailureMap.h"

#include "engine/EngineFunctions.h"
#include "engine/EngineText.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <sqlite3.h>
#include <unistd.h>

namespace qpn::engine {

namespace {

// Io and Engine have no cause line, so StorageError then gives the detail alone while still
// marking the error with that cause.
const char *causeText(EngineError::Cause cause)
{
    switch (cause) {
    case EngineError::Cause::DiskFull: return text::DiskFullCause;
    case EngineError::Cause::FolderReadOnly: return text::FolderReadOnlyCause;
    case EngineError::Cause::InUse: return text::InUseCause;
    case EngineError::Cause::Aborted: return text::AbortedCause;
    case EngineError::Cause::Io:
    case EngineError::Cause::Engine: break;
    }
    return nullptr;
}

// The storage failures: what the user can act on, whatever SQLite call met it.
std::optional<EngineError> storageFailure(const DbFailure &failure, const QString &table, const QString &folder)
{
    // A folder-wide failure passes the folder as the table, and then the folder itself is named
    // rather than a file inside it.
    const bool wholeFolder = !folder.isEmpty() && table == folder;
    // For example, folder /data and table daicyoA name /data/daicyoA.DAT; with no folder, or on a
    // folder-wide failure, the table string is used as it stands.
    const QString file = folder.isEmpty() || wholeFolder ? table : QDir(folder).filePath(table + QStringLiteral(".DAT"));
    switch (failure.primaryCode()) {
    case SQLITE_FULL:
        return StorageError(EngineError::Cause::DiskFull, file, EngineMessage(text::TableFull, {table}));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StorageError(EngineError::Cause::InUse, table, EngineMessage(text::TableLocked, {table}));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        // Permission and I/O codes count as an unwritable folder only when access() confirms it;
        // otherwise they fall back to MapFailure's own texts, so a read error in a writable folder
        // stays ReadError.
        if (!folder.isEmpty() && FolderIsReadOnly(folder))
            return StorageError(EngineError::Cause::FolderReadOnly, folder,
                                EngineMessage(text::AccessDenied, {table}));
        break;
    case SQLITE_CONSTRAINT:
        // SQLite reports a commit that a commit hook turned into a rollback with this extended
        // code; FolderConnection's onCommit refuses any commit but its own while its transaction
        // is open.
        if (failure.code() == SQLITE_CONSTRAINT_COMMITHOOK)
            return StorageError(EngineError::Cause::Aborted, table, EngineMessage(text::SqlError, {text::Aborted}));
        break;
    default: break;
    }
    return std::nullopt;
}

// The engine's text for a failure of the folder as a whole.
QString FolderText(const DbFailure &failure, const QString &folder)
{
    // Extended codes are checked first so that read and write faults get their own texts before
    // the generic SQLITE_IOERR case below.
    switch (failure.code()) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return EngineMessage(text::FolderReadError, {folder});
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return EngineMessage(text::FolderWriteError, {folder});
    default: break;
    }
    switch (failure.primaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineMessage(text::FolderLocked, {folder});
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return EngineMessage(text::FolderCorrupt, {folder});
    case SQLITE_FULL:
        return EngineMessage(text::FolderFull, {folder});
    case SQLITE_NOMEM:
        return EngineMessage(text::NoMemory);
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return EngineMessage(text::FolderAccessDenied, {folder});
    case SQLITE_IOERR:
        // Any other I/O error shows its extended code as a number.
        return EngineMessage(text::FolderOsError, {QString::number(failure.code()), folder});
    default:
        return EngineMessage(text::SqlError, {failure.message()});
    }
}

} // namespace

// Follows the same order as MapFailure for begin, commit and rollback, but the cause line always
// names the folder, and the FolderText detail follows it.
EngineError MapFolderFailure(const DbFailure &failure, const QString &folder)
{
    const ErrorContext context{folder, {}, 0, {}, failure.message()};
    // A message carrying the engine's mark already holds a finished text after the mark:
    // "xyz<mark>Table 'A' does not exist" yields "Table 'A' does not exist" with Cause::Engine.
    const QString mark = QString::fromUtf8(EngineTextMark);
    const qsizetype at = failure.message().indexOf(mark);
    if (at >= 0)
        return EngineError(failure.message().mid(at + mark.size()), EngineError::Cause::Engine, context);
    // Computed before the switch because every storage branch except the refused commit puts it
    // under the cause line.
    const QString detail = FolderText(failure, folder);
    const auto storage = [&](EngineError::Cause cause, const char *lead) {
        return EngineError(EngineMessage(lead, {folder}) + u'\n' + detail, cause, context);
    };
    switch (failure.primaryCode()) {
    case SQLITE_FULL:
        return storage(EngineError::Cause::DiskFull, text::DiskFullCause);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return storage(EngineError::Cause::InUse, text::InUseFolderCause);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        // A permission or I/O failure in a writable folder falls through to the plain folder text.
        if (FolderIsReadOnly(folder))
            return storage(EngineError::Cause::FolderReadOnly, text::FolderReadOnlyCause);
        break;
    case SQLITE_CONSTRAINT:
        // The refused commit gets a fixed two-line text that names no folder.
        if (failure.code() == SQLITE_CONSTRAINT_COMMITHOOK)
            return EngineError(EngineMessage(text::AbortedCause) + u'\n' + EngineMessage(text::SqlError, {text::Aborted}),
                               EngineError::Cause::Aborted, context);
        break;
    default: break;
    }
    // Everything else, read and write errors included, stays Cause::Engine here, whereas
    // MapFailure marks those Cause::Io.
    return EngineError(detail, EngineError::Cause::Engine, context);
}

bool FolderIsReadOnly(const QString &folder)
{
    // Needs both write and search permission, as creating a file in a directory requires both; any
    // failure of access(), a missing folder included, reads as read-only.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
}

EngineError StorageError(EngineError::Cause cause, const QString &where, const QString &detail)
{
    const char *lead = causeText(cause);
    // Cause line first, then a newline, then the detail: DiskFull at /data/daicyoA.DAT puts the
    // full-disk line naming that file above "The table 'daicyoA' is full and cannot contain any
    // more data".
    const QString message = lead ? EngineMessage(lead, {where}) + u'\n' + detail : detail;
    return EngineError(message, cause);
}

EngineError MapFailure(const DbFailure &failure, const QString &table, const QString &folder)
{
    const QString mark = QString::fromUtf8(EngineTextMark);
    const qsizetype at = failure.message().indexOf(mark);
    // A passed-through marked text here gets no context, unlike in MapFolderFailure.
    if (at >= 0)
        return EngineError(failure.message().mid(at + mark.size()));
    // Storage failures win over every text below, so SQLITE_FULL, SQLITE_BUSY and SQLITE_LOCKED
    // never reach the switches.
    if (auto storage = storageFailure(failure, table, folder))
        return *storage;
    switch (failure.code()) {
    // Unique and primary-key clashes are both reported against the primary index, whatever index
    // SQLite met.
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return EngineError(EngineMessage(text::DuplicateKey, {PrimaryIndexName(), table}));
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        // Read and write faults carry Cause::Io, which isStorageFailure counts as a storage
        // failure even though it has no cause line.
        return EngineError(EngineMessage(text::ReadError, {table}), EngineError::Cause::Io);
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return EngineError(EngineMessage(text::WriteError, {table}), EngineError::Cause::Io);
    default: break;
    }
    switch (failure.primaryCode()) {
    case SQLITE_NOTADB:
        return EngineError(EngineMessage(text::HeaderCorrupt, {table}));
    case SQLITE_CORRUPT:
        return EngineError(EngineMessage(text::DataCorrupt, {table}));
    case SQLITE_NOMEM:
        return EngineError(EngineMessage(text::NoMemory));
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return EngineError(EngineMessage(text::AccessDenied, {table}));
    case SQLITE_CANTOPEN:
        // Reached only when the folder is writable or unknown.
        return EngineError(EngineMessage(text::TableMissing, {table}));
    case SQLITE_IOERR:
        return EngineError(EngineMessage(text::UnknownOsError, {QString::number(failure.code()), table}),
                           EngineError::Cause::Io);
    case SQLITE_TOOBIG:
        return EngineError(EngineMessage(text::SizeExceeded, {table}));
    default:
        // Unlisted codes show SQLite's own message after "SQL error - ".
        return EngineError(EngineMessage(text::SqlError, {failure.message()}));
    }
}

} // namespace qpn::engine
