/*
 * Drives the main window's menu buttons through a Program object over a register made in a
 * temporary working folder, and checks which forms each button opens. Each test points the data
 * database at the folder's QPNdata subfolder. It then queues answers: per-form steps in
 * ScriptedModals, which close or cancel the dialog, or message-box answers in ScriptedDialogs.
 * Next it clicks buttons by object name and compares the forms shown, in order, with no
 * expectation left pending. The tests that set the global AppOptions folders reset them to a
 * default AppOptionsData at the end, except the change-log test.
 */
#include "app/forms/Program.h"
#include "app/TDM.h"
#include "lib/AppOptions.h"
#include "engine/Database.h"
#include "app/forms/TMain.h"
#include "depreciation/forms/Tkoushin.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "store/TReIndex.h"
#include "register/forms/MasterListForm.h"
#include "register/forms/THead.h"
#include "tests/app/forms/AppFixture.h"

#include <QPushButton>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// Finds a push button among the main window's children by object name and returns null when there
// is none, which is why the first tests assert on the result before clicking it.
QPushButton *menuButton(TMain &main, const char *name)
{
    return main.findChild<QPushButton *>(QString::fromLatin1(name));
}

// The settings and calculation buttons open their forms through the modal seam.
TEST(Program, SettingsAndCalculationButtonsOpenTheirForms)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata"))); // as start-up does

    // Each button must exist and be enabled before the clicks below; ASSERT_NE stops the test on a
    // missing button rather than letting a null pointer be clicked.
    for (const char *name : {"BitBtn2", "Button7"}) {
        QPushButton *button = menuButton(program.main(), name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }

    // Steps are consumed in the order queued, and each one names the form it expects. The
    // static_cast assumes the dialog shown under that name is of that class, and the step clicks
    // its BitBtn1 to close it.
    ScriptedModals modals;
    modals.expect(QStringLiteral("Head"), [](QDialog &dialog) { static_cast<THead &>(dialog).BitBtn1->click(); });
    modals.expect(QStringLiteral("koushin"),
                  [](QDialog &dialog) { static_cast<Tkoushin &>(dialog).BitBtn1->click(); });
    menuButton(program.main(), "BitBtn2")->click();
    menuButton(program.main(), "Button7")->click();
    // shown() lists the form names in the order they appeared, and pending() counts queued steps
    // that never ran, so a button that opened nothing leaves one pending.
    EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("Head"), QStringLiteral("koushin")}));
    EXPECT_EQ(modals.pending(), 0);
}

// Each master-list button and 資産登録 open their window; its close button closes it.
TEST(Program, MasterListButtonsOpenTheirLists)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata")));

    // Pairs each button's object name with the form name it must open; the array order is also the
    // click order and the order of the expected names.
    const std::pair<const char *, const char *> buttons[] = {
        {"Button2", "Tkamoku"}, {"Button3", "TBumon"},   {"Button4", "Tukeire"},
        {"Button10", "TMaster1"}, {"Button11", "TMaster2"}, {"Button16", "TMaster3"}, {"BitBtn1", "Tinput"},
    };
    ScriptedModals modals;
    QStringList expected;
    // One step per pair, each closing the form through its own BitBtn1, so every listed form must
    // have a button of that name.
    for (const auto &[button, form] : buttons) {
        expected << QString::fromLatin1(form);
        modals.expect(QString::fromLatin1(form), [](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
    }
    // A separate loop, so that every step is queued before the first click opens a form.
    for (const auto &[button, form] : buttons)
        menuButton(program.main(), button)->click();
    EXPECT_EQ(modals.shown(), expected);
    EXPECT_EQ(modals.pending(), 0);
}

// The three report buttons open the asset list's form and the two lists' previews.
TEST(Program, ReportButtonsOpenTheirFormAndPreviews)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata")));
    // Besides the database folder, these tests set the global AppOptions folders, which outlive
    // the test and are reset at its end.
    AppOptions().BaseFolder = folder.path();
    AppOptions().DataFolder = folder.filePath(QStringLiteral("QPNdata"));

    ScriptedModals modals;
    // Every report dialog here is closed through its CloseButton. The three steps, one
    // IchiranhyouPrint and two ReportPreview, match the three clicks in the order queued.
    const auto close = [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("CloseButton"))->click(); };
    modals.expect(QStringLiteral("IchiranhyouPrint"), close);
    modals.expect(QStringLiteral("ReportPreview"), close);
    modals.expect(QStringLiteral("ReportPreview"), close);
    for (const char *name : {"Button1", "Button5", "Button15"}) {
        QPushButton *button = menuButton(program.main(), name);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    EXPECT_EQ(modals.pending(), 0);
    // Restores default options so folders pointing at this test's deleted working folder do not
    // carry over to later tests in the same process.
    AppOptions() = AppOptionsData();
}

// 単票連続印刷, 資産増加表, 資産減少表 and 固定資産集計表 open their forms and previews.
TEST(Program, SheetButtonsOpenTheirFormsAndPreviews)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata")));
    AppOptions().BaseFolder = folder.path();
    AppOptions().DataFolder = folder.filePath(QStringLiteral("QPNdata"));

    ScriptedModals modals;
    const auto cancel = [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click(); };
    // Filled by the second step and checked at the end, proving the first Printsettei form was set
    // up for the increase sheet.
    QString increaseCaption;
    modals.expect(QStringLiteral("DaicyoInsatu"), cancel);
    // This form is dismissed with reject() rather than its CancelButton; only its Button1 caption
    // is read before that.
    modals.expect(QStringLiteral("Printsettei"), [&](QDialog &dialog) {
        increaseCaption = dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->text();
        dialog.reject();
    });
    modals.expect(QStringLiteral("Printsettei"), cancel);
    // Four steps for four clicks, queued in the same order as the buttons below; pending() of zero
    // shows each was used.
    modals.expect(QStringLiteral("ReportPreview"), [](QDialog &dialog) { dialog.reject(); });
    for (const char *name : {"Button6", "Button12", "Button13", "Button14"}) {
        QPushButton *button = menuButton(program.main(), name);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(increaseCaption, QStringLiteral("資産増加表印刷"));
    AppOptions() = AppOptionsData();
}

// 償却資産申告 opens the return's form over the register's data folder.
TEST(Program, TheReturnButtonOpensItsForm)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata")));
    AppOptions().BaseFolder = folder.path();
    // Unlike the other tests, the data folder is given here with a trailing separator appended.
    AppOptions().DataFolder = folder.filePath(QStringLiteral("QPNdata")) + QDir::separator();

    ScriptedModals modals;
    modals.expect(QStringLiteral("TSyoukyakuShinkoku"), [](QDialog &dialog) {
        // The enabled Button1 is taken as the sign that the form read the register; the EXPECT
        // runs inside the step, while the dialog is still open.
        EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled()) << "the register was read";
        dialog.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    });
    QPushButton *button = menuButton(program.main(), "ButtonShinkoku");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(modals.pending(), 0);
    AppOptions() = AppOptionsData();
}

// Table repair asks first; backup and the (hidden) conversion open their forms.
TEST(Program, MaintenanceButtonsRepairAndOpenTheirForms)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    Program program;
    program.dm().dataDatabase().setFolder(folder.filePath(QStringLiteral("QPNdata")));

    // Message boxes are answered in order. The first click is refused with No, and the second is
    // accepted with Yes and does the repair.
    ScriptedDialogs dialogs;
    dialogs.answer(DialogButton::No);
    menuButton(program.main(), "BitBtn5")->click();
    dialogs.answer(DialogButton::Yes);
    menuButton(program.main(), "BitBtn5")->click();
    // The warning appears for both clicks, but the completion message appears only after the Yes.
    EXPECT_EQ(dialogs.texts(), (QStringList{TReIndex::Warning(), TReIndex::Warning(),
                                            QStringLiteral("データ修復及びインデックスの再構築が終わりました。")}));
    // The repair leaves a .bak copy of daicyoB.DAT beside the table.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("QPNdata/daicyoB.DAT.bak"))));

    ScriptedModals modals;
    // Two steps, used by BitBtn8 and then by BitBtn4 once it has been revealed.
    for (const char *form : {"dataBackUpB", "ConvData"})
        modals.expect(QString::fromLatin1(form), [](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
    menuButton(program.main(), "BitBtn8")->click();
    // BitBtn4 starts hidden; calling Label5DblClick directly stands for the double-click that
    // reveals it before it is clicked.
    EXPECT_TRUE(menuButton(program.main(), "BitBtn4")->isHidden());
    program.main().Label5DblClick();
    menuButton(program.main(), "BitBtn4")->click();
    EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("dataBackUpB"), QStringLiteral("ConvData")}));
    EXPECT_EQ(modals.pending(), 0);
}

// 変更履歴 opens the change-log viewer on the register's data folder.
TEST(Program, ChangeLogButtonOpensTheViewer)
{
    test::WorkingFolder folder;
    test::MakeRegister(folder.path());
    // Here the options are set before Program is constructed, the database folder is not set
    // directly, and the options are not reset afterwards.
    AppOptions().DataFolder = folder.filePath(QStringLiteral("QPNdata"));
    AppOptions().BaseFolder = folder.path();
    Program program;
    ScriptedModals modals;
    modals.expect(QStringLiteral("Rireki"), [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("変更履歴"));
        dialog.findChild<QPushButton *>(QStringLiteral("ButtonClose"))->click();
    });
    QPushButton *button = menuButton(program.main(), "BtnRireki");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(modals.pending(), 0);
    // The button is still enabled after the viewer has closed, so it can be used again.
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
} // namespace qpn
