/*
 * Drives three report forms as a user would, clicking their buttons while ScriptedModals and
 * ScriptedDialogs stand in for the preview and message boxes. The fixture's context() hands each
 * form the fixture's data and base databases plus a header callback. expectPreview queues one
 * preview expectation that copies the page count and title into the test's locals and then rejects
 * the dialog. Each expectation is used up by the preview that meets it, so one must be queued
 * before every click or Execute call that should reach a preview. The tests check the forms'
 * defaults, their refusal of an unreadable number, the print choice read back through PrintChoice,
 * and what each run puts in the preview.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ReportPreview.h"
#include "reports/PrintChoice.h"
#include "reports/forms/TDaicyoInsatu.h"
#include "reports/forms/TPrintsettei.h"
#include "reports/forms/TPshisandaicyo4.h"
#include "tests/reports/ReportsFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qpn::test {
namespace {

class SheetFormsTest : public ReportsTest
{
protected:
    // Builds a fresh context on each call; the header lambda captures this, so a form holding the
    // context must not outlive the fixture.
    ReportContext context() const
    {
        ReportContext c;
        c.dataDatabase = data();
        c.baseDatabase = base();
        c.header = [this](int mode) { return header(mode); };
        return c;
    }
    // Expects one preview and records what it shows.
    void expectPreview(ScriptedModals &modals, int &pages, QString &title)
    {
        // The handler keeps references to pages and title, so both must still be alive when the
        // click runs the preview; the tests keep them as locals of the test body.
        modals.expect(QStringLiteral("ReportPreview"), [&pages, &title](QDialog &dialog) {
            const auto &preview = static_cast<ReportPreview &>(dialog);
            pages = preview.document().pageCount();
            title = preview.document().title();
            // Rejecting closes the preview without printing, which lets the click that opened it
            // return.
            dialog.reject();
        });
    }
};

TEST_F(SheetFormsTest, TheContinuousPrintFormPrintsTheRangeAndRefusesANumberItCannotRead)
{
    add({1, 200, 1, 0, "机"});
    add({2, 200, 2, 0, "椅子"});
    TDaicyoInsatu form(context());
    // The form opens with the range 1 to 99999, a ten-character limit on the first field and the
    // second radio item chosen.
    EXPECT_EQ(form.REdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(form.REdit2->text(), QStringLiteral("99999"));
    EXPECT_EQ(form.REdit1->maxLength(), 10);
    EXPECT_EQ(form.RadioGroup1->itemIndex(), 1);

    ScriptedModals modals;
    int pages = 0;
    QString title;
    expectPreview(modals, pages, title);
    form.Button1->click();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(title, QStringLiteral("固定資産台帳"));
    // Zero pending shows that the one queued preview is the one that was shown.
    EXPECT_EQ(modals.pending(), 0);

    ScriptedDialogs dialogs;
    form.REdit2->setText(QStringLiteral("abc"));
    form.Button1->click(); // no preview: the modal script has nothing left to show
    // Exactly one message appears, and it quotes the text that could not be read.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("abc")));
    // The form keeps its texts and choice between runs.
    form.REdit2->setText(QStringLiteral("1"));
    form.RadioGroup1->item(0)->click();
    // The first expectation was used up, so another is queued for this run.
    expectPreview(modals, pages, title);
    form.Button1->click();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(form.REdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(form.RadioGroup1->itemIndex(), 0);
}

TEST_F(SheetFormsTest, ThePrintFormRemembersItsChoiceInRegistAfterACancelOrAPrint)
{
    add({1, 200, 1, 0, "机", "2025-05-01"});
    add({2, 200, 2, 0, "棚", "2010-05-01", 1000, 0, 0, "2025-06-01"});
    {
        TPrintsettei form(context(), 1, QStringLiteral("資産増加表"));
        EXPECT_EQ(form.Button1->text(), QStringLiteral("資産増加表印刷"));
        EXPECT_EQ(form.RadioGroup1->itemIndex(), 1); // no stored row: 合計印刷
        EXPECT_FALSE(form.Button2->isEnabled());     // no partial disposals in the increase table
        form.RadioGroup1->item(0)->click();
        form.CancelButton->click();
    }
    // Even a cancel stores the choice: the first item reads back as ByDepartment once the form is
    // gone.
    EXPECT_EQ(PrintChoice::read(data()), PrintChoice::ByDepartment);

    TPrintsettei form(context(), 2, QStringLiteral("資産減少表"));
    EXPECT_EQ(form.RadioGroup1->itemIndex(), 0); // read back when the form shows
    EXPECT_TRUE(form.Button2->isEnabled());
    form.RadioGroup1->item(1)->click();
    ScriptedModals modals;
    int pages = 0;
    QString title;
    expectPreview(modals, pages, title);
    form.Button1->click();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("固定資産増減明細表(当期減少内訳)"));
    EXPECT_EQ(form.result(), QDialog::Accepted); // a print closes the form
    EXPECT_EQ(PrintChoice::read(data()), PrintChoice::Total);
}

TEST_F(SheetFormsTest, TheSummaryRebuildsItsWorkTableAndShowsIt)
{
    add({1, 200, 1, 0, "机"});
    ScriptedModals modals;
    int pages = 0;
    QString title;
    expectPreview(modals, pages, title);
    // Execute builds and shows its output itself, so the preview is queued before calling it.
    TPshisandaicyo4::Execute(context());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("固定資産集計表"));
}

} // namespace
} // namespace qpn::test
