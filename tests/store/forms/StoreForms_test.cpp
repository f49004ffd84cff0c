/*
 * Drives the backup form TdataBackUpB and the conversion form TConvData by clicking their widgets,
 * with the ScriptedDialogs from tests/support, which throws on any unscripted question. The
 * BackupForm fixture makes a register for each test and passes the form an unopened HeadM Table.
 * storedBase reads PathName2 back through a separate Table to see what the form saved. Setting the
 * clock to At makes the dated backup folder name predictable.
 */
#include "tests/store/ParadoxFixture.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/SupportPrinters.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "platform/forms/RadioGroup.h"
#include "tests/support/ScriptedDialogs.h"
#include "store/forms/TConvData.h"
#include "store/forms/TdataBackUpB.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qpn;

namespace {

// With this clock the dated folder name is "2019年04月08日14時05分".
const QDateTime At(QDate(2019, 4, 8), QTime(14, 5));

class BackupForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::MakeRegister(m_register);
        m_head.setDatabaseName(m_register.base());
        m_head.setTableName(QStringLiteral("HeadM"));
    }

    QString storedBase()
    {
        engine::Table head;
        head.setDatabaseName(m_register.base());
        head.setTableName(QStringLiteral("HeadM"));
        head.open();
        head.first();
        return head.fieldByName(QStringLiteral("PathName2")).asString();
    }

    test::RegisterFolder m_register;
    engine::Table m_head;
    QTemporaryDir m_target;
};

// In mode 0 the destination is the folder plus the dated name. Item 1 gives the folder itself,
// without the trailing slash. With an empty folder, Button1 shows one message and the form stays
// open. After BitBtn1 closes the form, PathName2 holds whatever DirectoryEdit1 held.
TEST_F(BackupForm, DestinationFollowsModeAndBaseAndCancelKeepsTheBase)
{
    ScriptedDialogs dialogs;
    TdataBackUpB form(m_head, m_register.base());
    form.setClock([] { return At; });
    form.show();
    EXPECT_EQ(form.Label4->text(), m_register.base());
    EXPECT_EQ(form.DirectoryEdit1->text(), QDir::homePath() + QStringLiteral("/固定資産保存/"));
    EXPECT_EQ(form.Edit1->text(), QDir::homePath() + QStringLiteral("/固定資産保存/2019年04月08日14時05分"));
    form.RadioGroup1->item(1)->click();
    EXPECT_EQ(form.Edit1->text(), QDir::homePath() + QStringLiteral("/固定資産保存"));

    // An empty destination is refused and the form stays open.
    form.DirectoryEdit1->clear();
    form.Button1->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存先のデータパス名が正しくないので、確かめてください。")});
    EXPECT_TRUE(form.isVisible());

    form.DirectoryEdit1->setText(QStringLiteral("/media/usb/BK"));
    form.BitBtn1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(storedBase(), QStringLiteral("/media/usb/BK"));
}

TEST_F(BackupForm, SuccessfulCopyClosesTheForm)
{
    ScriptedDialogs dialogs;
    TdataBackUpB form(m_head, m_register.base());
    form.setClock([] { return At; });
    form.show();
    // The copy lands in destination/<base folder name>/QPNdata, and the target folder is saved as
    // the new PathName2.
    form.DirectoryEdit1->setText(m_target.path());
    form.Button1->click();
    const QString destination = m_target.path() + QStringLiteral("/2019年04月08日14時05分");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("データのバックアップは終わりました。\r\n保存先は　") + destination
                                           + QStringLiteral("　のフォルダの中です。")});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFileInfo::exists(destination + QLatin1Char('/') + QDir(m_register.base()).dirName()
                                  + QStringLiteral("/QPNdata/daicyoA.DAT")));
    EXPECT_EQ(storedBase(), m_target.path());
}

TEST_F(BackupForm, FailedCopyKeepsTheFormOpen)
{
    // A plain file stands where the destination's parent folder should be, so the path under it
    // cannot be created and the copy fails.
    QFile blocker(m_target.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedDialogs dialogs;
    TdataBackUpB form(m_head, m_register.base());
    form.show();
    form.RadioGroup1->item(1)->click();
    form.DirectoryEdit1->setText(blocker.fileName() + QStringLiteral("/bk"));
    form.Button1->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(
        QStringLiteral("データパス名が間違っていますので、バックアップコピーが出来ませんでした。\r\n")));
    EXPECT_TRUE(form.isVisible());
    // Closes the form so the test does not end with it still shown.
    form.BitBtn1->click();
}

TEST(ConvDataForm, ConvertsAndClosesOrStaysOpenWhenItStops)
{
    test::RegisterFolder folder;
    test::MakeRegister(folder);
    // The start date in HeadM and the fiscal year options are both set, and Label6 shows that
    // start date.
    test::ExecSql(folder.base(), QStringLiteral("UPDATE HeadM SET KisyuDate = '2006-04-01'"));
    AppOptions().setFiscalStart(EncodeDate(2006, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2007, 3, 31);
    QTemporaryDir old;
    test::WriteOldInstallation(old.path(), {{QStringLiteral("0002")}, {QStringLiteral("002")}});
    engine::Database data(engine::Session::defaultSession(), QString(), folder.data());

    ScriptedDialogs dialogs;
    TConvData form(data, folder.base());
    form.show();
    EXPECT_EQ(form.Label6->text(), QStringLiteral("会計期首期日 2006/04/01"));
    form.DirectoryEdit1->setText(old.path());
    // Each click asks one question and uses up one scripted Yes. The first run stops with a
    // message about row 2 of the old data and the form stays open; after item 1 is chosen, a
    // second Yes converts two rows and the form closes.
    dialogs.answer(DialogButton::Yes);
    form.Button1->click();
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("旧データ daicyo.DB の 2 行目、項目 ID: ")));
    EXPECT_TRUE(form.isVisible());

    form.RadioGroup1->item(1)->click();
    dialogs.answer(DialogButton::Yes);
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(test::RowsOf(folder.data(), QStringLiteral("daicyoA")).size(), 2);
}

} // namespace
