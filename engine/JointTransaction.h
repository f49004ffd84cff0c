#pragma once

#include <QString>

#include <memory>

namespace qpn::engine {

class FolderConnection;

// One transaction over the tables of two folders of a session (the header
// table beside the program and the register's tables in its data folder):
// the first folder's connection attaches the second folder's tables too, so
// SQLite's super-journal, beside the first folder's tables, makes the commit
// atomic over every file written. While it is open, the session's tables and
// queries on either folder go through that one connection; a table name is
// looked for in the first folder, then in the second. Rolls back in its
// destructor unless committed.
class JointTransaction
{
public:
    // Database handle names or folders, as a table names its database.
    JointTransaction(const QString &database, const QString &otherDatabase,
                     const QString &sessionName = QString());
    ~JointTransaction();
    JointTransaction(const JointTransaction &) = delete;
    JointTransaction &operator=(const JointTransaction &) = delete;
    void commit();

private:
    std::shared_ptr<FolderConnection> m_connection;
    QString m_otherFolder;
    bool m_done = false;
};

} // namespace qpn::engine
