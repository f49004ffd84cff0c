/*
 * Tests the TLibXGrid grid bound to a two-row table. The checks cover its CSV work file, the
 * workbook it makes beside that file, the messages recorded by scripted dialogs, and how choosing
 * a grid row moves the dataset. SetUp fills and opens the table, sets the Price display format,
 * binds three columns with their titles and points the export at a work file in the test folder.
 * Each test then calls CopyCsvFile or CopyExcel, or edits through the model, and checks the file,
 * the dialog texts or the table.
 */
#include "engine/Table.h"
#include "export/forms/TLibXGrid.h"
#include "lib/Cp932.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/SupportPrinters.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qpn {
namespace {

class TLibXGridTest : public testing::TypesTableTest
{
protected:
    void SetUp() override
    {
        TypesTableTest::SetUp();
        addRow({1, 2, 8.5, QVariant::fromValue(Currency::fromYen(2500000)), QDate(2024, 4, 1), Null, QStringLiteral("机")});
        addRow({2, 1, Null, Null, Null, Null, QStringLiteral("他社\"A\"製")});
        m_table = openTable();
        m_table->fieldByName("Price").setDisplayFormat("#,#");
        // The title ending in a period is the one whose cells stay text in the workbook, as the
        // CopyExcel test checks.
        m_grid.setDataset(*m_table, {{"ID", "登録番号"}, {"Name", "品名"}, {"Price", "取得価格."}});
        m_grid.settings().ExportFileName = path("TMP$$$.CSV");
    }
    QString workFile() const { return FromCp932(testing::ReadBytes(path("TMP$$$.CSV"))); }

    const QVariant Null;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<engine::Table> m_table;
    TLibXGrid m_grid;
};

TEST_F(TLibXGridTest, CopyCsvFileWritesWhatTheGridShows)
{
    // A hidden first column still writes its separator; the count is the title plus two rows.
    m_grid.setColumnHidden(0, true);
    EXPECT_EQ(m_grid.CopyCsvFile(), 3);
    EXPECT_EQ(workFile(), QStringLiteral(",\"品名\",\"取得価格.\"\r\n,\"机\",\"2,500,000\"\r\n,\"他社\"\"A\"\"製\",\"\"\r\n"));
    // A successful export shows no message.
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
}

TEST_F(TLibXGridTest, ClosedDatasetHasNothingToExport)
{
    m_table->close();
    EXPECT_EQ(m_grid.CopyCsvFile(), 0);
    EXPECT_EQ(m_dialogs.texts(), QStringList{"出力するデータがありません。"});
    // With ExportMessages off, the second refusal shows nothing, so only the first message stays
    // recorded.
    m_grid.settings().ExportMessages = false;
    EXPECT_FALSE(m_grid.CopyExcel());
    EXPECT_EQ(m_dialogs.texts().size(), 1);
}

TEST_F(TLibXGridTest, CopyExcelWritesTheWorkbookBesideTheWorkFileAndOpensIt)
{
    QString opened;
    // The opener receives the workbook path instead of launching a program; the workbook takes the
    // work file's name with an .xlsx extension.
    m_grid.setOpener([&opened](const QString &file) { opened = file; return true; });
    EXPECT_TRUE(m_grid.CopyExcel());
    EXPECT_EQ(opened, path("TMP$$$.xlsx"));
    const QString sheet = testing::ReadZipPart(opened, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<t>2,500,000</t>")) << sheet.toStdString(); // a "." title keeps text
}

TEST_F(TLibXGridTest, WithoutASpreadsheetProgramItSaysSoAndNamesTheWorkbook)
{
    m_grid.setOpener([](const QString &) { return false; });
    EXPECT_FALSE(m_grid.CopyExcel());
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_EQ(m_dialogs.texts().first(),
              QStringLiteral("Ｍｉｃｒｏｓｏｆｔ Ｅｘｃｅｌ が見つかりません。\r\n\r\nインストール後、再起動して下さい。\r\n")
                  + path("TMP$$$.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(path("TMP$$$.xlsx")));
}

TEST_F(TLibXGridTest, SelectingARowMovesTheDatasetAndPostsTheEdit)
{
    // Editing row 0 and then choosing row 1 must post the edit and leave the table browsing at
    // record 2; moving the table back to its first record moves the grid's current row too.
    EXPECT_TRUE(m_grid.model()->setData(m_grid.model()->index(0, 1), "椅子"));
    m_grid.setCurrentIndex(m_grid.model()->index(1, 1));
    EXPECT_EQ(m_table->recNo(), 2);
    EXPECT_EQ(m_table->state(), engine::DatasetState::Browse);
    EXPECT_EQ(dump().first(), QStringLiteral("1|2|8.5|2500000|2024/04/01|<null>|椅子|<null>"));
    m_table->first();
    EXPECT_EQ(m_grid.currentIndex().row(), 0);
}

} // namespace
} // namespace qpn
