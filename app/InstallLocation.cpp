#include "app/InstallLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qpn {

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The file with every link along its path resolved; a file that does not
// exist keeps its absolute, cleaned path.
QString resolved(const QString &file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(file).absoluteFilePath()) : canonical;
}

} // namespace

QString InstallLocation::PackageFolder()
{
    return QStringLiteral("/usr/lib/qpn2/");
}

InstallLocation::InstallLocation(const QString &programFile, const QString &dataHome, const QString &packageFolder)
    : m_dataHome(dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                    : dataHome)
{
    // The process's own file is already resolved (it is read from /proc/self/exe).
    const QString program =
        resolved(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile);
    m_exeFolder = withSeparator(QFileInfo(program).path());
    const QString packageRoot = withSeparator(resolved(packageFolder));
    m_packaged = program.startsWith(packageRoot);
}

QString InstallLocation::DownloadFolder() const
{
    if (!m_packaged)
        return m_exeFolder;
    const QString folder = withSeparator(QDir(m_dataHome).filePath(QStringLiteral("qpn2")));
    QDir().mkpath(folder);
    return folder;
}

QString InstallLocation::PackagedUpdateMessage()
{
    return QStringLiteral("このプログラムはパッケージで導入されています。"
                          "新しい版のパッケージを入手してインストールし直してください。");
}

} // namespace qpn
