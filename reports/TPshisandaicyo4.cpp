/*
 * Builds a sheet-style template that totals amounts per kamoku_ID, with one row per kubunmei under
 * each group and a grand total at the end. The amountColumns table places the same seven columns
 * in the data row, the group footer and the summary. The heading band groups those columns under
 * two-level captions. The title band is a report title rather than a page header.
 */
#include "reports/SheetTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

struct AmountColumn
{
    double x;
    double width;
    const char *field;
};

// Columns tile 75 to 270 without gaps: 75 + 4 × 25 reaches 175, then one 35-wide column reaches
// 210 and two 30-wide columns reach 270.
const AmountColumn amountColumns[] = {
    {75, 25, "kin1"}, {100, 25, "kin2"}, {125, 25, "kin3"}, {150, 25, "kin4"},
    {175, 35, "kin5"}, {210, 30, "kin6"}, {240, 30, "kin7"},
};

} // namespace

report::ReportTemplate TPshisandaicyo4()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo4");
    t.title = QStringLiteral("固定資産集計表");
    // The 270 width below is 297 less 15 and 12.
    t.page = {210, 297, true, 15, 12, 15, 10};
    constexpr double width = 270;

    t.reportTitle.push_back(
        ListTitleBand(QStringLiteral("ReportTitle1"), QStringLiteral("固　定　資　産　集　計　表"), width, false));

    ReportBand headings{QStringLiteral("PageHeader1"), 10, {}};
    // The 100-wide caption over 75 to 175 and the 60-wide one over 210 to 270 fill the top half.
    // Their sub-captions fill the lower half at the same x and width as the amount columns below.
    headings.cells = {
        Caption(0, 0, 40, 10, QStringLiteral("資産の種類"), 9.75),
        Caption(40, 0, 35, 10, QStringLiteral("部　　門"), 9.75),
        Caption(75, 0, 100, 5, QStringLiteral("取得価額"), 9.75),
        Caption(75, 5, 25, 5, QStringLiteral("期首残高"), 9.75),
        Caption(100, 5, 25, 5, QStringLiteral("当期増加額"), 9.75),
        Caption(125, 5, 25, 5, QStringLiteral("当期減少額"), 9.75),
        Caption(150, 5, 25, 5, QStringLiteral("期末残高"), 9.75),
        Caption(175, 0, 35, 10, QStringLiteral("減価償却累計額"), 9.75),
        Caption(210, 0, 60, 5, QStringLiteral("差引期末残高"), 9.75),
        Caption(210, 5, 30, 5, QStringLiteral("帳簿価額"), 9.75),
        Caption(240, 5, 30, 5, QStringLiteral("うち国庫補助金等の額"), 8.25),
    };
    t.pageHeader.push_back(headings);

    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader1");
    account.footer = ReportBand{QStringLiteral("GroupFooter1"), 6, {}};
    ReportCell accountName = FieldCell(0, 0, 40, 6, QStringLiteral("kamokumei"), 9);
    accountName.font.family = Proportional;
    account.footer.cells = {accountName, Caption(40, 0, 35, 6, QStringLiteral("合　計"), 9)};
    for (const AmountColumn &column : amountColumns)
        account.footer.cells.push_back(SumCell(column.x, 0, column.width, 6, QString::fromUtf8(column.field)));
    for (ReportCell &cell : account.footer.cells)
        cell.fill = QColor(0xE8, 0xE8, 0xE8);
    t.groups = {account};

    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    // The blank 10-wide caption indents the kubunmei name; back() is that field cell, switched to
    // the proportional family.
    row.cells = {Caption(0, 0, 10, 5, QString()), FieldCell(10, 0, 65, 5, QStringLiteral("kubunmei"), 9)};
    row.cells.back().font.family = Proportional;
    for (const AmountColumn &column : amountColumns)
        row.cells.push_back(AmountCell(column.x, 0, column.width, 5, QString::fromUtf8(column.field)));
    t.masterData.push_back(row);

    // Summary cells keep their default fill, unlike the shaded group footer.
    ReportBand summary{QStringLiteral("ReportSummary1"), 10, {Caption(0, 0, 75, 10, QStringLiteral("総合計"), 9.75)}};
    for (const AmountColumn &column : amountColumns)
        summary.cells.push_back(SumCell(column.x, 0, column.width, 10, QString::fromUtf8(column.field)));
    t.reportSummary.push_back(summary);
    t.pageFooter.push_back(PageNumberFooter(width));
    return t;
}

} // namespace qpn::templates
