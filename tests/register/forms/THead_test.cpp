/*
 * Drives the THead form through its widgets. It works on the same HeadM row HeaderSettings does.
 * Opening shows defaults or stored values; radio groups and edits set columns; label double-clicks
 * toggle hidden features; close checks the values, saves them, publishes AppOptions and fixes past
 * years. THeadTest adds helpers to show the form, send a real double-click, and check the
 * transition year's label and edit together. A second block tests the declarant dialog opened from
 * this form through the modal seam.
 */
#include "lib/AppOptions.h"
#include "platform/forms/RadioGroup.h"
#include "tests/support/ScriptedModals.h"
#include "register/forms/TDeclarant.h"
#include "register/forms/THead.h"
#include "store/ChangeLog.h"
#include "tests/register/HeaderFixture.h"
#include "tests/support/SupportPrinters.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace qpn::test
{
namespace
{

class THeadTest : public HeaderTest
{
protected:
    // The caller owns the form; showing it runs the same opening steps the application does.
    std::unique_ptr<THead> openForm()
    {
        auto form = std::make_unique<THead>(base(), data());
        form->show(); // opening runs FormActivate
        return form;
    }

    static void doubleClick(QWidget *widget)
    {
        // A synthetic left-button double-click at (5, 5) inside the widget, delivered at once by
        // sendEvent.
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5),
                          widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    static bool transitionYearShown(const THead &form)
    {
        // The label and its edit must always share visibility; isVisibleTo is relative to the
        // form, so it works whatever the window's own state.
        EXPECT_EQ(form.Label16->isVisibleTo(&form), form.DBEdit1->isVisibleTo(&form));
        return form.DBEdit1->isVisibleTo(&form);
    }
};

TEST_F(THeadTest, OpeningShowsTheDefaultsOfANewRow)
{
    // Before April, so the proposed start is 2019/04/01, and close saves its end as 2020/03/31.
    setToday(EncodeDate(2020, 2, 15));
    auto form = openForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("初期設定１"));
    EXPECT_EQ(form->RDBEdit3->text(), QStringLiteral("2019/04/01"));
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 0);
    EXPECT_EQ(form->RadioGroup2->itemIndex(), 1);
    EXPECT_EQ(form->RadioGroup3->itemIndex(), 0);
    EXPECT_EQ(form->RadioGroup4->itemIndex(), 1);
    EXPECT_EQ(form->RadioGroup5->itemIndex(), -1); // PM8 stays null
    EXPECT_EQ(form->RadioGroup6->itemIndex(), 0);
    EXPECT_FALSE(form->RDBEdit2->isEnabled());
    EXPECT_FALSE(transitionYearShown(*form));
    form->close();
    EXPECT_FALSE(form->isVisible());
    // An option without a choice is saved as 0, never as "no choice" (-1).
    EXPECT_EQ(header(QStringLiteral("PM8")), QVariant(0));
    EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(QDate(2020, 3, 31)));
}

TEST_F(THeadTest, ClosingWithoutAChangeLeavesTheChangeLogAsItWas)
{
    // As a new program leaves the row: the era and disposal months never chosen.
    setHeader({{QStringLiteral("meisyou"), QStringLiteral("法人")},
               {QStringLiteral("KisyuDate"), QDate(2020, 4, 1)},
               {QStringLiteral("KimatuDate"), QDate(2021, 3, 31)},
               {QStringLiteral("PM1"), 0}, {QStringLiteral("PM2"), 0}, {QStringLiteral("PM3"), 0},
               {QStringLiteral("PM4"), 0}});
    const qsizetype logged = qsizetype(store::ReadChangeLog(data(), {}).size());
    auto form = openForm();
    EXPECT_EQ(form->RadioGroup6->itemIndex(), 0); // an era never chosen shows 西暦表示
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The log is compared by entry count only.
    EXPECT_EQ(qsizetype(store::ReadChangeLog(data(), {}).size()), logged);
    EXPECT_FALSE(header(QStringLiteral("PM6")).isValid());
}

TEST_F(THeadTest, TheTransitionYearFollowsTheProportionalSubsidyChoice)
{
    // PM3 stored as 2 shows the transition year edit, filled from 年度.
    setHeader({{QStringLiteral("PM3"), 2}, {QStringLiteral("年度"), 2019}});
    auto form = openForm();
    EXPECT_TRUE(transitionYearShown(*form));
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("2019"));
    // Only item 2 of RadioGroup3 shows the transition year; items 0 and 1 hide it again.
    for (const auto &[item, shown] :
         {std::pair{0, false}, std::pair{2, true}, std::pair{1, false}}) {
        SCOPED_TRACE(item);
        form->RadioGroup3->item(item)->click();
        EXPECT_EQ(transitionYearShown(*form), shown);
    }
    form->close();
}

TEST_F(THeadTest, Label14TogglesTheSubsidyOptions)
{
    auto form = openForm();
    EXPECT_TRUE(form->RadioGroup3->isVisibleTo(form.get()));
    // Each double-click flips the subsidy options between hidden and shown.
    doubleClick(form->Label14);
    EXPECT_FALSE(form->RadioGroup3->isVisibleTo(form.get()));
    doubleClick(form->Label14);
    EXPECT_TRUE(form->RadioGroup3->isVisibleTo(form.get()));
    form->close();
}

TEST_F(THeadTest, Label15SetsThePartialDisposalSwitchOnClose)
{
    struct Case {
        const char *name;
        int stored;
        DialogButton answer;
        int expected;
    };
    const Case cases[] = {
        {"No turns it off", 1, DialogButton::No, 0},
        {"Yes turns it on", 0, DialogButton::Yes, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setHeader({{QStringLiteral("PM7"), c.stored}});
        auto form = openForm();
        m_dialogs.answer(c.answer);
        doubleClick(form->Label15);
        EXPECT_EQ(m_dialogs.texts().value(m_dialogs.texts().size() - 1),
                  QStringLiteral("一部除却が可能な仕様に変更しますか？"));
        EXPECT_EQ(header(QStringLiteral("PM7")), QVariant(c.stored)); // not before the close
        form->close();
        EXPECT_EQ(header(QStringLiteral("PM7")), QVariant(c.expected));
    }
}

TEST_F(THeadTest, ClosingStoresTheChoicesAndFixesThePastYears)
{
    // Asset 7 gets open rows for 2019, 2020 and 2021.
    for (int nendo = 2019; nendo <= 2021; ++nendo)
        addYearRow(7, nendo - 2019, nendo);
    auto form = openForm();
    form->RDBEdit3->setText(QStringLiteral("2021/04/01"));
    form->RDBEdit4->setText(QStringLiteral("100-0001"));
    // Text typed into RDBEdit7 appears in RDBEdit1 and is stored as PM5.
    QTest::keyClicks(form->RDBEdit7, QStringLiteral("4321"));
    form->RadioGroup1->item(1)->click();
    form->RadioGroup2->item(0)->click();
    form->RadioGroup5->item(1)->click();
    form->RadioGroup6->item(1)->click();
    EXPECT_EQ(form->RDBEdit1->text(), QStringLiteral("4321"));
    // BitBtn1 closes the form, and the close saves everything set above.
    form->BitBtn1->click();
    EXPECT_FALSE(form->isVisible());

    // Start 2021/04/01 gives an end of 2022/03/31 and FiscalYear 2021; 2019 and 2020 become fixed.
    EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(QDate(2022, 3, 31)));
    EXPECT_EQ(header(QStringLiteral("yuubin")), QVariant(QStringLiteral("100-0001")));
    EXPECT_EQ(header(QStringLiteral("PM5")), QVariant(4321));
    EXPECT_EQ(header(QStringLiteral("PM1")), QVariant(1));
    EXPECT_EQ(header(QStringLiteral("PM2")), QVariant(0));
    EXPECT_EQ(header(QStringLiteral("PM8")), QVariant(1));
    EXPECT_EQ(header(QStringLiteral("PM6")), QVariant(1));
    EXPECT_EQ(AppOptions().FiscalYear, 2021);
    EXPECT_EQ(ItemIndex(AppOptions().StraightLineBasis), 0);
    EXPECT_EQ(fixedMarks(7), (std::map<int, int>{{2019, 1}, {2020, 1}, {2021, 0}}));
}

TEST_F(THeadTest, ARefusedValueKeepsTheFormOpen)
{
    struct Case {
        QString start;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("2020/02/29"), QStringLiteral("会計期首に2月29日は指定できません。")},
        {QStringLiteral("2020/02/30"), QStringLiteral("'2020/02/30' is not a valid date")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        setHeader({{QStringLiteral("KisyuDate"), QDate(2019, 4, 1)},
                   {QStringLiteral("KimatuDate"), QDate(2020, 3, 31)},
                   {QStringLiteral("yuubin"), QVariant()}});
        auto form = openForm();
        form->RDBEdit3->setText(c.start);
        form->RDBEdit4->setText(QStringLiteral("100-0001"));
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(m_dialogs.texts().value(m_dialogs.texts().size() - 1).startsWith(c.message));
        EXPECT_EQ(header(QStringLiteral("KisyuDate")), QVariant(QDate(2019, 4, 1)));
        EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(QDate(2020, 3, 31)));
        EXPECT_FALSE(header(QStringLiteral("yuubin")).isValid());
        // After correcting the start to 2020/03/01, the same form closes and saves an end of
        // 2021/02/28.
        form->RDBEdit3->setText(QStringLiteral("2020/03/01"));
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(QDate(2021, 2, 28)));
    }
}

TEST_F(THeadTest, EnterMovesToTheNextControl)
{
    auto form = openForm();
    form->RDBEdit4->setFocus();
    ASSERT_EQ(form->focusWidget(), form->RDBEdit4);
    // Return moves focus to the next control instead of closing the form.
    QTest::keyClick(form->RDBEdit4, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()); // Enter does not close the form
    EXPECT_EQ(form->focusWidget(), form->RDBEdit5);
    form->close();
}

TEST_F(THeadTest, OpensThroughTheModalSeam)
{
    ScriptedModals modals;
    // ScriptedModals runs this script in place of the user when the modal named Head opens.
    modals.expect(QStringLiteral("Head"), [](QDialog &dialog) {
        auto &form = static_cast<THead &>(dialog);
        form.RDBEdit3->setText(QStringLiteral("2022/04/01"));
        form.close();
    });
    THead form(base(), data());
    ExecModal(form);
    // Zero pending means the scripted modal was actually opened.
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(AppOptions().FiscalYear, 2022);
}

} // namespace
} // namespace qpn::test

namespace qpn::test
{
namespace
{

// The declarant form from 初期設定: 登録 takes checked values into the header
// row, saved when 初期設定 closes; a refused value keeps the form open and the
// row as it was.
TEST_F(THeadTest, TheDeclarantIsEnteredFromTheSettingsAndSavedWithThem)
{
    // A stored representative, so the test can see the dialog prefilled with it.
    setHeader({{QStringLiteral("KisyuDate"), QDate(2019, 4, 1)}, {QStringLiteral("代表者"), QStringLiteral("旧代表")}});
    auto form = openForm();
    ScriptedModals modals;
    modals.expect(QStringLiteral("TDeclarant"), [&](QDialog &dialog) {
        auto &declarant = static_cast<TDeclarant &>(dialog);
        EXPECT_EQ(declarant.EditRepresentative->text(), QStringLiteral("旧代表"));
        declarant.EditRepresentative->setText(QStringLiteral("理事長　山田太郎"));
        // The corporate number with a wrong check digit is refused; the dialog stays open and
        // shows the message.
        declarant.EditCorporateNumber->setText(QStringLiteral("7000012050001")); // check digit wrong
        declarant.BitBtnOK->click();
        EXPECT_TRUE(declarant.isVisible());
        EXPECT_EQ(m_dialogs.texts().value(m_dialogs.texts().size() - 1),
                  QStringLiteral("法人番号「7000012050001」は正しくありません（検査用数字が合いません）。"));
        // Full-width digits with a dash are accepted and stored as 13 half-width digits.
        declarant.EditCorporateNumber->setText(QStringLiteral("７０００－０１２０５０００２")); // full width
        declarant.EditBusiness->setText(QStringLiteral("社会福祉事業"));
        // A year-month text is stored as the first of that month, and is shown back as 2001/04.
        declarant.EditBusinessStart->setText(QStringLiteral("2001年4月"));
        declarant.EditContact->setText(QStringLiteral("経理　花子"));
        declarant.EditContactPhone->setText(QStringLiteral("03-1234-5678"));
        declarant.BitBtnOK->click();
        EXPECT_FALSE(declarant.isVisible());
    });
    form->ButtonDeclarant->click();
    EXPECT_EQ(modals.pending(), 0);
    // The dialog's values are held by the form until it closes.
    EXPECT_EQ(header(QStringLiteral("代表者")), QVariant(QStringLiteral("旧代表"))); // not before the close
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(header(QStringLiteral("代表者")), QVariant(QStringLiteral("理事長　山田太郎")));
    EXPECT_EQ(header(QStringLiteral("法人番号")), QVariant(QStringLiteral("7000012050002")));
    EXPECT_EQ(header(QStringLiteral("事業種目")), QVariant(QStringLiteral("社会福祉事業")));
    EXPECT_EQ(header(QStringLiteral("事業開始年月")), QVariant(QDate(2001, 4, 1)));
    EXPECT_EQ(header(QStringLiteral("担当者")), QVariant(QStringLiteral("経理　花子")));
    EXPECT_EQ(header(QStringLiteral("担当者電話")), QVariant(QStringLiteral("03-1234-5678")));

    // A text too long for its column is refused with every item left as it was.
    auto again = openForm();
    modals.expect(QStringLiteral("TDeclarant"), [&](QDialog &dialog) {
        auto &declarant = static_cast<TDeclarant &>(dialog);
        EXPECT_EQ(declarant.EditBusinessStart->text(), QStringLiteral("2001/04"));
        declarant.EditRepresentative->setText(QStringLiteral("新代表"));
        // A 41-character contact is more than its column takes, so 登録 is refused.
        declarant.EditContact->setText(QString(41, QLatin1Char('x')));
        declarant.BitBtnOK->click();
        EXPECT_TRUE(declarant.isVisible());
        // Cancelling after the refusal discards the whole entry, the new representative included.
        declarant.BitBtnCancel->click();
    });
    again->ButtonDeclarant->click();
    again->close();
    EXPECT_EQ(header(QStringLiteral("代表者")), QVariant(QStringLiteral("理事長　山田太郎")));
    EXPECT_EQ(header(QStringLiteral("担当者")), QVariant(QStringLiteral("経理　花子")));
}

} // namespace
} // namespace qpn::test
