#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qpn {

// Tells whether a folder lies on a network file system. Several computers
// opening the same SQLite files over such a mount can corrupt them, so the
// program warns before it uses a register there. The answer comes from the
// file-system type of the folder's mount in the mount table: statfs cannot
// tell sshfs from a local NTFS stick (both are FUSE), the mount table can.
class NetworkFolder
{
public:
    // The mount table, in the layout of /proc/self/mountinfo.
    using MountTable = std::function<QByteArray()>;

    // Reads /proc/self/mountinfo; empty when it cannot be read.
    static QByteArray ReadMountInfo();

    explicit NetworkFolder(MountTable mountTable = &ReadMountInfo);

    // The file-system type of the mount that holds the folder (the deepest
    // mount point over its resolved path; a missing folder counts as its
    // nearest existing parent). Empty when the table names none.
    QString FileSystemType(const QString &folder) const;

    bool IsOnNetwork(const QString &folder) const;

    // Yes for the file-system types that reach another machine.
    static bool IsNetworkType(const QString &type);

    // The question at start-up and the warning of the command line.
    static QString WarningText();

private:
    MountTable m_mountTable;
};

} // namespace qpn
