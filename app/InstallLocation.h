#pragma once

#include <QString>

namespace qpn {

// Where the running program file was installed, and so where the online
// services may put what they download. A program file copied into a register
// folder is its own installation: downloads go beside it. The Debian package
// installs the program under /usr/lib/qpn2/ (the launcher links it into the
// register folder): the package manager owns that folder, so the program does
// not replace itself and downloads go to the user's own data folder. The
// program tells the two apart by its own resolved path only.
class InstallLocation
{
public:
    static QString PackageFolder(); // "/usr/lib/qpn2/"

    // programFile: the running program (default: the process's own file,
    // links resolved); dataHome: the user's data folder (default: the
    // desktop's, ~/.local/share); packageFolder: where the package installs.
    explicit InstallLocation(const QString &programFile = QString(), const QString &dataHome = QString(),
                             const QString &packageFolder = PackageFolder());

    // Yes when the program file resolves to a file under the package folder.
    bool IsPackaged() const { return m_packaged; }

    // The folder of the running program file, ending in a separator.
    QString ExeFolder() const { return m_exeFolder; }

    // The folder downloads go to, ending in a separator: ExeFolder, or for
    // the package ~/.local/share/qpn2/, created when missing.
    QString DownloadFolder() const;

    // What the version-up button says instead of fetching the updater when
    // the package owns the program file.
    static QString PackagedUpdateMessage();

private:
    QString m_exeFolder;
    QString m_dataHome;
    bool m_packaged = false;
};

} // namespace qpn
