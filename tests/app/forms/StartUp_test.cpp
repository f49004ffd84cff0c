/*
 * Runs the StartUp sequence against temporary working folders and checks three things: what it
 * asks, what it writes into the register and the global options, and how it ends. ProgramRig
 * bundles a data module, main window and StartUp. ScriptedDialogs answers message boxes in order
 * and records their texts and kinds, while ScriptedModals answers the password prompt and the
 * corporation-name form by form name. run() returns Done when the program may go on, and Skipped
 * when run again after that. It returns Ended when the program must stop, and exitCode() then
 * holds the code. After a refused password armed() stays true, while after Done it is false.
 */
#include "tests/app/forms/AppFixture.h"

#include "app/forms/TPW.h"
#include "app/forms/TSetUphoujinmei.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/DateValue.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/SupportPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qpn {
namespace {

using test::HeaderValue;
using test::MakeRegister;
using test::ProgramRig;
using test::RowCount;
using test::WorkingFolder;
using B = DialogButton;
using Outcome = StartUp::Outcome;

// The exact question asked when a new register is made. Answering No yields 8 kamoku and 3 Bumon
// rows, as in the first test; answering Yes yields 10 kamoku rows, as in the missing-program-file
// case.
const QString AccountQuestion = QStringLiteral(
    "社会福祉法人の場合は はい[Y] を選択してください。それ以外の学校法人・公益法人等は いいえ[N] を選んでください。"
    "\n\r科目区分は後で修正が出来ます。");

// Types the password (or leaves the pre-filled text) and presses OK.
ScriptedModals::Step typePassword(const QString *typed)
{
    // The step checks that the prompt is pre-filled with "8362". A null pointer keeps that text,
    // and otherwise the pointed-to string is typed, so the caller's string must still be alive
    // when run() shows the prompt.
    return [typed](QDialog &dialog) {
        auto &prompt = static_cast<TPW &>(dialog);
        EXPECT_EQ(prompt.Edit1->text(), QStringLiteral("8362"));
        if (typed)
            prompt.Edit1->setText(*typed);
        prompt.BitBtn1->click();
    };
}

TEST(StartUp, BrandNewInstallationAsksAccountsPasswordAndName)
{
    WorkingFolder folder;
    folder.addProgramFile();
    ProgramRig rig;
    ScriptedDialogs dialogs;
    // The account question is the only message box on a new installation, and here it is answered
    // for the 8-account set.
    dialogs.answer(B::No); // school and public-interest accounts
    ScriptedModals modals;
    modals.expect(QStringLiteral("PW"), [](QDialog &dialog) {
        auto &prompt = static_cast<TPW &>(dialog);
        EXPECT_EQ(prompt.windowTitle(), QStringLiteral("ユーザーパスワード入力"));
        EXPECT_EQ(prompt.Edit1->text(), QStringLiteral("8362"));
        EXPECT_EQ(prompt.Edit1->maxLength(), 4);
        EXPECT_EQ(prompt.Edit1->echoMode(), QLineEdit::Password);
        prompt.BitBtn1->click();
    });
    modals.expect(QStringLiteral("SetUphoujinmei"), [](QDialog &dialog) {
        auto &form = static_cast<TSetUphoujinmei &>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("法人名の登録"));
        // A name of ASCII and full-width spaces only is refused, and Escape through reject() also
        // leaves the form open, so the form ends only with a non-blank name.
        form.DBEdit2->setText(QStringLiteral(" 　 "));
        form.Button1->click();
        EXPECT_TRUE(form.isVisible()) << "a name of spaces must keep the form open";
        form.reject(); // Escape
        EXPECT_TRUE(form.isVisible());
        // The trailing space is kept as typed; the header, the options and label L1 below all
        // compare with it.
        form.DBEdit2->setText(QStringLiteral("学校法人　ほどほど学園 "));
        form.Button1->click();
    });

    EXPECT_EQ(rig.startUp.run(), Outcome::Done);
    EXPECT_EQ(dialogs.texts(), QStringList{AccountQuestion});
    EXPECT_EQ(modals.pending(), 0);
    // The No answer to the account question gave 8 accounts and 3 departments.
    EXPECT_EQ(RowCount(folder.filePath("QPNdata"), "kamoku"), 8);
    EXPECT_EQ(RowCount(folder.filePath("QPNdata"), "Bumon"), 3);
    EXPECT_EQ(HeaderValue(folder.path(), "meisyou").toString(), QStringLiteral("学校法人　ほどほど学園 "));
    EXPECT_EQ(AppOptions().CorporationName, QStringLiteral("学校法人　ほどほど学園 "));
    EXPECT_EQ(rig.main.L1->text(), QStringLiteral("学校法人　ほどほど学園 "));
    EXPECT_EQ(rig.main.L3->text(), QStringLiteral("最新更新日2019年04月08日"));
    EXPECT_EQ(rig.main.Edit1->text(), QStringLiteral("1899年12月30日"));
    EXPECT_FALSE(rig.startUp.armed());
    EXPECT_EQ(AppOptions().ProductStamp, QStringLiteral("QPN2"));
    EXPECT_EQ(QDir(AppOptions().DataFolder).canonicalPath(), QDir(folder.filePath("QPNdata")).canonicalPath());
    // HeadM must be closed once run() returns, although the values read from it stay in the
    // options and labels.
    EXPECT_FALSE(rig.dm.HeadM->active()) << "no table stays open after start-up";

    // Activated again after a form closes: nothing is asked or shown again.
    rig.main.FormActivate();
    // A second run after Done skips everything, so the message and modal counts stay at 1 and 2.
    EXPECT_EQ(rig.startUp.run(), Outcome::Skipped);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(modals.shown().size(), 2);
}

TEST(StartUp, PasswordsAreCheckedAgainstTheStoredOne)
{
    // One password scenario, holding the stored PM5 value, what is typed, whether the close box is
    // used, and whether run() must return Done.
    struct Case
    {
        const char *name;
        QVariant pm5;
        const char *typed = nullptr; // nullptr: OK on the pre-filled text
        bool closeBox = false;
        bool admitted = true;
    };
    // Worked cases follow. PM5 that is null or 0 counts as never set, so the pre-filled text is
    // accepted but "0000" is not. A stored 123 is accepted as "0123" but not as "123". With 4567
    // stored, "3048" is also accepted, while the pre-filled text and the close box are refused.
    const Case cases[] = {
        {"never set, pre-filled", QVariant()},
        {"0 is never set", 0},
        {"0 refuses its own digits", 0, "0000", false, false},
        {"123 as 0123", 123, "0123"},
        {"123 typed short", 123, "123", false, false},
        {"maintenance code", 4567, "3048"},
        {"wrong", 4567, "4568", false, false},
        {"default no longer valid once set", 4567, nullptr, false, false},
        {"close box takes the text", QVariant(), nullptr, true, true},
        {"close box with a set password", 4567, nullptr, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        folder.addProgramFile();
        MakeRegister(folder.path(), {{"meisyou", QStringLiteral("社会福祉法人　ほどほど会")}, {"PM5", c.pm5}});
        ProgramRig rig;
        ScriptedDialogs dialogs;
        ScriptedModals modals;
        // Built before the step so the reference captured by the lambda stays valid until the
        // prompt is shown within this iteration.
        const QString typed = c.typed ? QString::fromUtf8(c.typed) : QString();
        modals.expect(QStringLiteral("PW"), [&](QDialog &dialog) {
            auto &prompt = static_cast<TPW &>(dialog);
            if (c.typed)
                prompt.Edit1->setText(typed);
            if (c.closeBox)
                prompt.close();
            else
                prompt.BitBtn1->click();
        });
        const Outcome outcome = rig.startUp.run();
        EXPECT_EQ(outcome, c.admitted ? Outcome::Done : Outcome::Ended);
        // No case shows a message box, so a refusal ends silently.
        EXPECT_TRUE(dialogs.messages().isEmpty()) << "a wrong password ends without a word";
        // A refused password leaves start-up armed and ends with exit code 0, unlike the error
        // exits tested further down, which end with 1.
        EXPECT_EQ(rig.startUp.armed(), !c.admitted);
        if (!c.admitted) {
            EXPECT_EQ(rig.startUp.exitCode(), 0);
        }
    }
}

TEST(StartUp, OptionsAndFiscalPeriodComeFromTheHeaderRow)
{
    WorkingFolder folder;
    folder.addProgramFile();
    // The expected item indexes 2, 1, 2, 1, 1, 1 below are the values of PM1, PM2, PM3, PM4, PM6
    // and PM8 in that order. PM5 holds the password typed below, and 年度 gives the transition year.
    MakeRegister(folder.path(), {{"meisyou", QStringLiteral("社会福祉法人　ほどほど会")},
                                 {"KisyuDate", QDate(2019, 4, 1)},
                                 {"KimatuDate", QDate(2020, 3, 31)},
                                 {"PM1", 2}, {"PM2", 1}, {"PM3", 2}, {"PM4", 1}, {"PM5", 1234}, {"PM6", 1},
                                 {"PM8", 1}, {"年度", 2017}});
    ProgramRig rig;
    ScriptedDialogs dialogs;
    ScriptedModals modals;
    const QString typed = QStringLiteral("1234");
    modals.expect(QStringLiteral("PW"), typePassword(&typed));
    bool checked = false;
    // Replaces the update check, which receives the program file name derived from the product
    // stamp "QPN2".
    rig.startUp.setUpdateCheck([&](const QString &programFile) {
        checked = true;
        EXPECT_EQ(programFile, StartUp::ProgramFileName(QStringLiteral("QPN2")));
    });

    ASSERT_EQ(rig.startUp.run(), Outcome::Done);
    const AppOptionsData &options = AppOptions();
    EXPECT_EQ(options.FiscalStart, EncodeDate(2019, 4, 1));
    EXPECT_EQ(options.FiscalEnd, EncodeDate(2020, 3, 31));
    // Year, month and day are split from KisyuDate 2019-04-01, giving 2019, 4 and 1, while
    // FiscalEnd comes from KimatuDate.
    EXPECT_EQ(options.FiscalYear, 2019);
    EXPECT_EQ(options.FiscalMonth, 4);
    EXPECT_EQ(options.FiscalDay, 1);
    EXPECT_EQ(ItemIndex(options.ResidualMethod), 2);
    EXPECT_EQ(ItemIndex(options.StraightLineBasis), 1);
    EXPECT_EQ(ItemIndex(options.SubsidyResidual), 2);
    EXPECT_EQ(ItemIndex(options.RoundingMode), 1);
    EXPECT_EQ(ItemIndex(options.EraDisplay), 1);
    EXPECT_EQ(ItemIndex(options.DisposalMonthly), 1);
    // The asset entry window calculates with it before any settings form opens.
    EXPECT_EQ(options.TransitionYear, 2017);
    EXPECT_EQ(rig.main.Edit1->text(), QStringLiteral("2019年04月01日"));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(rig.main.Label7->isHidden()); // only a yes from the check shows it
}

// A main window whose header table disappears while the update date is
// shown, between reading the header values and checking the table.
class VanishingHeaderView final : public StartUpView
{
public:
    explicit VanishingHeaderView(QString file) : m_file(std::move(file)) {}
    // Deleting the header file is this view's only effect; the other overrides do nothing and
    // window() returns null, so no window parents the messages.
    void showUpdateDate(const QString &) override { QFile::remove(m_file); }
    void showCorporationName(const QString &) override {}
    void showFiscalStart(const QString &) override {}
    void showUpdateNotice() override {}
    QWidget *window() override { return nullptr; }

private:
    QString m_file;
};

TEST(StartUp, EachExitShowsItsMessageAndEndsTheProgram)
{
    {
        // Each block has its own folder, rig and dialogs, destroyed at its closing brace before
        // the next scenario starts.
        SCOPED_TRACE("data folder cannot be made");
        WorkingFolder folder;
        folder.addProgramFile();
        // A plain file named QPNdata stops the data folder from being made, and start-up ends
        // before creating the header table.
        QFile blocker(folder.filePath("QPNdata"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        ProgramRig rig;
        ScriptedDialogs dialogs;
        EXPECT_EQ(rig.startUp.run(), Outcome::Ended);
        EXPECT_EQ(dialogs.texts(), QStringList{"データフォルダが作成できませんでしたので、終了します。"});
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("HeadM.DAT")));
    }
    {
        SCOPED_TRACE("asset table deleted beside the rows of the others, not to be recreated");
        WorkingFolder folder;
        folder.addProgramFile();
        MakeRegister(folder.path());
        // The asset table is removed after a full register was made. Answering No to recreating it
        // ends with code 1 and leaves the file missing, and the message shows its absolute native
        // path.
        const QString assets = folder.filePath("QPNdata/daicyoA.DAT");
        ASSERT_TRUE(QFile::remove(assets));
        ProgramRig rig;
        ScriptedDialogs dialogs;
        dialogs.answer(B::No);
        EXPECT_EQ(rig.startUp.run(), Outcome::Ended);
        EXPECT_EQ(dialogs.texts(), QStringList{QDir::toNativeSeparators(QFileInfo(assets).absoluteFilePath())
                                               + "が見つかりません。空のテーブルを作成して続けますか？"});
        EXPECT_EQ(rig.startUp.exitCode(), 1);
        EXPECT_FALSE(QFileInfo::exists(assets));
    }
    {
        // With no program file, start-up still asks the account question (Yes gives 10 accounts).
        // It makes an empty register and shows the update date, then reports the renamed program
        // and ends with code 1; no name is asked, so L1 stays empty.
        SCOPED_TRACE("started from another working folder without the program file");
        WorkingFolder folder;
        ProgramRig rig;
        ScriptedDialogs dialogs;
        dialogs.answer(B::Yes);
        EXPECT_EQ(rig.startUp.run(), Outcome::Ended);
        EXPECT_EQ(dialogs.texts(),
                  (QStringList{AccountQuestion, "実行プログラムのファイル名が変更されているために実行できません。\r\n"
                                                "ファイル名を　QPN2 に戻して実行してください。"}));
        EXPECT_EQ(rig.startUp.exitCode(), 1);
        // The new, empty register was made before the check.
        EXPECT_TRUE(QFileInfo(folder.filePath("HeadM.DAT")).isFile());
        EXPECT_EQ(RowCount(folder.filePath("QPNdata"), "kamoku"), 10);
        EXPECT_EQ(RowCount(folder.path(), "HeadM"), 0);
        EXPECT_EQ(rig.main.L3->text(), QStringLiteral("最新更新日2019年04月08日")); // shown just before the check
        EXPECT_TRUE(rig.main.L1->text().isEmpty());
    }
    {
        SCOPED_TRACE("header table gone");
        WorkingFolder folder;
        folder.addProgramFile();
        MakeRegister(folder.path());
        // Built by hand instead of with ProgramRig, so that StartUp talks to the vanishing view.
        TDM dm;
        ShownNotices schemaNotices;
        SchemaMaker maker(schemaNotices);
        TPassChk passChk(dm);
        VanishingHeaderView view(folder.filePath("HeadM.DAT"));
        StartUp startUp(dm, maker, passChk, view);
        ScriptedDialogs dialogs;
        EXPECT_EQ(startUp.run(), Outcome::Ended);
        EXPECT_EQ(dialogs.texts(), QStringList{"実行できる環境ではありませんので、終了します。"});
        EXPECT_EQ(startUp.exitCode(), 1);
    }
    {
        SCOPED_TRACE("an engine failure while making the tables");
        WorkingFolder folder;
        folder.addProgramFile();
        QDir().mkpath(folder.filePath("QPNdata"));
        // A daicyoA.DAT file holding plain text makes the engine fail while the tables are made;
        // that failure is reported as one Error message naming the table.
        QFile damaged(folder.filePath("QPNdata/daicyoA.DAT"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("this is not a table");
        damaged.close();
        ProgramRig rig;
        ScriptedDialogs dialogs;
        EXPECT_EQ(rig.startUp.run(), Outcome::Ended);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().first().kind, DialogKind::Error);
        // The joined texts are printed only when the check fails, to show what was reported
        // instead.
        EXPECT_TRUE(dialogs.messages().first().text.contains("daicyoA")) << dialogs.texts().join("|").toStdString();
    }
}

TEST(StartUp, ARegisterOnANetworkFolderIsOpenedOnlyWhenTheUserGoesOn)
{
    const QString question = QStringLiteral(
        "このフォルダはネットワーク上にあります。複数のパソコンから同時に使うと台帳が壊れるおそれがあります。続けますか？");
    for (const B answer : {B::No, B::Yes}) {
        SCOPED_TRACE(answer == B::Yes ? "yes" : "no");
        WorkingFolder folder;
        // The canonical path is used because it is the form in which the working folder appears in
        // the fake mount table.
        const QByteArray share = QFile::encodeName(QDir(folder.path()).canonicalPath());
        ProgramRig rig;
        // The function returns lines in the format of Linux /proc/self/mountinfo; the second line
        // mounts the working folder as cifs, which marks it as a network folder.
        rig.startUp.setNetworkFolder(NetworkFolder([share] {
            return "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 0:50 / " + share + " rw - cifs //server/qpn rw\n";
        }));
        ScriptedDialogs dialogs;
        // Answers are chained in order. The second, Yes, is used only when start-up goes on and
        // asks the account question.
        dialogs.answer(answer).answer(B::Yes); // then the account list
        EXPECT_EQ(rig.startUp.run(), Outcome::Ended);
        ASSERT_FALSE(dialogs.messages().isEmpty());
        EXPECT_EQ(dialogs.messages().first().text, question);
        EXPECT_EQ(dialogs.messages().first().kind, DialogKind::Warning);
        if (answer == B::No) {
            EXPECT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(rig.startUp.exitCode(), 0);
            // Declining ends with code 0 before anything is created on the share.
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("QPNdata"))) << "nothing is made on the share";
        } else {
            // Goes on as on a local folder, up to the missing program file here.
            EXPECT_EQ(dialogs.messages().size(), 3);
            // Going on makes the register as on a local folder, and the three messages are the
            // warning, the account question and the missing-program-file notice.
            EXPECT_TRUE(QFileInfo(folder.filePath("HeadM.DAT")).isFile());
        }
    }
}

TEST(StartUp, ShowingTheMainWindowRunsTheStartUpOnceAndReportsTheEnd)
{
    WorkingFolder folder;
    ProgramRig rig;
    // Attaching the StartUp makes showing the main window run it. The empty folder without a
    // program file ends it with code 1 after the account question and the renamed-program message.
    rig.main.setStartUp(&rig.startUp);
    ScriptedDialogs dialogs;
    dialogs.answer(B::Yes);
    QList<int> ended;
    QObject::connect(&rig.main, &TMain::programEnded, [&](int code) { ended << code; });
    rig.main.show();
    // Pending events are processed so the start-up triggered by show() has finished before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, QList<int>{1});
    EXPECT_EQ(dialogs.messages().size(), 2);

    // Activations before the program has gone start nothing again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&rig.main, &activate);
    QCoreApplication::processEvents();
    rig.main.FormActivate();
    EXPECT_EQ(ended, QList<int>{1});
    EXPECT_EQ(dialogs.messages().size(), 2);
    rig.main.close();
}

} // namespace
} // namespace qpn
