/*
 * Drives the TSyoukyakuShinkoku dialog over the fixture's register, with two kamoku 200 assets:
 * one in a department that has a municipality and one in a department without. ScriptedDialogs
 * answers message boxes and save prompts in queue order, and ScriptedModals runs a scripted
 * handler when a named modal opens, so the tests click through preview, page setup and filing
 * without a user. Today is fixed at 2024-12-10, which fixes the tax year the form opens on.
 */
#include "tests/reports/ReportsFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"

#include "depreciation/RateTable.h"
#include "lib/DateValue.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ReportPageSetupDialog.h"
#include "platform/forms/ReportPreview.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/forms/TSyoukyakuShinkoku.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace qpn::test {
namespace {

class DepreciableReturnFormTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The rate table is loaded before any form is built in these tests.
        LoadRateTable();
        // With today fixed at 2024-12-10, the form opens on 2025, the following year.
        SetTodayProvider([] { return EncodeDate(2024, 12, 10); });
        // 償却資産区分 6 on kamoku 200 appears as the leading 6 of the CSV row.
        sql(QStringLiteral("UPDATE kamoku SET 償却資産区分 = 6 WHERE ID = 200"));
        // Only department 1 gets a municipality, so asset 2 in department 2 is the asset the
        // warning counts.
        sql(QStringLiteral("UPDATE Bumon SET Bsityosonmei = '千代田区', BsityosonCD = '131016' WHERE ID = 1"));
        add({.id = 1, .kamoku = 200, .bumon = 1, .name = "複合機", .bought = "2023-06-01"});
        // Designated initialisers leave price, opening and closing at the Asset defaults.
        add({.id = 2, .kamoku = 200, .bumon = 2, .name = "送迎車リフト", .bought = "2024-06-01"});
    }
    // The today provider is cleared so that later tests see the real date.
    void TearDown() override { SetTodayProvider({}); }

    ReportContext context() const
    {
        ReportContext c;
        c.dataDatabase = data() + QStringLiteral("/"); // as the program names it
        c.baseDatabase = base();
        c.header = [this](int mode) { return header(mode); };
        return c;
    }
};

// The form opens on the coming tax year and every municipality, warns about
// the asset without one, follows the choice, and previews and writes the
// chosen print.
TEST_F(DepreciableReturnFormTest, TheChoiceDecidesWarningPreviewAndCsv)
{
    ScriptedDialogs dialogs;
    TSyoukyakuShinkoku form(context());
    EXPECT_EQ(form.SpinEdit1->value(), 2025);
    ASSERT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("全市町村"));
    // Every item after 全市町村 reads as the name followed by the code in full-width brackets.
    EXPECT_EQ(form.ComboBox1->itemText(1), QStringLiteral("千代田区（131016）"));
    EXPECT_EQ(form.LabelWarning->text(),
              QStringLiteral("市町村が設定されていない部門・拠点の資産が 1 件あります（市町村未設定 として最後に出力します）。"));
    EXPECT_FALSE(form.LabelWarning->isHidden());

    form.ComboBox1->setCurrentIndex(1);
    // With only 千代田区 chosen, the warning is hidden.
    EXPECT_TRUE(form.LabelWarning->isHidden());
    form.ComboBox1->setCurrentIndex(0);
    form.SpinEdit1->setValue(2024); // the unset asset was bought after 1 January 2024
    EXPECT_TRUE(form.LabelWarning->isHidden());
    form.SpinEdit1->setValue(2025);

    form.RadioGroup1->item(3)->click();
    EXPECT_FALSE(form.Button2->isEnabled()) << "the summary has no CSV";
    ScriptedModals modals;
    // The handler runs while the preview is open modally; the nested expect scripts the page setup
    // dialog opened from inside it.
    modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreview &>(dialog);
        ASSERT_EQ(preview.document().pageCount(), 2); // 千代田区, then 市町村未設定
        EXPECT_EQ(PagesOf(preview.document(), QStringLiteral("償却資産申告書（総括表）")), (std::vector<int>{1, 2}));
        EXPECT_EQ(PagesOf(preview.document(), QStringLiteral("千代田区（131016）")), (std::vector<int>{1}));
        EXPECT_EQ(preview.document().page(0).size, QSizeF(210, 297));
        modals.expect(QStringLiteral("ReportPageSetupDialog"), [](QDialog &setup) {
            static_cast<ReportPageSetupDialog &>(setup).LandscapeButton->setChecked(true);
            setup.accept();
        });
        preview.PageSetupButton->click();
        // Accepting landscape lays the report out again, so 210 x 297 becomes 297 x 210.
        EXPECT_EQ(preview.document().page(0).size, QSizeF(297, 210));
        preview.CloseButton->click();
    });
    form.Button1Click();
    // Zero pending shows that both scripted modals really opened.
    EXPECT_EQ(modals.pending(), 0);

    form.RadioGroup1->item(1)->click(); // 増加資産用
    form.ComboBox1->setCurrentIndex(0);
    ASSERT_TRUE(form.Button2->isEnabled());
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("increase.csv"));
    // The next save prompt will return the csv path.
    dialogs.answerSaveFile(csv);
    form.Button2->click();
    EXPECT_EQ(dialogs.texts().value(dialogs.texts().size() - 1), QStringLiteral("1 件を出力しました。"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one row, the final line end
    // The single row is asset 2, bought in 2024, and it starts with 6 for its 償却資産区分.
    EXPECT_TRUE(lines[1].startsWith("6,2,")) << lines[1].toStdString();
    // Splitting on "\n" leaves "\r" at the end of the row, so lines end in CRLF.
    EXPECT_TRUE(lines[1].endsWith(",,\"\"\r")) << "no municipality code";
}

// 申告済みにする asks first; a year filed with other rows than the register
// gives now is replaced only when the user says so.
TEST_F(DepreciableReturnFormTest, FilingAsksFirstAndAgainBeforeReplacingAFiledYear)
{
    ScriptedDialogs dialogs;
    TSyoukyakuShinkoku form(context());
    // Reads the same data database that the form files into.
    const DepreciableReturnFiling filing(data());
    const auto lastText = [&dialogs] { return dialogs.texts().value(dialogs.texts().size() - 1); };
    // Takes the name of the first filed row to show which content is on file.
    const auto filedName = [&filing] { return filing.list(2025, DepreciableList::All).value(0).name; };
    EXPECT_TRUE(form.LabelFiled->isHidden());

    // Answering No leaves 2025 unfiled.
    dialogs.answer(DialogButton::No);
    form.Button3->click();
    EXPECT_EQ(lastText(), DepreciableReturnChoices::FileQuestion(2025));
    EXPECT_FALSE(filing.IsFiled(2025));

    dialogs.answer(DialogButton::Yes);
    form.Button3->click();
    EXPECT_EQ(lastText(), QStringLiteral("2025年度を申告済みにしました。"));
    EXPECT_TRUE(filing.IsFiled(2025));
    EXPECT_FALSE(form.LabelFiled->isHidden());
    form.SpinEdit1->setValue(2026);
    EXPECT_TRUE(form.LabelFiled->isHidden());
    form.SpinEdit1->setValue(2025);

    dialogs.answer(DialogButton::Yes);
    form.Button3->click();
    // The filed rows match the register, so no replace question is asked.
    EXPECT_EQ(lastText(), QStringLiteral("2025年度は同じ内容で申告済みです。"));

    // Renaming asset 1 makes the register differ from what was filed.
    sql(QStringLiteral("UPDATE daicyoA SET 品名 = '複合機（改）' WHERE ID = 1"));
    // Two answers are queued: Yes to filing and No to replacing, so the old name stays on file.
    dialogs.answer(DialogButton::Yes).answer(DialogButton::No);
    form.Button3->click();
    EXPECT_EQ(lastText(), DepreciableReturnFiling::RefileQuestion(2025));
    EXPECT_EQ(filedName(), QStringLiteral("複合機"));

    dialogs.answer(DialogButton::Yes).answer(DialogButton::Yes);
    form.Button3->click();
    EXPECT_EQ(lastText(), QStringLiteral("2025年度を申告済みにしました。"));
    EXPECT_EQ(filedName(), QStringLiteral("複合機（改）"));
    // Every queued answer has been used.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(DepreciableReturnFormTest, OpensThroughTheModalSeam)
{
    ScriptedModals modals;
    modals.expect(QStringLiteral("TSyoukyakuShinkoku"), [](QDialog &dialog) {
        auto &form = static_cast<TSyoukyakuShinkoku &>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("償却資産申告"));
        // Cancel closes the dialog so that Execute returns.
        form.CancelButton->click();
    });
    TSyoukyakuShinkoku::Execute(context());
    EXPECT_EQ(modals.pending(), 0);
}

} // namespace
} // namespace qpn::test
