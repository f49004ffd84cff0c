#pragma once

#include "engine/Database.h"

#include <optional>

namespace qpn {

// A transaction over the data folder a report writes to: through the
// program's handle when the name is one ("AAA"), else through a handle of its
// own over the folder (qpn and the tests name the folder itself). Open the
// tables it writes before it starts: a folder attaches only so many files to
// one transaction, the open ones first.
class DataTransaction
{
public:
    explicit DataTransaction(const QString &dataDatabase);
    void commit() { m_transaction->commit(); }

private:
    std::optional<engine::Database> m_own;
    std::optional<engine::Transaction> m_transaction;
};

} // namespace qpn
