/*
 * Drives the Tinput entry window through the TinputTest fixture by mouse clicks, typed keys and
 * direct slot calls, and checks the outcome in three places: the daicyoA asset rows, the daicyoB
 * year rows and the widgets, plus the dialog texts recorded by m_dialogs. Most tests seed assets
 * with addAsset before openWindow, because the form reads the register when it opens. Together
 * they cover entry of a new asset, the change amount and protection, panel visibility, pending
 * edits saved on leaving an asset, refusals of bad input, deletion, list and search, the print
 * callback, and the property-tax return settings.
 */
#include "tests/register/forms/TinputFixture.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "export/forms/TLibXGrid.h"
#include "lib/forms/TLibEdit.h"
#include "platform/forms/DatasetModel.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/RadioGroup.h"
#include "register/forms/BoundEdit.h"
#include "register/forms/DepreciableReturnFields.h"
#include "register/forms/YearChart.h"
#include "tests/support/SupportPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace qpn::test
{
namespace
{

using F = EntryField;

Currency yenOf(const QVariant &value)
{
    // An invalid variant, such as a missing year row, yields a default-constructed Currency, so
    // the comparison fails instead of crashing.
    return value.value<Currency>();
}

// A year row of an asset by fiscal year.
QVariant yearValue(const QString &data, int id, int nendo, const QString &column)
{
    engine::Query query;
    query.setDatabaseName(data);
    // The column is double-quoted as an SQL identifier because the names are Japanese; no matching
    // row gives an invalid QVariant.
    query.setSql(QStringLiteral("SELECT \"%1\" FROM daicyoB WHERE ID = %2 AND Nendo = %3")
                     .arg(column)
                     .arg(id)
                     .arg(nendo));
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

TEST_F(TinputTest, ANewStraightLineAssetTypedFromTheKeyboardIsRegisteredAndCalculated)
{
    openWindow();
    EXPECT_FALSE(m_form->GroupRight->isEnabled())
        << "an empty register offers nothing to type into";
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("2025年度"));

    // BitBtn3 starts new-entry mode: the input group is enabled, the mode label is shown, Button8
    // is hidden, the navigator is locked and the focus is put on the name.
    QTest::mouseClick(m_form->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(m_form->GroupRight->isEnabled());
    EXPECT_TRUE(m_form->LabelMode->isVisible());
    EXPECT_FALSE(m_form->Button8->isVisible());
    EXPECT_FALSE(m_form->DBNavigator1->isEnabled());
    EXPECT_EQ(focused(), control(F::Name));

    // The ordinary path: number, name, date, price, subsidy, department,
    // class, life, residual rate, memorandum value, and back to the name.
    control(F::Id)->setFocus();
    // Each step types its text, presses Enter and asserts where the focus lands, so the first
    // wrong jump stops the test and prints the text that caused it.
    const struct {
        const char16_t *typed;
        F next;
    } path[] = {
        {u"1", F::Name},           {u"応接セット", F::Purchased},
        {u"2025/4/1", F::Price},   {u"1,000,000", F::Subsidy},
        {u"200000", F::BumonCode}, {u"2", F::KamokuCode},
        {u"3", F::Life},           {u"8", F::Residual},
        {u"0", F::Memorandum},     {u"1", F::Name},
    };
    for (const auto &step : path) {
        type(QString::fromUtf16(step.typed));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), control(step.next)) << QString::fromUtf16(step.typed).toStdString();
    }
    // Button4 calculates and registers the asset; the empty dialog list means no refusal or
    // question was shown.
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);

    EXPECT_EQ(m_dialogs.texts(), QStringList());
    EXPECT_FALSE(m_form->LabelMode->isVisible()) << "back in browse mode";
    EXPECT_TRUE(m_form->Button8->isVisible());
    EXPECT_EQ(m_form->LabelPosition->text(), QStringLiteral("00001/00001"));
    EXPECT_EQ(stored(1, QStringLiteral("品名")).toString(), QStringLiteral("応接セット"));
    EXPECT_EQ(stored(1, QStringLiteral("購入日")).toDate(), QDate(2025, 4, 1));
    EXPECT_EQ(yenOf(stored(1, QStringLiteral("購入価格"))), Currency::fromYen(1000000));
    // The subsidy typed on the path is stored under 国補積立金.
    EXPECT_EQ(yenOf(stored(1, QStringLiteral("国補積立金"))), Currency::fromYen(200000));
    EXPECT_EQ(stored(1, QStringLiteral("bumon_ID")).toInt(), 2);
    EXPECT_EQ(stored(1, QStringLiteral("kamoku_ID")).toInt(), 3);
    EXPECT_EQ(stored(1, QStringLiteral("償却年数")).toDouble(), 8);
    // Neither yobi3_ID nor houhou_ID was typed on the path, so these are the values the form
    // supplies itself.
    EXPECT_EQ(stored(1, QStringLiteral("yobi3_ID")).toInt(), 1);
    EXPECT_EQ(stored(1, QStringLiteral("houhou_ID")).toInt(), 0);
    // Eight years straight-line from 1 April 2025: 125 000 yen a year down to the one-yen
    // memorandum value.
    EXPECT_EQ(yenOf(yearValue(data(), 1, 2025, QStringLiteral("当年償却額"))),
              Currency::fromYen(125000));
    // Counting 2025 as the first of eight fiscal years makes 2032 the last one.
    EXPECT_EQ(yenOf(yearValue(data(), 1, 2032, QStringLiteral("期末残高"))), Currency::fromYen(1));
    // The book value at the end of 2025 is 1,000,000 − 125,000 = 875,000.
    EXPECT_EQ(yenOf(stored(1, QStringLiteral("期末簿価"))), Currency::fromYen(875000));
    EXPECT_EQ(m_form->findChild<QLineEdit *>(QStringLiteral("Figure_期末簿価"))->text(),
              QStringLiteral("875,000"));
    // The grid has one row per year; column 4 of the first row shows 2025's depreciation with
    // thousands separators.
    EXPECT_EQ(m_form->DBGrid1->model()->rowCount(), 8);
    EXPECT_EQ(m_form->DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("125,000"));
    QCoreApplication::processEvents(); // the chart redraws once the window is idle
    EXPECT_EQ(m_form->Chart1->pointCount(), 8) << "the chart follows the year rows";
}

TEST_F(TinputTest, RegisterUsesTheChangeAmountsAndProtectionThenResetsThem)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    openWindow();
    // With protection switched off and a change amount of 300,000, Register uses the change as
    // asset 1's opening balance for 2025.
    m_form->RadioGroup5->item(1)->click(); // 保護しない
    m_form->LibEdit1->setText(QStringLiteral("300000"));
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    EXPECT_EQ(yenOf(yearValue(data(), 1, 2025, QStringLiteral("期首残高"))),
              Currency::fromYen(300000));
    EXPECT_EQ(m_form->RadioGroup5->itemIndex(), 0) << "protection returns to 保護する";
    EXPECT_EQ(m_form->LibEdit1->text(), QString()) << "a used change is cleared";

    // A change that is no number ends Register silently and keeps the text and the mode.
    m_form->LibEdit1->setText(QStringLiteral("abc"));
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    EXPECT_EQ(m_form->LibEdit1->text(), QStringLiteral("abc"));
}

TEST_F(TinputTest, PanelsFollowTheMethodTheResidualTextAndTheOptions)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    // Header 年度 2020 appears in LabelPM3 as the transition year, while the tab title still shows
    // fiscal 2025, taken from the pinned dates.
    setHeader({{QStringLiteral("PM7"), 1},
               {QStringLiteral("PM3"), 2},
               {QStringLiteral("年度"), 2020},
               {QStringLiteral("PM4"), 1}});
    openWindow();
    EXPECT_EQ(m_form->PageControl3->tabText(0), QStringLiteral("2025年度"));
    EXPECT_EQ(m_form->LabelPM3->text(),
              QStringLiteral("国庫補助金の残価率:　新会計基準対応の取崩　移行年度2020"));
    EXPECT_EQ(m_form->LabelPM4->text(), QStringLiteral("円未満切り捨て"));
    EXPECT_TRUE(m_form->PanelPartial->isVisible()) << "PM7 = 1 offers partial disposal";
    EXPECT_TRUE(m_form->PanelResidual->isVisible());
    EXPECT_TRUE(m_form->PanelMemorandum->isVisible());

    // The declining-balance method hides the residual-rate and memorandum panels, and changes
    // where Enter in the life field leads.
    m_form->RadioGroup1->item(1)->click(); // 定率法
    EXPECT_FALSE(m_form->PanelResidual->isVisible());
    EXPECT_FALSE(m_form->PanelMemorandum->isVisible());
    control(F::Life)->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), control(F::Id))
        << "declining balance: Enter in the life goes to the number";

    m_form->RadioGroup1->item(2)->click(); // 無償却
    control(F::Life)->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), control(F::Life)) << "no depreciation: Enter in the life stays";

    m_form->RadioGroup1->item(0)->click(); // 定額法, rate 0
    EXPECT_TRUE(m_form->PanelResidual->isVisible());
    EXPECT_TRUE(m_form->PanelMemorandum->isVisible());
    control(F::Residual)->setFocus();
    // The memorandum panel depends on the residual text itself: "0.0" hides it even though it
    // equals zero.
    type(QStringLiteral("0.0"));
    EXPECT_FALSE(m_form->PanelMemorandum->isVisible()) << "0.0 is not 0";
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), control(F::Residual));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), control(F::Name)) << "with the memorandum hidden Enter goes to the name";
    // The typed 0.0 was never saved, so the stored rate is still the 0 that addAsset wrote.
    EXPECT_EQ(stored(1, QStringLiteral("残率")).toDouble(), 0);

    // Showing another asset reapplies the rules; PM7 = 0 hides the partial-disposal panel.
    m_form.reset();
    setHeader({{QStringLiteral("PM7"), 0}});
    openWindow();
    EXPECT_FALSE(m_form->PanelPartial->isVisible());
    // Choosing tab 1 of PageControl2 switches the figures stack to its page 1.
    m_form->PageControl2->setCurrentIndex(1);
    EXPECT_EQ(m_form->FiguresPanel->currentIndex(), 1)
        << "the subsidy tab shows the subsidy figures";
}

TEST_F(TinputTest, AChangeBeingTypedSurvivesEveryWayOfLeavingTheAsset)
{
    // Each case types 555555 into asset 1's price and then leaves the asset in its own way. The
    // stored price must equal expected, and every scripted dialog answer must have been used.
    struct Case {
        const char *name;
        std::function<void(TinputTest &)> leave;
        // Cases that give no third value expect the typed 555555; only "closing, answered no"
        // expects the seeded 800,000.
        qint64 expected = 555555;
    };
    const QString csv = base() + QStringLiteral("/in.csv");
    const Case cases[] = {
        {"navigator next",
         [](TinputTest &t) { QTest::mouseClick(t.m_form->NavButtons[2], Qt::LeftButton); }},
        {"jump",
         [](TinputTest &t) {
             t.m_form->Edit1->setText(QStringLiteral("2"));
             t.m_form->Edit1Enter();
         }},
        {"switching page and searching",
         [](TinputTest &t) {
             QTabBar *tabs = t.m_form->PageControl1->tabBar();
             // Clicking the middle of tab 2 goes through the tab bar as a user would, rather than
             // calling setCurrentIndex.
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
             QTest::mouseClick(t.m_form->ButtonSearch, Qt::LeftButton);
         }},
        {"new asset", [](TinputTest &t) { QTest::mouseClick(t.m_form->BitBtn3, Qt::LeftButton); }},
        {"CSV export",
         [csv](TinputTest &t) {
             // The save-file dialog is scripted to return a path inside the temporary directory.
             t.m_dialogs.answerSaveFile(csv);
             t.m_form->ButtonCsvOutClick(false);
         }},
        {"closing, answered yes",
         [](TinputTest &t) {
             t.m_dialogs.answer(DialogButton::Yes);
             t.m_form->close();
         }},
        {"closing in new-entry mode, answered yes, keeps the new asset too",
         [](TinputTest &t) {
             QTest::mouseClick(t.m_form->BitBtn3, Qt::LeftButton);
             type(QStringLiteral("本棚"));
             t.m_dialogs.answer(DialogButton::Yes);
             t.m_form->close();
             // The test expects the new asset under ID 3, after the two seeded assets.
             EXPECT_EQ(t.stored(3, QStringLiteral("品名")).toString(), QStringLiteral("本棚"));
         }},
        {"closing, answered no",
         [](TinputTest &t) {
             t.m_dialogs.answer(DialogButton::No);
             t.m_form->close();
         },
         800000},
    };
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    addAsset(2, QStringLiteral("椅子"), QStringLiteral("2021/04/01"), 50000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        control(F::Price)->setFocus();
        type(QStringLiteral("555555"));
        c.leave(*this);
        EXPECT_EQ(yenOf(stored(1, QStringLiteral("購入価格"))), Currency::fromYen(c.expected));
        EXPECT_EQ(m_dialogs.pending(), 0);
        // After each case the window is closed and the price restored directly in daicyoA, so the
        // next case starts again from 800,000.
        m_form.reset();
        engine::Table table;
        table.setDatabaseName(data());
        table.setTableName(QStringLiteral("daicyoA"));
        table.open();
        table.findKey({1});
        table.edit();
        table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(800000));
        table.post();
        table.close();
        // Assets added by a case, such as the new-entry one with ID 3, are deleted until only the
        // two seeded assets remain.
        while (count(QStringLiteral("daicyoA")) > 2) {
            engine::Query remove;
            remove.setDatabaseName(data());
            remove.setSql(QStringLiteral("DELETE FROM daicyoA WHERE ID > 2"));
            remove.execSql();
        }
    }
}

TEST_F(TinputTest, AYearAmountBeingTypedIsKeptWhenTheAssetIsLeft)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    addAsset(2, QStringLiteral("椅子"), QStringLiteral("2021/04/01"), 50000);
    openWindow();
    // Asset 1 dates from 2020, so its year rows begin in 2020; row 5 is 2025.
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);               // year rows for asset 1
    const QModelIndex change = m_form->DBGrid1->model()->index(5, 5); // 2025, 償却額変更
    m_form->DBGrid1->setFocus();
    m_form->DBGrid1->setCurrentIndex(change);
    m_form->DBGrid1->edit(change);
    type(QStringLiteral("50000"));
    // Moving to the next asset while the grid editor is still open must commit the typed 50,000 to
    // the 2025 year row.
    QTest::mouseClick(m_form->NavButtons[2], Qt::LeftButton);
    EXPECT_EQ(m_form->LabelPosition->text(), QStringLiteral("00002/00002"));
    EXPECT_EQ(yenOf(yearValue(data(), 1, 2025, QStringLiteral("変更償却額"))),
              Currency::fromYen(50000));
}

TEST_F(TinputTest, RegisterRefusesWhatTheAssetRulesRefuse)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    openWindow();
    control(F::Residual)->setFocus();
    // A residual rate of 1 is refused by Register; no year rows are calculated and 残率 keeps the 0
    // from addAsset.
    type(QStringLiteral("1"));
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.texts().contains(
        QStringLiteral("【償却残存率】が正しい値ではありませんので、確認してください。")));
    EXPECT_EQ(count(QStringLiteral("daicyoB")), 0) << "nothing calculated";
    EXPECT_EQ(stored(1, QStringLiteral("残率")).toDouble(), 0) << "nothing saved";
}

TEST_F(TinputTest, BadInputKeepsTheFocusWithAMessageAndWritesNothing)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    openWindow();
    struct Case {
        F field;
        const char *typed;
        const char16_t *message;
        const char *column;
    };
    const Case cases[] = {
        {F::Price, "12a", u"【購入価額】「12a」は正しい金額ではありません。", "購入価格"},
        {F::Purchased, "2025/2/30", u"【使用開始年月日】「2025/2/30」は正しい日付ではありません。",
         "購入日"},
        {F::Life, "x", u"【法定耐用年数】「x」は正しい数値ではありません。", "償却年数"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QVariant before = stored(1, QString::fromUtf8(c.column));
        control(c.field)->setFocus();
        // The typed texts are ASCII and read as Latin-1; the column names are Japanese and read as
        // UTF-8.
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        // Enter on a bad value keeps the focus in the field, and the message must be the most
        // recent dialog text.
        EXPECT_EQ(focused(), control(c.field));
        ASSERT_FALSE(m_dialogs.texts().isEmpty());
        EXPECT_EQ(m_dialogs.texts().last(), QString::fromUtf16(c.message));
        // Moving to another asset is refused too, and nothing half-typed is written.
        QTest::mouseClick(m_form->NavButtons[2], Qt::LeftButton);
        EXPECT_EQ(m_form->LabelPosition->text(), QStringLiteral("00001/00001"));
        EXPECT_EQ(stored(1, QString::fromUtf8(c.column)), before);
        // The controls are cast to BoundEdit, and the bad text is dropped with discard before the
        // next case types.
        static_cast<BoundEdit *>(control(c.field))->discard();
    }
}

TEST_F(TinputTest, DeleteAsksAndRemovesTheYearRowsEvenWhenOnlyLaterYearsAreListed)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    addAsset(2, QStringLiteral("椅子"), QStringLiteral("2021/04/01"), 50000);
    openWindow();
    QTest::mouseClick(m_form->Button4, Qt::LeftButton); // rows for asset 1 from 2020
    // Register created year rows for 2020 to 2024, five rows before the current fiscal year.
    ASSERT_EQ(count(QStringLiteral("daicyoB"), QStringLiteral("WHERE ID = 1 AND Nendo < 2025")), 5);
    const int shownBefore = m_form->DBGrid1->model()->rowCount();
    // Choosing 当年度以降 hides those five earlier rows from the grid, but they are still stored.
    m_form->RadioGroup3->item(0)->click(); // 当年度以降
    EXPECT_EQ(m_form->DBGrid1->model()->rowCount(), shownBefore - 5);
    // Answering No to the delete question keeps both assets; answering Yes removes asset 1
    // together with all its year rows, including the hidden ones.
    m_dialogs.answer(DialogButton::No);
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("daicyoA")), 2);
    m_dialogs.answer(DialogButton::Yes);
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("daicyoA")), 1);
    EXPECT_EQ(count(QStringLiteral("daicyoB"), QStringLiteral("WHERE ID = 1")), 0);
    EXPECT_TRUE(m_dialogs.texts().contains(QStringLiteral("レコード（データ）を削除します。")));
}

TEST_F(TinputTest, ListSearchAndItsDoubleClickShowTheAsset)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    // Asset 2 is disposed on 2025/05/31, inside the current fiscal year.
    addAsset(2, QStringLiteral("古い机"), QStringLiteral("2018/04/01"), 300000, 8,
             QStringLiteral("2025/05/31"));
    addAsset(3, QStringLiteral("椅子"), QStringLiteral("2021/04/01"), 50000);
    openWindow();
    m_form->PageControl1->setCurrentIndex(1);
    // The list page shows all three assets, the disposed one included.
    EXPECT_EQ(m_form->DBGrid3->model()->rowCount(), 3);

    m_form->PageControl1->setCurrentIndex(2);
    EXPECT_FALSE(m_form->ComboSearchBumon->isEnabled()) << "全て checked disables the list";
    // Searching for disposed assets only finds the 2018 desk alone, so the price sum is its
    // 300,000.
    m_form->CheckDisposedOnly->click();
    QTest::mouseClick(m_form->ButtonSearch, Qt::LeftButton);
    EXPECT_EQ(m_form->EditCount->text(), QStringLiteral("1"));
    EXPECT_EQ(m_form->SearchSums.value(QStringLiteral("購入価格"))->text(),
              QStringLiteral("300,000"));
    // Including disposed assets clears 'disposed only'. The name 机 then matches 机 and 古い机: 800,000
    // + 300,000 = 1,100,000.
    m_form->CheckIncludeDisposed->click();
    EXPECT_FALSE(m_form->CheckDisposedOnly->isChecked());
    m_form->EditSearchName->setText(QStringLiteral("机"));
    QTest::mouseClick(m_form->ButtonSearch, Qt::LeftButton);
    EXPECT_EQ(m_form->EditCount->text(), QStringLiteral("2"));
    EXPECT_EQ(m_form->SearchSums.value(QStringLiteral("購入価格"))->text(),
              QStringLiteral("1,100,000"));

    // A result row typed into is written back to its asset when the grid leaves it.
    DatasetModel *result = m_form->DBGrid4->datasetModel();
    // Results are ordered by purchase date, so row 1 is asset 1's 机 and row 0 is the 2018 desk.
    // Moving the current row away must write the edit back to asset 1.
    ASSERT_TRUE(result->setData(result->index(1, 1), QStringLiteral("事務机")));
    result->setCurrentRow(0);
    EXPECT_EQ(stored(1, QStringLiteral("品名")).toString(), QStringLiteral("事務机"));

    // Ordered by purchase date: the disposed desk of 2018 comes first.
    m_form->DBGrid4->setCurrentIndex(m_form->DBGrid4->model()->index(0, 1));
    // A double-click on the 2018 desk returns to the entry page with that asset, shown as the
    // second of three in ID order.
    m_form->DBGrid4DblClick();
    EXPECT_EQ(m_form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(m_form->LabelPosition->text(), QStringLiteral("00002/00003"));
    EXPECT_EQ(static_cast<QLineEdit *>(control(F::Name))->text(), QStringLiteral("古い机"));
}

} // namespace
// 単票印刷 prints the shown asset's sheet with the year choice of 一覧表の表示;
// without a print given by the program the button stays disabled.
TEST_F(TinputTest, SingleSheetPrintGetsTheShownAssetAndTheYearChoice)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    addAsset(2, QStringLiteral("椅子"), QStringLiteral("2021/04/01"), 50000);
    openWindow();
    // Button6 stays disabled until the program supplies a print function.
    EXPECT_FALSE(m_form->Button6->isEnabled());

    QList<std::pair<int, bool>> printed;
    // The callback only records the asset id and the year flag, so each click can be checked
    // without printing.
    m_form->setLedgerPrint([&](int id, bool fromCurrentYear, QWidget *) { printed.append({id, fromCurrentYear}); });
    ASSERT_TRUE(m_form->Button6->isEnabled());
    QTest::mouseClick(m_form->NavButtons[2], Qt::LeftButton);
    // The first click prints asset 2 with the default year choice and passes false; after choosing
    // 当年度以降, true is passed.
    QTest::mouseClick(m_form->Button6, Qt::LeftButton);
    m_form->RadioGroup3->setItemIndex(0);
    QTest::mouseClick(m_form->Button6, Qt::LeftButton);
    const QList<std::pair<int, bool>> expected = {{2, false}, {2, true}};
    EXPECT_EQ(printed, expected);
}

} // namespace qpn::test

namespace qpn::test
{
namespace
{

// The box 償却資産申告 of the entry page writes the shown asset's own return
// settings into its row, saved with the asset like its other fields, and
// shows each asset's own when the window moves.
TEST_F(TinputTest, TheReturnSettingsAreSavedWithTheAssetAndFollowIt)
{
    addAsset(1, QStringLiteral("机"), QStringLiteral("2020/04/01"), 800000);
    addAsset(2, QStringLiteral("椅子"), QStringLiteral("2020/04/01"), 300000);
    openWindow();
    DepreciableReturnFields &fields = *m_form->GroupReturn;
    // An asset without return settings shows the parenthesized default entries.
    EXPECT_EQ(fields.ComboKind->currentText(), QStringLiteral("（科目の種類）"));
    EXPECT_EQ(fields.ComboIncrease->currentText(), QStringLiteral("（1 新品取得）"));
    EXPECT_EQ(fields.ComboDecrease->currentText(), QStringLiteral("（4 その他）"));
    EXPECT_FALSE(fields.CheckNonTaxable->isChecked());

    fields.ComboKind->setCurrentIndex(fields.ComboKind->findText(QStringLiteral("2 機械及び装置")));
    // setCurrentIndex alone does not emit activated, which Qt emits only on user choice, so the
    // signal is emitted by hand as a user's pick would.
    emit fields.ComboKind->activated(fields.ComboKind->currentIndex());
    fields.ComboIncrease->setCurrentIndex(fields.ComboIncrease->findText(QStringLiteral("2 中古品取得")));
    emit fields.ComboIncrease->activated(fields.ComboIncrease->currentIndex());
    fields.ComboDecrease->setCurrentIndex(fields.ComboDecrease->findText(QStringLiteral("1 売却")));
    emit fields.ComboDecrease->activated(fields.ComboDecrease->currentIndex());
    fields.CheckNonTaxable->click();
    fields.EditGround->setFocus();
    type(QStringLiteral("第348条"));
    fields.EditRateNumerator->setFocus();
    type(QStringLiteral("2"));
    fields.EditRateDenominator->setFocus();
    type(QStringLiteral("3"));
    // The settings go into the asset's row only when the asset is saved.
    EXPECT_FALSE(stored(1, QStringLiteral("償却資産種類")).isValid()) << "not before the asset is saved";

    QTest::mouseClick(m_form->NavButtons[2], Qt::LeftButton); // next asset saves the shown one
    // Each stored code matches the leading number of the chosen text, e.g. "2 機械及び装置" gives 2.
    EXPECT_EQ(stored(1, QStringLiteral("償却資産種類")), QVariant(2));
    EXPECT_EQ(stored(1, QStringLiteral("増加事由")), QVariant(2));
    EXPECT_EQ(stored(1, QStringLiteral("減少事由")), QVariant(1));
    EXPECT_EQ(stored(1, QStringLiteral("非課税")), QVariant(true));
    EXPECT_EQ(stored(1, QStringLiteral("非課税根拠")), QVariant(QStringLiteral("第348条")));
    EXPECT_EQ(stored(1, QStringLiteral("特例率分子")), QVariant(2));
    EXPECT_EQ(stored(1, QStringLiteral("特例率分母")), QVariant(3));
    // Asset 2 has no settings of its own, so the box returns to its defaults.
    EXPECT_EQ(fields.ComboKind->currentText(), QStringLiteral("（科目の種類）")) << "the second asset's own";
    EXPECT_FALSE(fields.CheckNonTaxable->isChecked());
    EXPECT_EQ(fields.EditGround->text(), QString());

    // Going back to asset 1 shows the settings that were saved for it.
    QTest::mouseClick(m_form->NavButtons[1], Qt::LeftButton);
    EXPECT_EQ(fields.ComboKind->currentText(), QStringLiteral("2 機械及び装置"));
    EXPECT_TRUE(fields.CheckNonTaxable->isChecked());
    // Back to the account's kind and taxable: both stored as null again.
    fields.ComboKind->setCurrentIndex(0);
    emit fields.ComboKind->activated(0);
    fields.CheckNonTaxable->click();
    QTest::mouseClick(m_form->NavButtons[2], Qt::LeftButton);
    EXPECT_FALSE(stored(1, QStringLiteral("償却資産種類")).isValid());
    EXPECT_FALSE(stored(1, QStringLiteral("非課税")).isValid());

    // 計算＆登録 refuses a special rate given in part or above 1 (the second asset is shown).
    const QString refusal = QStringLiteral(
        "【課税標準の特例率】は分子と分母を1以上の整数で、分子が分母以下になるように入力してください。");
    // A special rate is refused when only one part is given, when a part is below 1 or when the
    // numerator is larger than the denominator. Two blanks are accepted, as is 1/2.
    struct Case { const char *numerator; const char *denominator; bool refused; };
    const Case cases[] = {{"3", "2", true}, {"", "2", true}, {"0", "2", true}, {"1", "2", false}, {"", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.numerator) + "/" + c.denominator);
        // Only refusals added by this case are counted, since earlier ones stay in the recorded
        // texts.
        const qsizetype before = m_dialogs.texts().count(refusal);
        for (BoundEdit *edit : {fields.EditRateNumerator, fields.EditRateDenominator}) {
            const QString wanted = QString::fromUtf8(edit == fields.EditRateNumerator ? c.numerator : c.denominator);
            edit->setFocus();
            // Selecting everything first lets the typed text, or Delete, replace what the field
            // held before.
            edit->selectAll();
            if (wanted.isEmpty())
                press(Qt::Key_Delete);
            else
                type(wanted);
        }
        QTest::mouseClick(m_form->Button4, Qt::LeftButton);
        EXPECT_EQ(m_dialogs.texts().count(refusal), before + (c.refused ? 1 : 0));
        if (!c.refused) {
            // When both parts are blank, the stored nulls read back as empty strings through
            // toString.
            EXPECT_EQ(stored(2, QStringLiteral("特例率分子")).toString(), QString::fromUtf8(c.numerator));
            EXPECT_EQ(stored(2, QStringLiteral("特例率分母")).toString(), QString::fromUtf8(c.denominator));
        }
    }
}

} // namespace
} // namespace qpn::test
