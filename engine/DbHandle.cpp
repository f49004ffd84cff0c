/*
 * Opens and owns one SQLite connection, registers the engine's SQL functions on it with a pointer
 * to its trusted-writes flag, and turns SQLite errors into DbFailure exceptions that carry the
 * extended code and SQLite's message.
 */
#include "engine/DbHandle.h"

#include "engine/DbFailure.h"
#include "engine/EngineFunctions.h"

#include <sqlite3.h>

namespace qpn::engine {

DbHandle::DbHandle(const QString &path, bool readOnly, bool create)
{
    // Memory statistics cost a global mutex on every allocation; nothing reads them.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    // NOMUTEX drops SQLite's per-connection mutex, so one connection must not be used by two
    // threads at once. URI lets the path be a file: URI.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    flags |= readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // open_v2 leaves a null handle only when it cannot allocate one. Any other failure returns
        // a handle that must still be closed, which is why close runs before the throw.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbFailure(code, message);
    }
    // Extended codes are switched on so that DbFailure carries them and primaryCode can mask out
    // the low byte.
    sqlite3_extended_result_codes(m_db, 1);
    // A pointer, not a copy, so the functions see each later change of the flag.
    RegisterEngineFunctions(m_db, &m_trustedWrites);
}

DbHandle::~DbHandle()
{
    // Statements are owned elsewhere and finalized first; close_v2 copes either way.
    sqlite3_close_v2(m_db);
}

void DbHandle::exec(const QString &sql) const
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // sqlite3_exec may leave no message; the code's generic text stands in. The message SQLite
        // allocated is freed with sqlite3_free.
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbFailure(sqlite3_extended_errcode(m_db), message);
    }
}

bool DbHandle::autocommit() const
{
    return sqlite3_get_autocommit(m_db) != 0;
}

qint64 DbHandle::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int DbHandle::changes() const
{
    return sqlite3_changes(m_db);
}

void DbHandle::setTriggersEnabled(bool on)
{
    // Skipped when unchanged, so statements are not prepared again needlessly.
    if (on == m_triggersEnabled)
        return;
    const int rc = sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    m_triggersEnabled = on;
}

void DbHandle::setBusyTimeout(int ms) const
{
    sqlite3_busy_timeout(m_db, ms);
}

void DbHandle::fail(int rc) const
{
    Q_UNUSED(rc);
    throw DbFailure(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

// Wraps the name in double quotes and doubles any quote inside it: a"b becomes "a""b".
QString QuoteId(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace qpn::engine
