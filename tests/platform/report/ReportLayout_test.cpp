/*
 * Lays out a small hand-made template over small tables with ReportLayout::run and checks where
 * boxes land, as (page, top in mm) pairs found by exact text. The template has a page header, one
 * group on "dept" with a footer summing "amount", a stretching name row, a summary and a numbered
 * page footer. The tests cover page breaks under a repeated header, page numbers, group sums, new
 * pages per group, rows growing with wrapped text, bands moving whole to the next page, hidden
 * bands, cancellation, per-row height rules and bands in columns. The same ReportFonts serves both
 * layout and width checks. A last test checks the mapping of design fonts to installed IPA fonts.
 */
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportLayout.h"

#include <gtest/gtest.h>

namespace qpn::report {
namespace {

// A small page (100 × 70 mm, margins 10) so a few rows fill it: page header
// 10 mm, rows 5 mm, footers 5 mm, page footer 5 mm; 35 mm of body per page.
ReportCell cell(double x, double width, CellSource source, const QString &text, double height = 5)
{
    // Every cell gets a full frame, a 9-point font and, unless told otherwise, a height of 5 mm. x
    // is measured from the left margin: in the column test, x 0 lands at 10 mm.
    ReportCell c;
    c.x = x;
    c.width = width;
    c.height = height;
    c.source = source;
    c.text = text;
    c.frame = FrameAll;
    c.font.size = 9;
    return c;
}

ReportTemplate smallTemplate(bool startNewPage = false)
{
    ReportTemplate t;
    t.page = {100, 70, false, 10, 10, 10, 10};
    ReportBand header{QStringLiteral("PageHeader1"), 10, {}};
    header.cells.push_back(cell(0, 40, CellSource::Literal, QStringLiteral("見出し"), 10));
    header.cells.push_back(cell(40, 40, CellSource::Field, QStringLiteral("dept"), 10));
    t.pageHeader.push_back(header);

    ReportGroup group;
    group.field = QStringLiteral("dept");
    // The group header gets a name but no cells or height, and the tests expect the first row
    // right under the page header at 20 mm.
    group.header.name = QStringLiteral("GroupHeader1");
    group.footer = ReportBand{QStringLiteral("GroupFooter1"), 5, {}};
    group.footer.cells.push_back(cell(0, 40, CellSource::Field, QStringLiteral("dept")));
    group.footer.cells.push_back(cell(40, 40, CellSource::Sum, QStringLiteral("amount")));
    group.startNewPage = startNewPage;
    t.groups.push_back(group);

    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    row.cells.push_back(cell(0, 40, CellSource::Field, QStringLiteral("name")));
    // A stretching cell may wrap onto more lines and grow its row; see the growth tests.
    row.cells.back().stretch = true;
    row.cells.push_back(cell(40, 40, CellSource::Field, QStringLiteral("amount")));
    row.cells.back().align = HAlign::Right;
    t.masterData.push_back(row);

    ReportBand summary{QStringLiteral("ReportSummary1"), 5, {}};
    summary.cells.push_back(cell(0, 40, CellSource::Literal, QStringLiteral("総　　合　　計")));
    summary.cells.push_back(cell(40, 40, CellSource::Sum, QStringLiteral("amount")));
    t.reportSummary.push_back(summary);

    ReportBand footer{QStringLiteral("PageFooter1"), 5, {}};
    // The markers are filled in per page, e.g. "1 / 2". The total is only known once every page
    // has been laid out.
    footer.cells.push_back(cell(0, 80, CellSource::Literal, QStringLiteral("[PAGE#] / [TOTALPAGES#]")));
    footer.cells.back().frame = FrameNone;
    t.pageFooter.push_back(footer);
    return t;
}

struct Row
{
    const char *dept;
    const char *name;
    qint64 yen;
};

ReportTable table(std::initializer_list<Row> rows)
{
    // Three columns: dept, name, and amount with the format "#,#", under which 1234 prints as
    // "1,234".
    ReportTable t({{QStringLiteral("dept"), {}}, {QStringLiteral("name"), {}}, {QStringLiteral("amount"), QStringLiteral("#,#")}});
    for (const Row &row : rows) {
        const Currency amount = Currency::fromYen(row.yen);
        // The dept cell carries its text twice. The amount cell carries a Currency and a true
        // flag, and a zero amount gets empty text.
        t.appendRow({{QString::fromUtf8(row.dept), QString::fromUtf8(row.dept), {}, false},
                     {QString::fromUtf8(row.name), {}, {}, false},
                     {row.yen == 0 ? QString() : QString::number(row.yen), {}, amount, true}});
    }
    return t;
}

// Every box holding exactly the text, as (page, y) pairs.
std::vector<std::pair<int, double>> find(const ReportDocument &document, const QString &text)
{
    // Pages are reported from 1, not 0.
    std::vector<std::pair<int, double>> found;
    for (int page = 0; page < document.pageCount(); ++page)
        for (const ReportBox &box : document.page(page).boxes)
            if (box.text == text)
                found.push_back({page + 1, box.rect.y()});
    return found;
}

class ReportLayoutTest : public ::testing::Test
{
protected:
    // One ReportFonts instance serves the layout and the width checks in the growth test, so both
    // measure text alike.
    ReportDocument lay(const ReportTemplate &t, const ReportTable &rows) { return ReportLayout::run(t, rows, m_fonts); }
    ReportFonts m_fonts;
};

TEST_F(ReportLayoutTest, RowsBreakOntoNewPagesUnderARepeatedHeader)
{
    // 35 mm of body per page: seven rows on the first, the rest on the second.
    const auto doc = lay(smallTemplate(), table({{"A", "r1", 1}, {"A", "r2", 2}, {"A", "r3", 3}, {"A", "r4", 4},
                                                 {"A", "r5", 5}, {"A", "r6", 6}, {"A", "r7", 7}, {"A", "r8", 8}}));
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(find(doc, QStringLiteral("見出し")), (std::vector<std::pair<int, double>>{{1, 10}, {2, 10}}));
    EXPECT_EQ(find(doc, QStringLiteral("r1")), (std::vector<std::pair<int, double>>{{1, 20}}));
    EXPECT_EQ(find(doc, QStringLiteral("r7")), (std::vector<std::pair<int, double>>{{1, 50}}));
    EXPECT_EQ(find(doc, QStringLiteral("r8")), (std::vector<std::pair<int, double>>{{2, 20}}));
    // The page footer sits above the bottom margin with its numbers filled in.
    EXPECT_EQ(find(doc, QStringLiteral("1 / 2")), (std::vector<std::pair<int, double>>{{1, 55}}));
    EXPECT_EQ(find(doc, QStringLiteral("2 / 2")), (std::vector<std::pair<int, double>>{{2, 55}}));
    // The group footer and the summary follow the last row.
    EXPECT_EQ(find(doc, QStringLiteral("36")), (std::vector<std::pair<int, double>>{{2, 25}, {2, 30}}));
}

TEST_F(ReportLayoutTest, GroupFootersSumTheirGroupAndZeroSumsPrintBlank)
{
    // a1 and a2 sit at 20 and 25, footer A at 30 sums to 1,234, b1 at 35 and footer B at 40, and
    // the summary at 45 again totals 1,234.
    const auto doc = lay(smallTemplate(), table({{"A", "a1", 1200}, {"A", "a2", 34}, {"B", "b1", 0}}));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(find(doc, QStringLiteral("1,234")), (std::vector<std::pair<int, double>>{{1, 30}, {1, 45}}));
    // Group B sums to zero: its footer prints the code and a blank amount cell.
    const ReportPage &page = doc.page(0);
    const auto footerB = std::find_if(page.boxes.begin(), page.boxes.end(), [](const ReportBox &box) {
        return box.text == QLatin1String("B") && box.rect.y() > 30;
    });
    ASSERT_NE(footerB, page.boxes.end());
    // A footer's boxes follow its cell order, so the amount box comes right after the dept box.
    const ReportBox &sumB = *(footerB + 1);
    EXPECT_EQ(sumB.rect.y(), footerB->rect.y());
    EXPECT_TRUE(sumB.text.isEmpty());
    // A blank zero sum is not flagged as a number.
    EXPECT_FALSE(sumB.isNumber);
}

TEST_F(ReportLayoutTest, StartNewPagePutsEachGroupAfterTheFirstOnItsOwnPage)
{
    const auto rows = table({{"A", "a1", 1}, {"B", "b1", 2}, {"C", "c1", 3}});
    // Without new pages, three groups of row plus footer fill 20 to 50 and the summary 50 to 55,
    // which fits one page exactly.
    const auto continuing = lay(smallTemplate(false), rows);
    EXPECT_EQ(continuing.pageCount(), 1);
    const auto paged = lay(smallTemplate(true), rows);
    ASSERT_EQ(paged.pageCount(), 3);
    EXPECT_EQ(find(paged, QStringLiteral("b1")), (std::vector<std::pair<int, double>>{{2, 20}}));
    // The page header reads the row that opens the page.
    EXPECT_EQ(find(paged, QStringLiteral("C")).front().first, 3);
    EXPECT_EQ(find(paged, QStringLiteral("C")).front().second, 10);
    // "%2.0n" pads to two places.
    EXPECT_EQ(find(paged, QStringLiteral(" 6")), (std::vector<std::pair<int, double>>{{3, 30}}));
}

TEST_F(ReportLayoutTest, ARowGrowsToItsTallestCellAndItsNeighboursGrowWithIt)
{
    // Forty-eight characters at 9 pt are far wider than the 40 mm cell, so the name wraps onto
    // several lines.
    const QString longName = QStringLiteral("長い品名").repeated(12);
    const auto doc = lay(smallTemplate(), table({{"A", "", 1}, {"A", "x", 2}}));
    const auto grown = lay(smallTemplate(), table({{"A", longName.toUtf8().constData(), 1}, {"A", "x", 2}}));
    const ReportPage &page = grown.page(0);
    const auto name = std::find_if(page.boxes.begin(), page.boxes.end(),
                                   [&](const ReportBox &box) { return box.text == longName; });
    ASSERT_NE(name, page.boxes.end());
    EXPECT_GT(name->lines.size(), 2);
    EXPECT_GT(name->rect.height(), 10.0);
    // The amount box follows the name box in cell order and must take its grown height.
    const ReportBox &amount = *(name + 1);
    EXPECT_EQ(amount.text, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(amount.rect.height(), name->rect.height());
    // The next row starts below the grown one.
    EXPECT_EQ(find(grown, QStringLiteral("x")).front().second, 20 + name->rect.height());
    EXPECT_EQ(find(doc, QStringLiteral("x")).front().second, 25);
    for (const QString &line : name->lines)
        EXPECT_LE(m_fonts.textWidth(name->font, line), 40 - 2 * CellPaddingXMm + 0.01);
}

TEST_F(ReportLayoutTest, ABandThatDoesNotFitMovesWholeToTheNextPage)
{
    // Six rows leave 5 mm; a row grown past 5 mm does not fit there.
    const QString tall = QStringLiteral("長い品名").repeated(4);
    const auto doc = lay(smallTemplate(), table({{"A", "r1", 1}, {"A", "r2", 1}, {"A", "r3", 1}, {"A", "r4", 1},
                                                 {"A", "r5", 1}, {"A", "r6", 1},
                                                 {"A", tall.toUtf8().constData(), 1}}));
    ASSERT_EQ(doc.pageCount(), 2);
    // The 16-character name wraps to more than one 5 mm line, so the row does not fit in the last
    // 5 mm (50 to 55). It moves whole to page 2, at 20.
    EXPECT_EQ(find(doc, tall), (std::vector<std::pair<int, double>>{{2, 20}}));
}

TEST_F(ReportLayoutTest, AnEmptyTablePrintsHeadingsAndABlankSummary)
{
    // Even with startNewPage set, an empty table gives one page. The summary sits right under the
    // header at 20 with a blank amount, and the footer reads "1 / 1".
    const auto doc = lay(smallTemplate(true), table({}));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(find(doc, QStringLiteral("見出し")).size(), 1u);
    EXPECT_EQ(find(doc, QStringLiteral("総　　合　　計")), (std::vector<std::pair<int, double>>{{1, 20}}));
    const ReportPage &page = doc.page(0);
    const auto summary = std::find_if(page.boxes.begin(), page.boxes.end(),
                                      [](const ReportBox &box) { return box.text == QStringLiteral("総　　合　　計"); });
    EXPECT_TRUE((summary + 1)->text.isEmpty());
    EXPECT_EQ(find(doc, QStringLiteral("1 / 1")).size(), 1u);
}

TEST_F(ReportLayoutTest, HiddenBandsAndEmptyCellsThatHideTakeNoRoom)
{
    ReportTemplate t = smallTemplate();
    // A second master band of zero height holds a stretching name cell that hides when empty, so
    // it takes room only for rows with a name.
    ReportBand memo{QStringLiteral("Child1"), 0, {}};
    memo.cells.push_back(cell(0, 80, CellSource::Field, QStringLiteral("name"), 0));
    memo.cells.back().stretch = true;
    memo.cells.back().hideWhenEmpty = true;
    t.masterData.push_back(memo);
    const auto rows = table({{"A", "", 1}, {"A", "memo", 2}, {"A", "z", 3}});
    const auto shown = lay(t, rows);
    // Row 1 has no memo: row 2 follows at once; row 2's memo line adds a line.
    EXPECT_EQ(find(shown, QStringLiteral("2")).front().second, 25);
    EXPECT_EQ(find(shown, QStringLiteral("memo")).size(), 2u);
    EXPECT_GT(find(shown, QStringLiteral("3")).front().second, 32);
    // band looks the band up by name. Once it is hidden, row 3 falls back to 30.
    t.band(QStringLiteral("Child1"))->visible = false;
    EXPECT_EQ(find(lay(t, rows), QStringLiteral("3")).front().second, 30);
}

TEST_F(ReportLayoutTest, CancellingStopsTheLayout)
{
    std::initializer_list<Row> none{};
    ReportTable rows = table(none);
    for (int i = 0; i < 600; ++i)
        rows.appendRow({{QStringLiteral("A"), QStringLiteral("A"), {}, false}, {QStringLiteral("r"), {}, {}, false},
                        {QStringLiteral("1"), {}, Currency::fromYen(1), true}});
    int calls = 0;
    // The callback returns true on its first call and false on its second, so the layout throws
    // ReportCancelled. calls staying at 2 shows it is not consulted again afterwards.
    EXPECT_THROW(ReportLayout::run(smallTemplate(), rows, m_fonts, [&](int, int) { return ++calls < 2; }),
                 ReportCancelled);
    EXPECT_EQ(calls, 2);
}

TEST_F(ReportLayoutTest, ARowHeightRuleShrinksTheRowAndItsTallCells)
{
    ReportTemplate t = smallTemplate();
    ReportBand &row = t.masterData.front();
    row.height = 10;
    for (ReportCell &c : row.cells)
        c.height = 10;
    // Rows without an amount take one line of 5 mm.
    row.heightWhen = [](const ReportRowView &view) { return view.amount(QStringLiteral("amount")).units() == 0 ? 5.0 : 10.0; };
    const auto doc = lay(t, table({{"A", "short", 0}, {"A", "tall", 2}, {"A", "next", 3}}));
    // Boxes 0 and 1 are the page header's cells, and the group header has none, so box 2 is the
    // first row's name.
    const ReportBox &shortName = doc.page(0).boxes[2];
    EXPECT_EQ(shortName.text, QStringLiteral("short"));
    EXPECT_DOUBLE_EQ(shortName.rect.height(), 5);
    // "short" takes 20 to 25, "tall" starts at 25 and takes 10 mm, so "next" starts at 35.
    EXPECT_EQ(find(doc, QStringLiteral("tall")), (std::vector<std::pair<int, double>>{{1, 25}}));
    EXPECT_EQ(find(doc, QStringLiteral("next")), (std::vector<std::pair<int, double>>{{1, 35}}));
}

TEST_F(ReportLayoutTest, ABandInColumnsFillsARowOfLabelsBeforeMovingDown)
{
    ReportTemplate t = smallTemplate();
    t.groups.clear();
    ReportBand &label = t.masterData.front();
    // Two 40 mm columns: labels fill a row left to right before moving down.
    label.columns = 2;
    label.columnWidth = 40;
    // Only the name cell is kept, and it is crossed by a diagonal.
    label.cells.resize(1);
    label.cells.front().diagonal = true;
    const auto doc = lay(t, table({{"A", "l1", 1}, {"A", "l2", 1}, {"A", "l3", 1}}));
    const auto at = [&](const char *text) {
        const ReportPage &page = doc.page(0);
        for (const ReportBox &box : page.boxes)
            if (box.text == QLatin1String(text))
                return box.rect.topLeft();
        return QPointF(-1, -1);
    };
    // l1 sits at the left margin, l2 one column width further at 50, and l3 starts the next row of
    // labels at 25.
    EXPECT_EQ(at("l1"), QPointF(10, 20));
    EXPECT_EQ(at("l2"), QPointF(50, 20));
    EXPECT_EQ(at("l3"), QPointF(10, 25));
    // The summary follows the last row of labels; each label is crossed by its diagonal.
    EXPECT_EQ(find(doc, QStringLiteral("総　　合　　計")), (std::vector<std::pair<int, double>>{{1, 30}}));
    // One diagonal per label. lines[1] belongs to l2 and runs from its bottom-left (50, 25) to its
    // top-right (90, 20).
    ASSERT_EQ(doc.page(0).lines.size(), 3u);
    EXPECT_EQ(doc.page(0).lines[1].from, QPointF(50, 25));
    EXPECT_EQ(doc.page(0).lines[1].to, QPointF(90, 20));
}

TEST(ReportFonts, DesignFontsMapToTheIpaFonts)
{
    EXPECT_EQ(ReportFonts::installedFamily(QStringLiteral("ＭＳ 明朝")), QStringLiteral("IPAMincho"));
    EXPECT_EQ(ReportFonts::installedFamily(QStringLiteral("ＭＳ Ｐ明朝")), QStringLiteral("IPAPMincho"));
    EXPECT_EQ(ReportFonts::installedFamily(QStringLiteral("ＭＳ ゴシック")), QStringLiteral("IPAGothic"));
    EXPECT_EQ(ReportFonts::installedFamily(QStringLiteral("ＭＳ Ｐゴシック")), QStringLiteral("IPAPGothic"));
    // The fonts are really there: a full-width character of 10 pt is 10 pt (3.53 mm) wide.
    ReportFonts fonts;
    // 10 pt is 10 / 72 inch, or 3.528 mm; a full-width character spans one em.
    EXPECT_NEAR(fonts.textWidth({QStringLiteral("ＭＳ 明朝"), 10}, QStringLiteral("あ")), 3.528, 0.05);
}

} // namespace
} // namespace qpn::report
