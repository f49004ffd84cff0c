/*
 * Checks that constructing TDM inside a test working folder ties its base database to that folder,
 * names its data database and session, and sets the session's lock retry count, lock wait and
 * private folder under the system temp folder. It also checks that the new TDM registers itself as
 * the instance and opens none of its five tables. The second test checks how SetPeriodCaptions
 * changes the way the register's start and end dates are shown. It also checks that the call
 * leaves each table open or closed as it found it, and that the chosen format still holds after
 * the table is closed and reopened.
 */
#include "tests/app/forms/AppFixture.h"

#include "app/TDM.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "tests/support/SupportPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qpn {
namespace {

TEST(TDM, CreationTakesTheWorkingFolderAsBaseAndSetsUpTheSession)
{
    // The folder exists before TDM is built, and the next check shows that AppOptions().BaseFolder
    // already names it.
    test::WorkingFolder folder;
    TDM dm;
    // Canonical paths are compared so that symlinks or separators in the temp path do not make the
    // same folder look different.
    EXPECT_EQ(QDir(AppOptions().BaseFolder).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(dm.baseDatabase().name(), QStringLiteral("WWW"));
    EXPECT_EQ(QDir(dm.baseDatabase().folder()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(dm.dataDatabase().name(), QStringLiteral("AAA"));
    EXPECT_EQ(dm.session().name(), QStringLiteral("BBB"));
    EXPECT_EQ(dm.session().lockRetryCount(), 15);
    EXPECT_EQ(dm.session().lockWaitMs(), 100);
    EXPECT_EQ(dm.session().privateFolder(), TDM::privateFolderPath());
    EXPECT_TRUE(QFileInfo(TDM::privateFolderPath()).isDir());
    // The private folder is compared in native separators against the system temp folder.
    EXPECT_TRUE(dm.privateFolderPath().startsWith(QDir::toNativeSeparators(QDir::tempPath())));
    EXPECT_EQ(TDM::instance(), &dm);
    // Construction must leave every listed table closed; a failure names the table.
    for (const engine::Table *table : {dm.HeadM, dm.kamokuTB, dm.BumonTB, dm.UkeireTB, dm.RegistTB})
        EXPECT_FALSE(table->active()) << table->tableName().toStdString();
}

TEST(TDM, PeriodCaptionsFollowTheModeAndSurviveReopening)
{
    test::WorkingFolder folder;
    // The register's fiscal year runs from 1 April 2019 to 31 March 2020.
    test::MakeRegister(folder.path(), {{"KisyuDate", QDate(2019, 4, 1)}, {"KimatuDate", QDate(2020, 3, 31)}});
    TDM dm;
    engine::Table &head = *dm.HeadM;
    head.open();
    // This is the display format before any SetPeriodCaptions call.
    EXPECT_EQ(head.fieldByName("KisyuDate").displayText(), QStringLiteral("2019 年  04 月 01 日 "));
    head.close();

    // Mode 1 marks the start date and shows the end date plainly; mode 0 moves the marker to the
    // end date.
    dm.SetPeriodCaptions(1);
    EXPECT_FALSE(head.active()) << "a closed table is left closed";
    head.open();
    EXPECT_EQ(head.fieldByName("KisyuDate").displayText(), QStringLiteral("(自)2019年 4月 1日"));
    EXPECT_EQ(head.fieldByName("KimatuDate").displayText(), QStringLiteral("2020年3月31日"));

    dm.SetPeriodCaptions(0);
    EXPECT_TRUE(head.active()) << "an open table stays open";
    EXPECT_EQ(head.fieldByName("KimatuDate").displayText(), QStringLiteral("(至)2020年 3月31日"));
    // Reopening must keep the mode 0 format, so the captions are not tied to a single open of the
    // table.
    head.close();
    head.open();
    EXPECT_EQ(head.fieldByName("KimatuDate").displayText(), QStringLiteral("(至)2020年 3月31日"));
    head.close();
}

} // namespace
} // namespace qpn
