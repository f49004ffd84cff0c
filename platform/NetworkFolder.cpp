#include "platform/NetworkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace qpn {

namespace {

// Mount points in the table escape blanks, tabs, line breaks and backslashes
// as three octal digits after a backslash.
QByteArray unescapeMountPoint(const QByteArray &field)
{
    QByteArray result;
    result.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                result.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        result.append(field.at(i));
    }
    return result;
}

// The folder itself when it exists, else its nearest existing parent, with
// every symbolic link resolved.
QString resolvedFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool isUnder(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

QByteArray NetworkFolder::ReadMountInfo()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

NetworkFolder::NetworkFolder(MountTable mountTable) : m_mountTable(std::move(mountTable)) {}

QString NetworkFolder::FileSystemType(const QString &folder) const
{
    const QString path = resolvedFolder(folder);
    QString bestPoint;
    QString bestType;
    // A line: ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    for (const QByteArray &line : m_mountTable().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype separator = fields.indexOf("-", 6);
        if (fields.size() < 6 || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QString mountPoint = QFile::decodeName(unescapeMountPoint(fields.at(4)));
        if (!isUnder(path, mountPoint))
            continue;
        // The deepest mount point wins; of equal ones the later, which was
        // mounted over the earlier.
        if (mountPoint.size() >= bestPoint.size()) {
            bestPoint = mountPoint;
            bestType = QString::fromUtf8(fields.at(separator + 1));
        }
    }
    return bestType;
}

bool NetworkFolder::IsOnNetwork(const QString &folder) const
{
    return IsNetworkType(FileSystemType(folder));
}

bool NetworkFolder::IsNetworkType(const QString &type)
{
    // fuseblk (a local NTFS or exFAT disk through FUSE) is deliberately absent.
    static const char *const networkTypes[] = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "lustre", "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse", "fuse.s3fs", "fuse.glusterfs",
    };
    for (const char *network : networkTypes) {
        if (type == QLatin1String(network))
            return true;
    }
    return false;
}

QString NetworkFolder::WarningText()
{
    return QStringLiteral("このフォルダはネットワーク上にあります。複数のパソコンから同時に使うと台帳が壊れるおそれがあります。続けますか？");
}

} // namespace qpn
