#pragma once

#include "engine/DbFailure.h"
#include "engine/EngineError.h"

namespace qpn::engine {

// The engine's text for a failed SQLite call on a table: locking, damage,
// disk and key faults get their own texts; the rest follows "SQL error - ".
// With the table's folder known, a full disk names the table's file and a
// folder that cannot be written names the folder. A failure of the folder
// as a whole (begin, commit) passes the folder as the table.
EngineError MapFailure(const DbFailure &failure, const QString &table, const QString &folder = QString());

// A storage failure in the user's words, the engine's detail after it.
EngineError StorageError(EngineError::Cause cause, const QString &where, const QString &detail);

// True when the process cannot create files in the folder.
bool FolderIsReadOnly(const QString &folder);

// The same for a failure of the folder as a whole (begin, commit, rollback of
// a transaction over its tables): the text names the folder as a folder.
EngineError MapFolderFailure(const DbFailure &failure, const QString &folder);

} // namespace qpn::engine
