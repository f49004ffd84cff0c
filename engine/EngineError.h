#pragma once

#include "lib/Error.h"

#include <QString>

namespace qpn::engine {

// Every failure of the engine: the message is one of the engine's texts with the
// names filled in ("Table 'daicyoA' does not exist"), ready to show to the user.
// A failure of the storage itself (a full disk, a folder that cannot be
// written, a table file locked by another program, a transaction the storage
// took back) says so in Japanese first, with the engine's text after it; the
// calculation and the import stop on it instead of reporting the asset.
class EngineError : public Error
{
public:
    enum class Cause {
        Engine,         // anything else: keys, values, SQL, missing tables
        DiskFull,       // no room left for a table or its journal
        FolderReadOnly, // the folder of the tables cannot be written
        InUse,          // another program holds a table file
        Io,             // the disk failed to read or write
        Aborted,        // the open transaction was taken back after a failure
    };

    explicit EngineError(const QString &message, Cause cause = Cause::Engine, ErrorContext context = {});
    Cause cause() const { return m_cause; }
    bool isStorageFailure() const { return m_cause != Cause::Engine; }

private:
    Cause m_cause;
};

} // namespace qpn::engine
