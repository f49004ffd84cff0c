/*
 * Checks how InstallLocation tells a packaged install from a copied program, using a small file
 * tree in a temporary folder. Machine builds the package folder, a like-named sibling folder, a
 * home data root and two register folders. One register folder holds a link to the package
 * program, the other a copied program file. location() passes a program path, the data root and
 * the package folder to InstallLocation. The tests compare IsPackaged, ExeFolder and
 * DownloadFolder with paths from the same tree. A last test covers the default constructor, which
 * uses the running test program.
 */
#include "app/InstallLocation.h"
#include "tests/support/SupportPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// A machine in a temporary folder: the package's program under usr/lib/qpn2/,
// a register folder with a link to it (as the launcher makes), another with
// a copied program file, and a home without a data folder yet.
class Machine
{
public:
    Machine()
    {
        // The root is made canonical so the expected paths match resolved ones even when the
        // temporary folder's own path contains links.
        const QDir root(QDir(m_dir.path()).canonicalPath());
        m_root = root.path() + QLatin1Char('/');
        for (const char *folder : {"usr/lib/qpn2", "usr/lib/qpn2-old", "home/.local/share", "QPN2", "法人A"})
            root.mkpath(QString::fromUtf8(folder));
        for (const char *file : {"usr/lib/qpn2/QPN2", "usr/lib/qpn2-old/QPN2", "法人A/QPN2"}) {
            QFile program(root.filePath(QString::fromUtf8(file)));
            // The files stay empty; only their paths and the link matter.
            program.open(QIODevice::WriteOnly);
        }
        // The link points at the package program, so resolving QPN2/QPN2 leads to
        // usr/lib/qpn2/QPN2 and its folder.
        QFile::link(path("usr/lib/qpn2/QPN2"), path("QPN2/QPN2"));
    }
    QString path(const char *relative) const { return m_root + QString::fromUtf8(relative); }
    InstallLocation location(const char *program) const
    {
        return InstallLocation(path(program), path("home/.local/share"), path("usr/lib/qpn2/"));
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

TEST(InstallLocation, ThePackageIsKnownByTheProgramsResolvedPath)
{
    struct Case
    {
        const char *program;
        bool packaged;
        const char *exeFolder;
    };
    // The last case shows that a name merely beginning like the package folder does not count:
    // usr/lib/qpn2-old/ is not inside usr/lib/qpn2/.
    const Case cases[] = {
        {"QPN2/QPN2", true, "usr/lib/qpn2/"},          // the launcher's link in a register folder
        {"usr/lib/qpn2/QPN2", true, "usr/lib/qpn2/"},  // started from the package folder
        {"法人A/QPN2", false, "法人A/"},                 // a program file copied into the folder
        {"usr/lib/qpn2-old/QPN2", false, "usr/lib/qpn2-old/"}, // only a like-named folder
    };
    const Machine machine;
    for (const Case &c : cases) {
        const InstallLocation location = machine.location(c.program);
        EXPECT_EQ(location.IsPackaged(), c.packaged) << c.program;
        EXPECT_EQ(location.ExeFolder(), machine.path(c.exeFolder)) << c.program;
    }
}

TEST(InstallLocation, DownloadsGoBesideACopiedProgramAndToTheUsersDataFolderFromThePackage)
{
    const Machine machine;
    const QString dataFolder = machine.path("home/.local/share/qpn2/");

    // The copied program is checked first, so the data folder's absence proves that a folder
    // install never creates it.
    EXPECT_EQ(machine.location("法人A/QPN2").DownloadFolder(), machine.path("法人A/"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder)) << "a folder install makes nothing in the home folder";

    const InstallLocation packaged = machine.location("QPN2/QPN2");
    // The first call creates the data folder, and the second call returns the same path without
    // failing on the existing folder.
    EXPECT_EQ(packaged.DownloadFolder(), dataFolder);
    EXPECT_TRUE(QFileInfo(dataFolder).isDir()) << "created on first use";
    EXPECT_EQ(packaged.DownloadFolder(), dataFolder) << "and used again";
}

TEST(InstallLocation, ByDefaultTheRunningProgramAndTheRealPackageFolderDecide)
{
    EXPECT_EQ(InstallLocation::PackageFolder(), QStringLiteral("/usr/lib/qpn2/"));
    EXPECT_TRUE(InstallLocation(QStringLiteral("/usr/lib/qpn2/QPN2")).IsPackaged());
    EXPECT_FALSE(InstallLocation(QStringLiteral("/opt/qpn2/QPN2")).IsPackaged());

    // The test binary lies outside the package folder, so it is not packaged and its downloads go
    // beside it.
    const InstallLocation running;
    EXPECT_FALSE(running.IsPackaged());
    EXPECT_EQ(running.ExeFolder(), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() + QLatin1Char('/'));
    EXPECT_EQ(running.DownloadFolder(), running.ExeFolder());
    EXPECT_EQ(InstallLocation::PackagedUpdateMessage(),
              QStringLiteral("このプログラムはパッケージで導入されています。新しい版のパッケージを入手してインストールし直してください。"));
}

} // namespace
} // namespace qpn
