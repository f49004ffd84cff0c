/*
 * Tests NetworkFolder, which finds a folder's file system type from a mount table in the layout of
 * /proc/self/mountinfo. It also says whether that type reaches another machine. The constructor
 * takes a function that returns the table, so checkOver supplies a fixed table built by mountInfo,
 * while the default constructor reads the machine's own. The cases cover the list of network types
 * and picking the longest mount point over the folder's resolved path. They also cover a later
 * mount over the same point taking precedence, escaped blanks, and tables that can't be parsed.
 */
#include "platform/NetworkFolder.h"
#include "tests/support/SupportPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// A mount table in the layout of /proc/self/mountinfo: the root on ext4, then
// one line per (mount point, type), in mounting order.
QByteArray mountInfo(const QList<std::pair<QByteArray, QByteArray>> &mounts)
{
    // The root line mounts / as ext4, so every path has a type to fall back on.
    QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    int id = 30;
    for (const auto &[point, type] : mounts) {
        // Fields are id, parent, major:minor, root, mount point, options, optional tags, "-",
        // type, source and super options. The first entry, for example, becomes "30 22 0:50 /
        // POINT rw,nosuid,nodev shared:7 master:2 - TYPE server:/export rw".
        table += QByteArray::number(id) + " 22 0:" + QByteArray::number(id + 20) + " / " + point
                 + " rw,nosuid,nodev shared:7 master:2 - " + type + " server:/export rw\n";
        ++id;
    }
    return table;
}

NetworkFolder checkOver(const QByteArray &table)
{
    return NetworkFolder([table] { return table; });
}

TEST(NetworkFolder, WarnsForTheTypesThatReachAnotherMachine)
{
    struct Case
    {
        const char *type;
        bool network;
    };
    const Case cases[] = {
        {"nfs", true},        {"nfs4", true},           {"cifs", true},       {"smb3", true},
        {"smbfs", true},      {"9p", true},             {"fuse.sshfs", true}, {"fuse.gvfsd-fuse", true},
        {"fuse.rclone", true}, {"davfs", true},         {"ceph", true},       {"glusterfs", true},
        {"afs", true},        {"fuseblk", false},       {"ext4", false},      {"btrfs", false},
        {"xfs", false},       {"vfat", false},          {"exfat", false},     {"ntfs3", false},
        {"tmpfs", false},     {"overlay", false},       {"fuse", false},      {"nfsd", false},
    };
    QTemporaryDir dir;
    // The mount point uses the canonical path because the check resolves links in the folder it is
    // given, and the temporary path itself may pass through one.
    const QByteArray point = QFile::encodeName(QDir(dir.path()).canonicalPath());
    for (const Case &c : cases) {
        // Each type is mounted exactly over the temporary folder. The cases show that plain fuse,
        // fuseblk and nfsd are not treated as network types, while fuse.sshfs and nfs4 are.
        const NetworkFolder check = checkOver(mountInfo({{point, c.type}}));
        EXPECT_EQ(check.FileSystemType(dir.path()), QString::fromLatin1(c.type));
        EXPECT_EQ(check.IsOnNetwork(dir.path()), c.network) << c.type;
        EXPECT_EQ(NetworkFolder::IsNetworkType(QString::fromLatin1(c.type)), c.network) << c.type;
    }
}

TEST(NetworkFolder, TheDeepestMountOverTheResolvedPathDecides)
{
    QTemporaryDir dir;
    const QDir root(QDir(dir.path()).canonicalPath());
    root.mkpath(QStringLiteral("share/local"));
    root.mkpath(QStringLiteral("share2"));
    root.mkpath(QStringLiteral("共有 フォルダ"));
    QFile::link(root.filePath(QStringLiteral("share")), root.filePath(QStringLiteral("link")));
    const QByteArray base = QFile::encodeName(root.path());
    // The table's order matters: share2 is mounted twice, and the later ext4 line is expected to
    // decide.
    const NetworkFolder check = checkOver(mountInfo({
        {base + "/share", "nfs4"},
        {base + "/share/local", "ext4"},
        {base + "/" + QStringLiteral("共有").toUtf8() + "\\040" + QStringLiteral("フォルダ").toUtf8(), "cifs"},
        {base + "/share2", "cifs"},
        {base + "/share2", "ext4"}, // mounted over the share
    }));

    struct Case
    {
        const char *folder;
        const char *type;
    };
    const Case cases[] = {
        {"share", "nfs4"},
        {"share/local", "ext4"},
        {"share/local/../new/register", "nfs4"}, // a folder still to be made counts as its parent
        {"link", "nfs4"},                        // a link into the share
        {"link/local", "ext4"},
        {"share2", "ext4"},
        {"共有 フォルダ", "cifs"}, // the table escapes the blank and keeps the bytes
        {"", "ext4"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(check.FileSystemType(root.filePath(QString::fromUtf8(c.folder))), QString::fromLatin1(c.type))
            << c.folder;
    }
    // A mount point that only shares the folder's leading characters is another folder.
    EXPECT_FALSE(checkOver(mountInfo({{base + "/shar", "nfs"}})).IsOnNetwork(root.filePath(QStringLiteral("share"))));
}

TEST(NetworkFolder, AnUnreadableOrBrokenTableWarnsOfNothing)
{
    QTemporaryDir dir;
    // The tables are empty, junk, or a line with nothing after the "-". Each one is expected to
    // give an empty type and no network warning.
    for (const QByteArray &table : {QByteArray(), QByteArray("garbage\n\n1 2 3\n"),
                                    QByteArray("30 22 0:1 / / rw shared:7 -\n")}) {
        const NetworkFolder check = checkOver(table);
        EXPECT_EQ(check.FileSystemType(dir.path()), QString());
        EXPECT_FALSE(check.IsOnNetwork(dir.path()));
    }
    // The machine's own table names the root's type, whatever it is.
    EXPECT_FALSE(NetworkFolder().FileSystemType(QStringLiteral("/")).isEmpty());
}

} // namespace
} // namespace qpn
