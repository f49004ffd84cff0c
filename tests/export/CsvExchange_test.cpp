/*
 * Exercises the CSV exchange between the fixture's types table and files encoded in CP932. It
 * covers four paths: whole-dataset export with DatasetCsvExport, the overwrite question asked
 * through Dialogs, import back in through CsvImport with its key modes and rollback on a failing
 * line, and the grid-shaped export of GridCsvExport. The tests add rows with addRow before a table
 * is opened, then check one of two things: the file read back through readCsv, or dump(), which
 * gives one line per stored row. Expected files are written as Unicode strings and converted at
 * the edges by the two helpers of the fixture.
 */
#include "engine/Field.h"
#include "engine/Table.h"
#include "export/CsvError.h"
#include "export/CsvImport.h"
#include "export/DatasetCsvExport.h"
#include "export/GridCsvExport.h"
#include "lib/Cp932.h"
#include "lib/Dialogs.h"
#include "lib/ShownNotices.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/SupportPrinters.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Wraps a whole-yen amount as a Currency variant, the form the Price column takes in addRow.
QVariant yen(qint64 amount)
{
    return QVariant::fromValue(Currency::fromYen(amount));
}

// Wraps a calendar date as a variant for the Day column.
QVariant day(int y, int m, int d)
{
    return QVariant(QDate(y, m, d));
}

// A null variant for columns left empty; in the first test a null number is written as nothing,
// while a null date, flag or text becomes an empty quoted item.
const QVariant Null;

// Lets expected files be written and read as Unicode strings: writeCsv encodes with ToCp932 and
// readCsv decodes with FromCp932, both under the fixture's path().
class CsvExchange : public testing::TypesTableTest
{
protected:
    void writeCsv(const QString &name, const QString &text) { WriteBytes(path(name), ToCp932(text)); }
    QString readCsv(const QString &name) const { return FromCp932(ReadBytes(path(name))); }
};

TEST_F(CsvExchange, WholeTableExportWritesPlainTextWithLabels)
{
    // The quotes inside the name and the CRLF inside the memo check quote doubling and kept line
    // breaks in exported items.
    addRow({1, 3, 8.5, yen(2500000), day(2024, 4, 1), true, QStringLiteral("他社\"A\"製"), QStringLiteral("一行目\r\n二行目")});
    addRow({2, Null, Null, Null, Null, Null, Null, Null});
    auto table = openTable();
    // The display format and label are set to show which one export follows: Price is still
    // written as 2500000 without separators, but the Name header becomes the label.
    table->fieldByName("Price").setDisplayFormat("#,#");
    table->fieldByName("Name").setDisplayLabel("品名");
    // An empty layout exports every column; the returned count is the data rows, here 2, with the
    // header not counted.
    const int rows = DatasetCsvExport::write(*table, path("out.csv"), {});
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(table->active());
    // Numbers go out unquoted, while dates, booleans and texts are quoted even when null.
    EXPECT_EQ(readCsv("out.csv"),
              QStringLiteral("\"ID\",\"Qty\",\"Rate\",\"Price\",\"Day\",\"Flag\",\"品名\",\"Memo\"\r\n"
                             "1,3,8.5,2500000,\"2024/04/01\",\"True\",\"他社\"\"A\"\"製\",\"一行目\r\n二行目\"\r\n"
                             "2,,,,\"\",\"\",\"\",\"\"\r\n"));
}

TEST_F(CsvExchange, FixedLayoutAndEmptyDatasetGiveTheHeaderOnly)
{
    auto table = openTable();
    // Each layout pair names a field and its header; the empty header for ID falls back to the
    // field name, and with no rows only the header line is written.
    DatasetCsvExport::write(*table, path("out.csv"), {{"Name", "名称"}, {"ID", ""}});
    EXPECT_EQ(readCsv("out.csv"), QStringLiteral("\"名称\",\"ID\"\r\n"));
}

TEST_F(CsvExchange, TableExportAsksBeforeOverwriting)
{
    // Records each message text and answers it with the button the loop sets; the other dialog
    // calls decline or return nothing.
    struct ScriptedAnswer : Dialogs
    {
        DialogButton answer;
        QStringList asked;
        DialogButton message(DialogKind, const QString &text, const QList<DialogButton> &, const QString &) override
        {
            asked << text;
            return answer;
        }
        bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
        QString chooseFolder(const QString &, const QString &) override { return {}; }
        QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
        QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    };
    addRow({1});
    WriteBytes(path("out.csv"), "old");
    // No and Cancel must both keep the old file and only Yes overwrites; the question is asked
    // exactly once in each pass.
    for (const DialogButton answer : {DialogButton::No, DialogButton::Cancel, DialogButton::Yes}) {
        ScriptedAnswer dialogs;
        dialogs.answer = answer;
        // For this pass of the loop, ScopedDialogs puts the scripted dialogs in place for the
        // export to use.
        ScopedDialogs scope(dialogs);
        auto table = openTable();
        ShownNotices notices;
        const bool written = DatasetCsvExport::writeTable(*table, path("out.csv"), notices);
        EXPECT_EQ(dialogs.asked, QStringList{"同名のファイルがあります。上書をしてもよいですか？"});
        EXPECT_EQ(written, answer == DialogButton::Yes);
        // The file still holds its old bytes exactly when the answer was not Yes.
        EXPECT_EQ(ReadBytes(path("out.csv")) == "old", answer != DialogButton::Yes);
    }
}

TEST_F(CsvExchange, RoundTripKeepsEveryTypeAndAwkwardText)
{
    // Awkward text (circled and enclosed characters, a comma, quotes and a CRLF) that must all
    // survive export and import.
    addRow({1, 3, 8.5, yen(2500000), day(2024, 4, 1), true, QStringLiteral("①㈱ 机, \"特\""),
            QStringLiteral("メモ,\"引用\"\r\n改行 あり")});
    // Negative numbers, a Currency built with fromUnits, a false flag, half-width kana and a
    // full-width space cover the remaining edges.
    addRow({2, -7, 0.125, QVariant::fromValue(Currency::fromUnits(-12345)), day(1999, 12, 31), false,
            QStringLiteral("ｶﾅ　全角空白"), Null});
    addRow({3, Null, Null, Null, Null, Null, Null, Null});
    const QStringList before = dump();
    {
        // The inner scope ends this table before the import opens another on the same store.
        auto table = openTable();
        DatasetCsvExport::write(*table, path("round.csv"));
    }
    auto table = openTable();
    // The table is emptied and closed before the import; with EmptyFirst all three data lines are
    // appended, and the header line written by export is not counted.
    table->emptyTable();
    table->close();
    const auto result = CsvImport::run(path("round.csv"), *table, CsvImport::KeyMode::EmptyFirst);
    EXPECT_EQ(result.appended, 3);
    EXPECT_EQ(dump(), before);
}

TEST_F(CsvExchange, ImportKeyModesUpdateOrAppend)
{
    addRow({1, 1, Null, yen(100), Null, Null, QStringLiteral("古い"), QStringLiteral("残す")});
    // The first line is not imported even though it does not look like a title; only the two lines
    // after it count.
    writeCsv("in.csv", QStringLiteral("これは見出しではない,9,9\r\n"
                                      "1,2,0.5,\"5,678\",\"2024/04/01\",True,新しい\r\n"
                                      "5,1,0,10,,,分割 された,memo\r\n"));
    auto table = openTable();
    // FirstItem treats the first item as the key, so ID 1, which exists, is updated and ID 5,
    // which does not, is appended.
    const auto result = CsvImport::run(path("in.csv"), *table, CsvImport::KeyMode::FirstItem);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(dump(), (QStringList{
                          // Items the line lacks leave the memo alone.
                          "1|2|0.5|5678|2024/04/01|True|新しい|残す",
                          // A blank outside quotes splits the item and shifts the memo out.
                          "5|1|0|10|<null>|<null>|分割|された",
                      }));
}

TEST_F(CsvExchange, ImportOfAMissingFileDoesNothing)
{
    addRow({1});
    auto table = openTable();
    const auto result = CsvImport::run(path("none.csv"), *table, CsvImport::KeyMode::EmptyFirst);
    EXPECT_EQ(result.appended, 0);
    EXPECT_EQ(dump().size(), 1);
}

TEST_F(CsvExchange, FailingLineRollsTheWholeImportBack)
{
    struct Case { const char *name; CsvImport::KeyMode mode; const char *csv; const char *where; };
    const Case cases[] = {
        {"duplicate key", CsvImport::KeyMode::EmptyFirst, "h\r\n7,1\r\n8,1\r\n7,2\r\n", "4行目、1列目（ID）"},
        {"no number", CsvImport::KeyMode::FirstItem, "h\r\n7,1\r\n8,x\r\n", "3行目、2列目（Qty）"},
        {"too long", CsvImport::KeyMode::FirstItem, "h\r\n7,1\r\n8,1,,,,,ああああああああああああああああああああああ\r\n", "3行目、7列目（Name）"},
        {"line break inside a quoted item counts", CsvImport::KeyMode::FirstItem, "h\r\n7,1,,,,,\"a\r\nb\"\r\n8,y\r\n", "4行目、2列目（Qty）"},
    };
    for (const auto &c : cases) {
        // Each pass starts from one row, and the end of the pass empties the table again, so every
        // case compares against the same single row.
        addRow({1, 1, Null, yen(100)});
        const QStringList before = dump();
        writeCsv("bad.csv", QString::fromUtf8(c.csv));
        auto table = openTable();
        try {
            CsvImport::run(path("bad.csv"), *table, c.mode);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CsvError &error) {
            // Only the location part of the message is checked, not its whole wording.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.where))) << c.name << ": "
                                                                              << error.message().toStdString();
        }
        table.reset();
        EXPECT_EQ(dump(), before) << c.name;
        // Clears the rows so that the next case's addRow starts again from one row.
        openTable()->emptyTable();
    }
}

// Builds grid columns whose text comes from each field's displayText, so the export writes what a
// grid would show; a first width of 0 makes that column hidden.
class GridCsv : public CsvExchange
{
protected:
    QList<GridCsvColumn> columns(engine::Table &table, int firstWidth = 64)
    {
        // The inner lambda reads the field only when the export asks, so it gives the current
        // row's text at that moment.
        auto text = [&table](const char *name) { return [&table, name] { return table.fieldByName(name).displayText(); }; };
        // The blanks around the second title check that titles are trimmed.
        return {{"登録番号", firstWidth, text("ID")}, {" 品名 ", 64, text("Name")}, {"価格", 64, text("Price")}};
    }
};

TEST_F(GridCsv, ShownTextIsQuotedAndAHiddenFirstColumnLeavesItsSeparator)
{
    // The blanks around the name check that shown items are trimmed before quoting.
    addRow({1, Null, Null, yen(2500000), Null, Null, QStringLiteral(" 他社\"A\"製 ")});
    addRow({2, Null, Null, yen(0), Null, Null, QStringLiteral("机")});
    auto table = openTable();
    table->fieldByName("Price").setDisplayFormat("#,#");
    // Moving to the second row first shows that the export starts from the first row and ends with
    // recNo at 1.
    table->next();
    // With titles requested, the count is the lines written, title included: 1 title plus 2 rows
    // gives 3.
    auto result = GridCsvExport::run(*table, columns(*table), true, path("grid.csv"));
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(readCsv("grid.csv"), QStringLiteral("\"登録番号\",\"品名\",\"価格\"\r\n"
                                                  "\"1\",\"他社\"\"A\"\"製\",\"2,500,000\"\r\n"
                                                  "\"2\",\"机\",\"\"\r\n"));
    // With the first column hidden and no titles, each line starts with its separator and the
    // count is the data rows only.
    result = GridCsvExport::run(*table, columns(*table, 0), false, path("grid.csv"));
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(readCsv("grid.csv"), QStringLiteral(",\"他社\"\"A\"\"製\",\"2,500,000\"\r\n,\"机\",\"\"\r\n"));
}

TEST_F(GridCsv, EmptyClosedUnwritableCancelledAndUnencodable)
{
    auto table = openTable();
    // An open but empty table still gives the title line, so the count is 1.
    auto result = GridCsvExport::run(*table, columns(*table), true, path("grid.csv"));
    EXPECT_EQ(result.count, 1); // the titles alone
    EXPECT_EQ(readCsv("grid.csv"), QStringLiteral("\"登録番号\",\"品名\",\"価格\"\r\n"));

    // A path inside a folder that does not exist fails with CannotCreate and a count of 0.
    result = GridCsvExport::run(*table, columns(*table), true, path("no/such/folder/grid.csv"));
    EXPECT_EQ(result.failure, GridCsvResult::Failure::CannotCreate);
    EXPECT_EQ(result.count, 0);

    // A closed table is reported as NoData before any file is touched.
    table->close();
    result = GridCsvExport::run(*table, columns(*table), true, path("grid.csv"));
    EXPECT_EQ(result.failure, GridCsvResult::Failure::NoData);
    EXPECT_EQ(result.count, 0);

    // Rows are added while the table is closed and then seen once it is reopened.
    for (int id = 1; id <= 5; ++id)
        addRow({id});
    table->open();
    // The callback receives the rows done so far and returns false once two are done; the count
    // then comes back negative, and its size is the lines written before stopping.
    result = GridCsvExport::run(*table, columns(*table), true, path("grid.csv"),
                                [](int done, int) { return done < 2; });
    EXPECT_EQ(result.count, -3); // title and two rows, still written
    EXPECT_EQ(readCsv("grid.csv").count(QStringLiteral("\r\n")), 3);

    QList<GridCsvColumn> emoji{{"品名", 64, [] { return QStringLiteral("机😀"); }}};
    result = GridCsvExport::run(*table, emoji, true, path("grid.csv"));
    EXPECT_EQ(result.failure, GridCsvResult::Failure::Error);
    EXPECT_LE(result.count, 0);
    EXPECT_TRUE(result.detail.contains(QStringLiteral("2行目の「品名」"))) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.contains(QStringLiteral("😀")));
}

} // namespace
} // namespace qpn
