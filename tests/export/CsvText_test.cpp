/*
 * Checks the CSV text rules on their own, without tables or files. The cases cover quoting of grid
 * items and titles, quoting of whole-dataset items, and splitting import text into records that
 * keep their starting line numbers. They also cover the error for a quote that never closes,
 * decoding file bytes according to their mark, removing commas from import items, and the
 * separate, standard spreadsheet parser. Each test calls a free function and compares its string,
 * its record list or the thrown CsvError.
 */
#include "export/CsvError.h"
#include "export/CsvFile.h"
#include "export/CsvText.h"
#include "tests/support/SupportPrinters.h"

#include <gtest/gtest.h>

namespace qpn {
namespace {

// Grid items lose surrounding ASCII blanks, tabs and line breaks but keep full-width spaces; they
// are then quoted with inner quotes doubled, and an empty item becomes two quotes.
TEST(CsvText, GridItemTrimsAndDoublesQuotes)
{
    struct Case { const char *shown; const char *written; };
    const Case cases[] = {
        {"他社\"A\"製", "\"他社\"\"A\"\"製\""},
        {"  2,500,000 ", "\"2,500,000\""},
        {"\t机\r\n", "\"机\""},
        {"　全角空白　", "\"　全角空白　\""}, // a full-width space is content
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteGridItem(QString::fromUtf8(c.shown)), QString::fromUtf8(c.written)) << c.shown;
}

TEST(CsvText, TitlesAreTrimmedAndQuotedWithoutDoubling)
{
    // Unlike a grid item, a title is trimmed but its inner quote is left single.
    EXPECT_EQ(QuoteGridTitle(QStringLiteral(" 品\"名 ")), QStringLiteral("\"品\"名\""));
}

TEST(CsvText, WholeDatasetItemDoublesQuotesAndKeepsLineBreaks)
{
    // No trimming is done here: the CRLF stays inside the quotes, and a null string still gives an
    // empty quoted item.
    EXPECT_EQ(QuoteItem(QStringLiteral("a\"b\r\nc")), QStringLiteral("\"a\"\"b\r\nc\""));
    EXPECT_EQ(QuoteItem(QString()), QStringLiteral("\"\""));
}

// Import splitting is looser than standard CSV: an unquoted blank ends an item, blanks next to
// commas are dropped, and a quote opens a quoted item only at the item's start.
TEST(CsvText, ImportSplitsItems)
{
    struct Case { const char *name; const char *line; QStringList items; };
    const Case cases[] = {
        {"plain", "1,机,3", {"1", "机", "3"}},
        {"quoted comma stays", "\"5,678\",x", {"5,678", "x"}},
        {"blank splits unquoted", "1,ab cd,3", {"1", "ab", "cd", "3"}},
        {"blanks around separators", " 1 , 2 ,3", {"1", "2", "3"}},
        {"empty between commas", "1,,3", {"1", "", "3"}},
        {"trailing comma adds an empty item", "1,2,", {"1", "2", ""}},
        {"doubled quote", "\"他社\"\"A\"\"製\",2", {"他社\"A\"製", "2"}},
        {"quoted blanks stay", "\" a b \"", {" a b "}},
        {"empty quoted", "\"\",2", {"", "2"}},
        {"blank after closing quote starts a new item", "\"ab\" cd", {"ab", "cd"}},
        {"quote inside unquoted item is literal", "ab\"c,d", {"ab\"c", "d"}},
    };
    for (const auto &c : cases) {
        const auto records = ParseImportText(QString::fromUtf8(c.line));
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records.first().items, c.items) << c.name;
    }
}

TEST(CsvText, ImportRecordsFollowLinesAndQuotedLineBreaks)
{
    const auto records = ParseImportText(QStringLiteral("h1,h2\r\n1,\"memo\r\nline 2\"\r\n\r\n2,x\n3,y\r"));
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].items, (QStringList{"1", "memo\r\nline 2"}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_TRUE(records[2].items.isEmpty());
    EXPECT_EQ(records[3].line, 5);
    EXPECT_EQ(records[4].line, 6);
    EXPECT_EQ(records[4].items, (QStringList{"3", "y"}));
}

TEST(CsvText, ImportRefusesAQuoteThatNeverCloses)
{
    // Named by the line the quote opened on: the lines after it would
    // otherwise vanish into the item.
    struct Case { const char *name; const char *text; int line; };
    const Case cases[] = {
        {"open to the end", "h\r\n1,x\r\n2,\"memo\r\n3,y\r\n", 3},
        {"closed lines later, by the next line's quote", "h\r\n2,\"memo\r\n3,\"y\",z\r\n", 2},
        {"text straight after the closing quote", "\"ab\"cd", 1},
    };
    for (const auto &c : cases) {
        try {
            ParseImportText(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CsvError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("ＣＳＶファイルの%1行目で始まる項目の引用符（\"）が閉じられていません。")
                                           .arg(c.line))
                << c.name;
        }
    }
}

TEST(CsvText, CsvFileDecodesCp932Utf8AfterItsMarkAndRefusesUtf16)
{
    // Bytes with no mark are read as CP932, and after the UTF-8 mark the rest is read as UTF-8;
    // both must give the same text.
    EXPECT_EQ(CsvFile::decode(QByteArray("\x8A\xF7,1\r\n")), QStringLiteral("机,1\r\n"));
    EXPECT_EQ(CsvFile::decode(QByteArray("\xEF\xBB\xBF\xE6\x9C\xBA,1\r\n")), QStringLiteral("机,1\r\n"));
    const QString text = QStringLiteral("机,1\r\n");
    // The same text as raw UTF-16 code units, with its mark or without it, must be refused with a
    // CsvError.
    for (const QByteArray &utf16 : {QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
                                    QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)})
        EXPECT_THROW(CsvFile::decode(utf16), CsvError);
}

TEST(CsvText, CleanImportItemRemovesEveryComma)
{
    // Every comma is removed, not only those between digit groups.
    EXPECT_EQ(CleanImportItem(QStringLiteral("1,234,567")), QStringLiteral("1234567"));
}

TEST(CsvText, SpreadsheetParsingKeepsEmptyFieldsAndQuotedBreaks)
{
    // The spreadsheet parser follows standard CSV: a leading or trailing comma keeps an empty
    // field, doubled quotes become one, and quoted commas and CRLFs stay inside their field.
    const auto records = ParseSpreadsheetCsv(QStringLiteral(",\"a\"\"b\",\"1,2\"\r\n\"x\r\ny\",\r\n"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{"", "a\"b", "1,2"}));
    EXPECT_EQ(records[1], (QStringList{"x\r\ny", ""}));
}

} // namespace
} // namespace qpn
