/*
 * Tests the label form TshisanLabel and the asset list form TIchiranhyouPrint. previewedPages
 * scripts one ReportPreview, records its page count, optionally collects the first page's box
 * texts each followed by '|', and then closes it, so a test can tell whether a button led to a
 * preview and what it printed.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "engine/Query.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ReportPreview.h"
#include "reports/forms/TIchiranhyouPrint.h"
#include "reports/forms/TshisanLabel.h"
#include "tests/reports/ReportsFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qpn::test {
namespace {

class LabelFormsTest : public ReportsTest
{
protected:
    ReportContext context() const
    {
        ReportContext c;
        c.dataDatabase = data();
        c.baseDatabase = base();
        c.header = [this](int mode) { return header(mode); };
        return c;
    }
    // Runs a button and returns the pages the preview showed (-1: no preview).
    int previewedPages(const std::function<void()> &press, QString *firstPageText = nullptr)
    {
        // Stays -1 when no preview opens.
        int pages = -1;
        ScriptedModals modals;
        modals.expect(QStringLiteral("ReportPreview"), [&](QDialog &dialog) {
            auto &preview = static_cast<ReportPreview &>(dialog);
            pages = preview.document().pageCount();
            if (firstPageText)
                for (const report::ReportBox &box : preview.document().page(0).boxes)
                    *firstPageText += box.text + u'|';
            preview.CloseButton->click();
        });
        press();
        // Flags a failure when the expected preview never opened.
        EXPECT_EQ(modals.pending(), 0);
        return pages;
    }
};

TEST_F(LabelFormsTest, PressingAButtonTwicePrintsTheSameLabels)
{
    // Adds seven assets with default fields, IDs 1 to 7.
    for (int id = 1; id <= 7; ++id)
        add({id});
    TshisanLabel form(context());
    form.FormActivate();
    // A range of 1 to 7 covers all seven assets.
    form.REdit1->setText(QStringLiteral("1"));
    form.REdit2->setText(QStringLiteral("7"));
    // The second press must print the same 7 labels again, none dropped or doubled.
    for (int press = 0; press < 2; ++press) {
        QString text;
        EXPECT_EQ(previewedPages([&] { form.Button1Click(); }, &text), 1);
        EXPECT_EQ(text.count(QStringLiteral("備品番号")), 7) << "press " << press;
    }
    EXPECT_EQ(previewedPages([&] { form.Button2Click(); }), 1);
}

TEST_F(LabelFormsTest, AnAdjustmentThatIsNoNumberIsRefusedWithoutAPreview)
{
    add({1});
    TshisanLabel form(context());
    // REdit4 accepts at most 3 characters and REdit5 at most 2.
    EXPECT_EQ(form.REdit4->maxLength(), 3);
    EXPECT_EQ(form.REdit5->maxLength(), 2);
    form.REdit4->setText(QStringLiteral("x"));
    ScriptedDialogs dialogs;
    // No preview is scripted here, so opening one would be unexpected.
    ScriptedModals modals;
    form.Button1Click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("整数ではありません")));
}

TEST_F(LabelFormsTest, TheOutlineCheckBoxPrintsTheSheetsFramesAlone)
{
    add({1});
    TshisanLabel form(context());
    form.CheckBox1->setChecked(true);
    QString text;
    EXPECT_EQ(previewedPages([&] { form.Button2Click(); }, &text), 1);
    // The first page holds 30 boxes, all with empty text.
    EXPECT_EQ(text, QString(QStringLiteral("|")).repeated(30));
}

TEST_F(LabelFormsTest, TheAssetListFormPrintsTheAppendixStatementAfterRefreshingLocations)
{
    sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (5, '本園')"));
    // Every department is placed at location 5.
    sql(QStringLiteral("UPDATE Bumon SET kyoten_ID = 5"));
    add({1, 200, 1, 0, "机"});
    TIchiranhyouPrint form(context());
    form.RadioGroup1->item(6)->click();
    QString text;
    // Finding 本園 in the printout shows the locations were refreshed before the layout.
    EXPECT_EQ(previewedPages([&] { form.Button1Click(); }, &text), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("|本園|")));
    EXPECT_TRUE(text.contains(QStringLiteral("別紙3(⑧)|")));
    form.RadioGroup1->item(5)->click();
    text.clear();
    EXPECT_EQ(previewedPages([&] { form.Button1Click(); }, &text), 1);
    // The list style also prints its page number, "1 / 1".
    EXPECT_TRUE(text.contains(QStringLiteral("|1 / 1|")));
}

} // namespace
} // namespace qpn::test
