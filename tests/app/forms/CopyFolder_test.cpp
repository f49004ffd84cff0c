/*
 * Checks that CopyFolder copies a folder, under its own name, into a destination it creates and
 * answers true. It must answer false when a file stands where the destination should go.
 */
#include "app/forms/CopyFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

TEST(CopyFolder, CopiesIntoTheDestinationItCreatesAndAnswersByItsExistence)
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("APP/QPNdata"))));
    QFile file(dir.filePath(QStringLiteral("APP/HeadM.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("head");
    file.close();

    // The source APP arrives as bk/2019/APP, with both its file and its subfolder, and the missing
    // bk/2019 is created.
    EXPECT_TRUE(CopyFolder(nullptr, dir.filePath(QStringLiteral("APP")), dir.filePath(QStringLiteral("bk/2019"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("bk/2019/APP/HeadM.DAT"))).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("bk/2019/APP/QPNdata"))).isDir());

    // A destination that cannot be made answers no.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // A file named "blocked" makes "blocked/x" impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(CopyFolder(nullptr, dir.filePath(QStringLiteral("APP")), dir.filePath(QStringLiteral("blocked/x"))));
}

} // namespace
} // namespace qpn
