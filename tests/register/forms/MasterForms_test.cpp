/*
 * Tests the master list forms over a temporary folder: the Enter-key target computed by
 * MasterEnterTarget, each form's caption and main table, and how the grids post, refuse and
 * translate edits. The fixture creates every table the forms open and adds a few seed rows. Its
 * open helper hands out fresh Table objects on the same folder, so tests can check what closing a
 * form stored. Dialog text is captured by the fixture's ScriptedDialogs.
 */
#include "engine/Field.h"
#include "engine/Table.h"
#include "tests/support/ScriptedDialogs.h"
#include "register/MasterGridKeys.h"
#include "register/forms/TBumon.h"
#include "register/forms/TMaster1.h"
#include "register/forms/TMaster2.h"
#include "register/forms/TMaster3.h"
#include "register/forms/Tkamoku.h"
#include "register/forms/Tukeire.h"
#include "tests/support/SupportPrinters.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qpn {
namespace {

using engine::FieldType;

// Cells are written as {row, column}: Enter moves from code to name, and from name to the next
// row's code. On the last row it returns to the row's code. A third column moves right when a
// fourth exists, and the last column keeps the cursor where it is.
TEST(MasterGridKeys, EnterGoesCodeNameNextCode)
{
    struct Case { const char *name; GridCell at; int columns; int rows; GridCell to; };
    const Case cases[] = {
        {"code to name", {0, 0}, 3, 2, {0, 1}},
        {"name to next row's code", {0, 1}, 3, 2, {1, 0}},
        {"name on the last row stays on the row", {1, 1}, 3, 2, {1, 0}},
        {"third column moves right", {0, 2}, 4, 2, {0, 3}},
        {"last column stays", {0, 2}, 3, 2, {0, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MasterEnterTarget(c.at, c.columns, c.rows), c.to) << c.name;
}

class MasterForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Each column is a name, a type and an optional size; the last argument is the one primary
        // key column.
        create("kamoku", {{"ID", FieldType::SmallInt}, {"kamokumei", FieldType::Char, 30}, {"kubun", FieldType::SmallInt},
                          {"償却資産区分", FieldType::SmallInt}}, "ID");
        create("Bumon", {{"ID", FieldType::SmallInt}, {"Bumon", FieldType::Char, 40}, {"kyoten_ID", FieldType::SmallInt},
                         {"Bsityosonmei", FieldType::Char, 40}, {"BsityosonCD", FieldType::Char, 6}}, "ID");
        create("kyoten", {{"kyotenID", FieldType::SmallInt}, {"kyotenmei", FieldType::Char, 40},
                          {"sityosonmei", FieldType::Char, 40}, {"sityosonCD", FieldType::Char, 6}}, "kyotenID");
        // Four single-name tables, each with a text column named after the table.
        for (const char *name : {"Ukeire", "Master1", "Master2", "Master3"})
            create(name, {{"ID", FieldType::SmallInt}, {name, FieldType::Char, 50}}, "ID");
        // The seed rows fill their columns by position, so columns beyond the values given, such
        // as 償却資産区分, stay null.
        add("kamoku", {1, "建物", 2});
        add("kamoku", {2, "器具備品", 2});
        add("kyoten", {1, "本部"});
        add("kyoten", {2, "第二拠点"});
        add("Bumon", {1, "総務", 1});
    }
    void create(const QString &name, const QList<engine::ColumnDef> &columns, const QString &key)
    {
        engine::TableSchema schema;
        schema.name = name;
        schema.columns = columns;
        schema.primaryKey = {key};
        // Opened inactive, since the table is only created by this call.
        open(name, false)->createTable(schema);
    }
    std::unique_ptr<engine::Table> open(const QString &name, bool active = true) const
    {
        auto table = std::make_unique<engine::Table>();
        table->setDatabaseName(m_dir.path());
        table->setTableName(name);
        if (active)
            table->open();
        return table;
    }
    void add(const QString &name, const QVariantList &values) const
    {
        auto table = open(name);
        table->append();
        // Values are assigned by field index, so a shorter list leaves the trailing fields unset.
        for (int i = 0; i < values.size(); ++i)
            table->field(i).setValue(values[i]);
        table->post();
    }
    // Sends a real Return key through the grid's event handling, unlike a direct call to
    // DBGrid1KeyPress.
    static void pressEnter(TLibXGrid *grid) { QTest::keyClick(grid, Qt::Key_Return); }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
};

TEST_F(MasterForms, CaptionsAndTables)
{
    struct Case { std::unique_ptr<MasterListForm> form; const char *caption; const char *table; };
    // Each form opens its main table as table 0.
    Case cases[] = {
        {std::make_unique<Tkamoku>(m_dir.path()), "資産分類マスター", "kamoku"},
        {std::make_unique<TBumon>(m_dir.path()), "部門マスター", "Bumon"},
        {std::make_unique<Tukeire>(m_dir.path()), "購入先マスター", "Ukeire"},
        {std::make_unique<TMaster1>(m_dir.path()), "マスター1", "Master1"},
        {std::make_unique<TMaster2>(m_dir.path()), "マスター2", "Master2"},
        {std::make_unique<TMaster3>(m_dir.path()), "マスター3", "Master3"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(c.form->windowTitle(), QString::fromUtf8(c.caption));
        c.form->FormActivate();
        EXPECT_TRUE(c.form->table(0)->active()) << c.table;
        EXPECT_EQ(c.form->table(0)->tableName(), QString::fromUtf8(c.table));
        // The second column's header must carry a caption.
        EXPECT_EQ(c.form->grid(0)->model()->headerData(1, Qt::Horizontal).toString().isEmpty(), false);
        // A true result means the form agreed to close, after which its table is no longer active.
        EXPECT_TRUE(c.form->FormClose());
        EXPECT_FALSE(c.form->table(0)->active());
    }
}

TEST_F(MasterForms, EnterStepsThroughCodeNameAndTheNextRow)
{
    Tkamoku form(m_dir.path());
    form.FormActivate();
    TLibXGrid *grid = form.DBGrid1;
    // Starts on row 0's code: one Enter moves to the name, the next to row 1's code. The table
    // cursor follows, so recNo, which counts from 1, becomes 2.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    form.DBGrid1KeyPress(grid);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    form.DBGrid1KeyPress(grid);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(form.table(0)->recNo(), 2);
    // Name column of the last row: back to its code, the table stays.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    form.DBGrid1KeyPress(grid);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    // 償却資産の種類 is the last column: Enter leaves it there.
    grid->setCurrentIndex(grid->model()->index(1, 3));
    // Here the key goes through the event path rather than the handler.
    pressEnter(grid);
    EXPECT_EQ(grid->currentIndex().column(), 3);
    form.FormClose();
}

TEST_F(MasterForms, ClosingPostsTypedRowsAndDropsUntouchedOnes)
{
    {
        TBumon form(m_dir.path());
        form.FormActivate();
        // The second page holds the location grid, and the navigator switches to that page's
        // table.
        form.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(form.DBNavigator1->dataset(), form.table(1));
        form.DBNavigator1->press(RecordNavigator::Button::Insert);
        auto *model = form.DBGrid2->datasetModel();
        // Code 3 and a name are typed into the inserted row, so closing posts it and the two
        // seeded locations become three.
        model->writeCell(model->currentRow(), 0, "3");
        model->writeCell(model->currentRow(), 1, "第三拠点");
        EXPECT_TRUE(form.FormClose());
    }
    EXPECT_EQ(open("kyoten")->recordCount(), 3);
    {
        TBumon form(m_dir.path());
        form.FormActivate();
        form.PageControl1->setCurrentIndex(1);
        // An inserted row left empty is dropped on close, so the count stays at 3.
        form.DBNavigator1->press(RecordNavigator::Button::Insert);
        EXPECT_TRUE(form.FormClose());
    }
    EXPECT_EQ(open("kyoten")->recordCount(), 3);
}

TEST_F(MasterForms, DuplicateCodeOnClosingKeepsTheFormOpen)
{
    Tukeire form(m_dir.path());
    form.show();
    // The row is added through a separate Table after the form is shown, so the form's table must
    // refresh to see it.
    add("Ukeire", {1, "既存"});
    form.table(0)->refresh();
    form.DBNavigator1->press(RecordNavigator::Button::Insert);
    auto *model = form.DBGrid1->datasetModel();
    // Code 1 already exists, so close is refused, the form stays visible and the engine's
    // duplicate-key message is shown.
    model->writeCell(model->currentRow(), 0, "1");
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_FALSE(m_dialogs.texts().isEmpty());
    EXPECT_TRUE(m_dialogs.texts().last().contains("Duplicate key")) << m_dialogs.texts().last().toStdString();
    // With code 2 instead, the close succeeds and the table holds both rows.
    model->writeCell(model->currentRow(), 0, "2");
    EXPECT_TRUE(form.close());
    EXPECT_EQ(open("Ukeire")->recordCount(), 2);
}

TEST_F(MasterForms, ChoosingALocationNameStoresItsCode)
{
    TBumon form(m_dir.path());
    form.FormActivate();
    auto *model = form.DBGrid1->datasetModel();
    // Column 3 shows the location name looked up from kyoten_ID 1.
    EXPECT_EQ(model->cellText(0, 3), QStringLiteral("本部"));
    // Choosing a name through the lookup column writes the matching code into column 2.
    EXPECT_TRUE(model->setData(model->index(0, 3), QStringLiteral("第二拠点")));
    EXPECT_EQ(model->cellText(0, 2), QStringLiteral("2"));
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(open("Bumon")->fieldByName("kyoten_ID").asInteger(), 2);
}

TEST_F(MasterForms, AnAccountsKindIsChosenFromItsDropDown)
{
    Tkamoku form(m_dir.path());
    form.FormActivate();
    auto *model = form.DBGrid1->datasetModel();
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("償却資産の種類"));
    EXPECT_EQ(model->lookupNames(3), (QStringList{"0 申告しない", "1 構築物", "2 機械及び装置", "3 船舶", "4 航空機",
                                                  "5 車両及び運搬具", "6 工具、器具及び備品"}));
    // The setData calls below are written as whole list items; column 3 shows the item's text.
    EXPECT_EQ(model->cellText(1, 3), QString()); // unset: the account's name decides
    EXPECT_TRUE(model->setData(model->index(1, 3), QStringLiteral("6 工具、器具及び備品")));
    EXPECT_TRUE(model->setData(model->index(0, 3), QStringLiteral("0 申告しない")));
    EXPECT_EQ(model->cellText(1, 3), QStringLiteral("6 工具、器具及び備品"));
    EXPECT_TRUE(form.FormClose());
    auto kamoku = open("kamoku");
    // In the order read back, the first row holds kind 0 and the next holds kind 6.
    EXPECT_EQ(kamoku->fieldByName("償却資産区分").asInteger(), 0);
    kamoku->next();
    EXPECT_EQ(kamoku->fieldByName("償却資産区分").asInteger(), 6);
}

// Departments and locations name their municipality; a code is taken only
// with its check digit, full-width digits as half-width.
TEST_F(MasterForms, AMunicipalityCodeIsCheckedBeforeItIsStored)
{
    TBumon form(m_dir.path());
    form.FormActivate();
    for (TLibXGrid *grid : {form.DBGrid1, form.DBGrid2}) {
        auto *model = grid->datasetModel();
        // In both grids the municipality name and code are the last two columns.
        const int name = model->columnCount() - 2;
        const int code = model->columnCount() - 1;
        EXPECT_EQ(model->headerData(name, Qt::Horizontal).toString(), QStringLiteral("市町村名"));
        EXPECT_EQ(model->headerData(code, Qt::Horizontal).toString(), QStringLiteral("市町村コード"));
        // The code is refused, nothing is written, and the message is shown as a dialog.
        EXPECT_FALSE(model->setData(model->index(0, code), QStringLiteral("131017")));
        EXPECT_EQ(m_dialogs.texts().value(m_dialogs.texts().size() - 1),
                  QStringLiteral("【市町村コード】「131017」は正しい市町村コードではありません（全国地方公共団体コード6桁）。"));
        EXPECT_TRUE(model->setData(model->index(0, name), QStringLiteral("千代田区")));
        // Full-width digits are accepted and read back as the half-width "131016".
        EXPECT_TRUE(model->setData(model->index(0, code), QStringLiteral("１３１０１６")));
        model->setCurrentRow(0);
        // Settles the edited row before the loop moves to the other grid.
        model->postOrCancel();
    }
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(open("Bumon")->fieldByName("BsityosonCD").asString(), QStringLiteral("131016"));
    EXPECT_EQ(open("kyoten")->fieldByName("sityosonCD").asString(), QStringLiteral("131016"));
    EXPECT_EQ(open("kyoten")->fieldByName("sityosonmei").asString(), QStringLiteral("千代田区"));
}

} // namespace
} // namespace qpn
