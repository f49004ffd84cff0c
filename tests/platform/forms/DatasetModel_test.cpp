/*
 * Tests DatasetModel, a table model over an engine::Table, and also RecordNavigator and
 * LookupComboBox. The fixture creates Bumon (ID, name, location code, price) and kyoten (code,
 * name) in a temporary database. It opens both, adds two rows to each and moves Bumon to its first
 * row. Writing through the model edits the current record. Moving to another row posts the edit. A
 * duplicate key throws and keeps the record in its editing state. A lookup column shows the kyoten
 * name for a code and stores the code when a name is written. Calling open() again reads only what
 * was actually posted.
 */
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "platform/forms/DatasetModel.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/RecordNavigator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SupportPrinters.h"

#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qpn {
namespace {

using engine::FieldType;

// Departments with a location code, and the locations.
class DatasetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        create("Bumon", {{"ID", FieldType::SmallInt}, {"Bumon", FieldType::Char, 40}, {"kyoten_ID", FieldType::SmallInt},
                         {"Price", FieldType::Money}},
               "ID");
        create("kyoten", {{"kyotenID", FieldType::SmallInt}, {"kyotenmei", FieldType::Char, 40}}, "kyotenID");
        m_bumon = open("Bumon");
        m_kyoten = open("kyoten");
        add(*m_kyoten, {1, "本部"});
        add(*m_kyoten, {2, "第二拠点"});
        // Only department 1 gets a price. Department 2's location code 9 has no kyoten row, which
        // the lookup tests rely on.
        add(*m_bumon, {1, "総務", 1, QVariant::fromValue(Currency::fromYen(2500000))});
        add(*m_bumon, {2, "営業", 9});
        m_bumon->first();
    }

    void create(const QString &name, const QList<engine::ColumnDef> &columns, const QString &key)
    {
        // Uses a separate Table just to write the schema; the fixture's tables are opened
        // afterwards by open().
        engine::Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(name);
        engine::TableSchema schema;
        schema.name = name;
        schema.columns = columns;
        schema.primaryKey = {key};
        table.createTable(schema);
    }
    std::unique_ptr<engine::Table> open(const QString &name)
    {
        auto table = std::make_unique<engine::Table>();
        table->setDatabaseName(m_dir.path());
        table->setTableName(name);
        table->open();
        return table;
    }
    // Values go to fields by position, so their order must follow the column definitions. Fields
    // past the end of the list are left as append() made them.
    static void add(engine::Table &table, const QVariantList &values)
    {
        table.append();
        for (int i = 0; i < values.size(); ++i)
            table.field(i).setValue(values[i]);
        table.post();
    }
    // The fourth column reads kyoten_ID again but as a lookup into kyoten. The Price column has an
    // empty title and true as its third member. The tests expect its header to come from the
    // field's display label and its cells not to be editable.
    QList<DatasetModel::Column> columns()
    {
        DatasetModel::Column location{"kyoten_ID", "拠点名"};
        location.lookupDataset = m_kyoten.get();
        location.lookupKeyField = "kyotenID";
        location.lookupResultField = "kyotenmei";
        return {{"ID", "部門コード"}, {"Bumon", "部門名"}, {"kyoten_ID", "拠点コード"}, location, {"Price", "", true}};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<engine::Table> m_bumon;
    std::unique_ptr<engine::Table> m_kyoten;
};

TEST_F(DatasetModelTest, ShowsTitlesFormatsAndLookedUpNames)
{
    // "#,#" gives the grouped display text 2,500,000, while EditRole below still gives the plain
    // digits.
    m_bumon->fieldByName("Price").setDisplayFormat("#,#");
    m_bumon->fieldByName("Price").setDisplayLabel("価格");
    DatasetModel model(*m_bumon);
    model.setColumns(columns());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("部門コード"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("価格"));
    EXPECT_EQ(model.cellText(0, 4), QStringLiteral("2,500,000"));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString(), QStringLiteral("2500000"));
    EXPECT_EQ(model.cellText(0, 3), QStringLiteral("本部"));
    // Both an unmatched lookup code and a field never given a value show as an empty string.
    EXPECT_EQ(model.cellText(1, 3), QString()); // code 9 has no location
    EXPECT_EQ(model.cellText(1, 4), QString());
    EXPECT_FALSE(model.flags(model.index(0, 4)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(DatasetModelTest, EditIsPostedWhenTheRowIsLeft)
{
    DatasetModel model(*m_bumon);
    model.setColumns(columns());
    // setData puts Bumon into Edit but doesn't post; the new name is visible in the model only.
    EXPECT_TRUE(model.setData(model.index(0, 1), "総務課"));
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Edit);
    EXPECT_EQ(model.cellText(0, 1), QStringLiteral("総務課"));
    // Choosing a location name stores its code.
    EXPECT_TRUE(model.setData(model.index(0, 3), "第二拠点"));
    // Leaving the row posts the pending edit, so a freshly opened table sees both changes.
    model.setCurrentRow(1);
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Browse);
    EXPECT_EQ(model.currentRow(), 1);
    auto fresh = open("Bumon");
    EXPECT_EQ(fresh->fieldByName("Bumon").asString(), QStringLiteral("総務課"));
    EXPECT_EQ(fresh->fieldByName("kyoten_ID").asInteger(), 2);
}

TEST_F(DatasetModelTest, DuplicateCodeKeepsTheRowInEditing)
{
    DatasetModel model(*m_bumon);
    model.setColumns(columns());
    // A row inserted on the table itself appears in the model as row 2 and becomes current.
    m_bumon->insert();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.currentRow(), 2);
    model.writeCell(2, 0, "1");
    // Moving away tries to post ID 1, which already exists, so EngineError is thrown. The record
    // stays in Insert so the code can be corrected and posted.
    EXPECT_THROW(model.setCurrentRow(0), engine::EngineError);
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Insert);
    model.writeCell(2, 0, "3");
    model.setCurrentRow(0);
    EXPECT_EQ(open("Bumon")->recordCount(), 3);
}

TEST_F(DatasetModelTest, PostOrCancelKeepsTypedRowsAndDropsUntouchedOnes)
{
    DatasetModel model(*m_bumon);
    model.setColumns(columns());
    m_bumon->insert();
    // An untouched inserted row is cancelled, while one with a typed value is posted.
    model.postOrCancel();
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Browse);
    EXPECT_EQ(open("Bumon")->recordCount(), 2);
    m_bumon->insert();
    model.writeCell(model.currentRow(), 0, "5");
    model.postOrCancel();
    EXPECT_EQ(open("Bumon")->recordCount(), 3);
}

TEST_F(DatasetModelTest, NavigatorAsksBeforeDeletingAndFollowsTheState)
{
    ScriptedDialogs dialogs;
    RecordNavigator navigator;
    navigator.setDataset(m_bumon.get());
    // At the first record Prior is disabled, and Post is disabled while browsing.
    EXPECT_FALSE(navigator.button(RecordNavigator::Button::Prior)->isEnabled());
    EXPECT_TRUE(navigator.button(RecordNavigator::Button::Next)->isEnabled());
    EXPECT_FALSE(navigator.button(RecordNavigator::Button::Post)->isEnabled());
    EXPECT_EQ(navigator.button(RecordNavigator::Button::Delete)->toolTip(), QStringLiteral("レコードの削除"));

    // The first Delete gets Cancel, so press() returns false and both rows stay. The second gets
    // Ok and deletes the current row. Both times the same confirmation text is shown.
    dialogs.answer(DialogButton::Cancel);
    EXPECT_FALSE(navigator.press(RecordNavigator::Button::Delete));
    EXPECT_EQ(m_bumon->recordCount(), 2);
    dialogs.answer(DialogButton::Ok);
    EXPECT_TRUE(navigator.press(RecordNavigator::Button::Delete));
    EXPECT_EQ(m_bumon->recordCount(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList(2, "レコードを削除してもよいですか？"));

    navigator.press(RecordNavigator::Button::Insert);
    EXPECT_TRUE(navigator.button(RecordNavigator::Button::Post)->isEnabled());
    EXPECT_FALSE(navigator.button(RecordNavigator::Button::Insert)->isEnabled());
    // Giving the inserted record the remaining row's ID makes Post fail. press() returns false, an
    // error message is shown and the record stays in Insert until Cancel.
    m_bumon->fieldByName("ID").setAsInteger(2); // the remaining row's code
    EXPECT_FALSE(navigator.press(RecordNavigator::Button::Post));
    EXPECT_EQ(dialogs.messages().last().kind, DialogKind::Error);
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Insert);
    navigator.press(RecordNavigator::Button::Cancel);
    EXPECT_EQ(m_bumon->state(), engine::DatasetState::Browse);
}

TEST_F(DatasetModelTest, LookupComboShowsNamesForCodes)
{
    LookupComboBox combo;
    combo.setList(m_kyoten.get(), "kyotenID", "kyotenmei");
    ASSERT_EQ(combo.count(), 2);
    combo.setCode(2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("第二拠点"));
    EXPECT_EQ(combo.code().toInt(), 2);
    // A code missing from the list leaves no text and makes code() return an invalid value.
    combo.setCode(9);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_FALSE(combo.code().isValid());
}

} // namespace
} // namespace qpn
