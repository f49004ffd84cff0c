/*
 * Starts a transaction on the database handle registered under the given name, or else on a handle
 * of its own over that name's folder.
 */
#include "reports/DataTransaction.h"

#include "engine/Session.h"

namespace qpn {

DataTransaction::DataTransaction(const QString &dataDatabase)
{
    engine::Database *database = engine::Database::find(dataDatabase);
    if (!database) {
        m_own.emplace(engine::Session::defaultSession(), QStringLiteral("ReportData"),
                      engine::Database::folderFor(dataDatabase));
        database = &*m_own;
    }
    m_transaction.emplace(*database);
}

} // namespace qpn
