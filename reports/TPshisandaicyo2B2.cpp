/*
 * Builds a fixed-asset ledger list template in which each amount heading spans two 18-wide
 * columns: the asset value on the left and its subsidy share on the right. The amounts table
 * places those pairs in the heading band, the data row and every total band. footer builds the
 * bumon_ID and kamoku_ID group totals as well as the grand-total summary. Each call returns a new
 * template, and no state is shared.
 */
#include "reports/ListTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// Each amount heading spans the asset column and its subsidy column.
struct Amount
{
    double x;
    const char *heading;
    const char *field;
    const char *subsidy;
};

// Each entry is 36 wide, so 91, 127 and so on tile 91 to 271, the width passed to the title and
// the page number. The subsidy column starts at x + 18.
const Amount amounts[] = {
    {91, "取得価額", "Syutokukin", "kokukin"},
    {127, "期首簿価額", "期首簿価", "国補期首簿価"},
    {163, "当期減価償却額", "償却額", "国補取崩額"},
    {199, "減価償却累計額", "期末償却累計", "国補期末取崩累計"},
    {235, "期末帳簿価額", "期末簿価", "国補期末簿価"},
};

// With an empty code, both leading cells become literal and the caption is centred in the
// proportional family, which is how the summary shows its fixed text. Group footers keep field
// values in the fixed family. Every cell, code and caption included, takes the ground fill.
ReportBand footer(const QString &name, const QString &code, const QString &caption, const QColor &ground)
{
    ReportBand band{name, 5, {}};
    ReportCell codeCell = FieldCell(0, 0, 20, 5, code, 9, HAlign::Center);
    ReportCell nameCell = FieldCell(20, 0, 71, 5, caption, 9);
    if (code.isEmpty()) {
        codeCell.source = CellSource::Literal;
        nameCell.source = CellSource::Literal;
        nameCell.align = HAlign::Center;
        nameCell.font.family = Proportional;
    }
    band.cells = {codeCell, nameCell};
    for (const Amount &amount : amounts) {
        // Totals use 8.25 pt at the same x and width as the row's amount cells, so each sum sits
        // directly under the values it adds.
        band.cells.push_back(SumCell(amount.x, 0, 18, 5, QString::fromUtf8(amount.field), 8.25));
        band.cells.push_back(SumCell(amount.x + 18, 0, 18, 5, QString::fromUtf8(amount.subsidy), 8.25));
    }
    for (ReportCell &cell : band.cells)
        cell.fill = ground;
    return band;
}

} // namespace

report::ReportTemplate TPshisandaicyo2B2()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo2B2");
    t.title = QStringLiteral("資産台帳一覧表");
    // 271 is 297 less the two 13s here.
    t.page = {210, 297, true, 13, 13, 15, 10};

    t.pageHeader.push_back(ListTitleBand(QStringLiteral("PageHeader1"), QStringLiteral("固 定 資 産 管 理 台 帳"), 271, true));
    ReportBand headings{QStringLiteral("Child2"), 10, {}};
    headings.cells = {
        Caption(0, 0, 41, 10, QStringLiteral("番号  資産の種類及び名称")),
        Caption(41, 0, 12, 10, QStringLiteral("取得\n年月日")),
        Caption(53, 0, 5.5, 10, QStringLiteral("数量")),
        Caption(58.5, 0, 10, 10, QStringLiteral("償却方法")),
        Caption(68.5, 0, 7.5, 10, QStringLiteral("耐用\n年数")),
        Caption(76, 0, 7.5, 10, QStringLiteral("償却率")),
        Caption(83.5, 0, 7.5, 10, QStringLiteral("償却月")),
    };
    for (const Amount &amount : amounts) {
        ReportCell heading = Caption(amount.x, 0, 36, 10, QString::fromUtf8(amount.heading));
        heading.valign = VAlign::Top;
        headings.cells.push_back(heading);
        // Only the subsidy half gets a label, placed unframed in the lower-right quarter of the
        // heading, right-aligned and kept on one line.
        ReportCell share = Unframed(Caption(amount.x + 18, 5, 18, 5, QStringLiteral("国庫補助金等の額"), 8.25, HAlign::Right));
        share.valign = VAlign::Bottom;
        share.wordWrap = false;
        headings.cells.push_back(share);
    }
    t.pageHeader.push_back(headings);

    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = footer(QStringLiteral("GroupFooter1"), QStringLiteral("bumon_ID"), QStringLiteral("Bumon"),
                               QColor(0xD7, 0xD7, 0xD7));
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = footer(QStringLiteral("GroupFooter2"), QStringLiteral("kamoku_ID"), QStringLiteral("kamokumei"),
                            QColor(0xE8, 0xE8, 0xE8));
    t.groups = {department, account};

    // Half the heading band's height. The name cell alone stretches and wraps to take longer
    // names.
    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    ReportCell name = FieldCell(6, 0, 35, 5, QStringLiteral("品名"), 9);
    name.stretch = true;
    name.wordWrap = true;
    row.cells = {
        FieldCell(0, 0, 6, 5, QStringLiteral("ID"), 6.75, HAlign::Center),
        name,
        FieldCell(41, 0, 12, 5, QStringLiteral("購入日"), 8.25, HAlign::Center),
        FieldCell(53, 0, 5.5, 5, QStringLiteral("数量"), 9, HAlign::Center),
        FieldCell(58.5, 0, 10, 5, QStringLiteral("償却方法"), 8.25, HAlign::Center),
        FieldCell(68.5, 0, 7.5, 5, QStringLiteral("償却年数"), 9, HAlign::Center),
        FieldCell(76, 0, 7.5, 5, QStringLiteral("償却率"), 9, HAlign::Center),
        FieldCell(83.5, 0, 7.5, 5, QStringLiteral("償却月数"), 9, HAlign::Center),
    };
    for (const Amount &amount : amounts) {
        row.cells.push_back(AmountCell(amount.x, 0, 18, 5, QString::fromUtf8(amount.field), 8.25));
        row.cells.push_back(AmountCell(amount.x + 18, 0, 18, 5, QString::fromUtf8(amount.subsidy), 8.25));
    }
    t.masterData.push_back(row);

    // Qt::white, not a default-constructed QColor, so the summary gets an explicit white fill on
    // every cell.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"), QString(), QStringLiteral("総　　合　　計"), Qt::white));
    t.pageFooter.push_back(PageNumberFooter(271));
    return t;
}

} // namespace qpn::templates
