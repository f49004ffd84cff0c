/*
 * Builds a list template with one row per asset, showing the fields named in its heading band.
 * Totals are given per bumon_ID and per kamoku_ID group, plus a grand total. footer builds all
 * three total bands. The title band is a report title rather than a repeated page header. Each
 * call returns a new template.
 */
#include "reports/ListTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// Code (0 to 20) and caption (20 to 100) span every column before 取得価額, so the price sum lands
// under it at 100 and a blank cell covers 120 to 180. An empty code makes both cells literal,
// centring the caption in the proportional family.
ReportBand footer(const QString &name, const QString &code, const QString &caption, double height, const QColor &ground)
{
    ReportBand band{name, height, {}};
    ReportCell codeCell = FieldCell(0, 0, 20, height, code, 9, HAlign::Center);
    ReportCell nameCell = FieldCell(20, 0, 80, height, caption, 9);
    if (code.isEmpty()) {
        codeCell.source = CellSource::Literal;
        nameCell.source = CellSource::Literal;
        nameCell.align = HAlign::Center;
        nameCell.font.family = Proportional;
    }
    band.cells = {codeCell, nameCell, SumCell(100, 0, 20, height, QStringLiteral("購入価格")),
                  Caption(120, 0, 60, height, QString())};
    // All four cells take ground, the blank trailing cell included.
    for (ReportCell &cell : band.cells)
        cell.fill = ground;
    return band;
}

} // namespace

report::ReportTemplate TPshisandaicyo5()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo5");
    t.title = QStringLiteral("廃棄資産一覧表");
    t.page = {210, 297, false, 15, 15, 15, 10};

    // The title, the corporation and the period on the first page only.
    t.reportTitle.push_back(ListTitleBand(QStringLiteral("ReportTitle1"), QStringLiteral("廃棄した固定資産の一覧表"), 180, false));
    ReportBand headings{QStringLiteral("PageHeader1"), 10, {}};
    // Headings and row cells share x and width column by column, so a change to one must be
    // repeated in the other.
    headings.cells = {
        Caption(0, 0, 40, 10, QStringLiteral("番号  資産の種類及び名称")),
        Caption(40, 0, 15, 10, QStringLiteral("取得\n年月日")),
        Caption(55, 0, 5, 10, QStringLiteral("数量")),
        Caption(60, 0, 10, 10, QStringLiteral("償却方法")),
        Caption(70, 0, 10, 10, QStringLiteral("耐用\n年数")),
        Caption(80, 0, 10, 10, QStringLiteral("償却率"), 8.25),
        Caption(90, 0, 10, 10, QStringLiteral("償却月"), 8.25),
        Caption(100, 0, 20, 10, QStringLiteral("取得価額")),
        Caption(120, 0, 18, 10, QStringLiteral("廃棄\n年月日")),
        Caption(138, 0, 42, 10, QStringLiteral("メモ欄")),
    };
    t.pageHeader.push_back(headings);

    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = footer(QStringLiteral("GroupFooter1"), QStringLiteral("bumon_ID"), QStringLiteral("Bumon"), 5,
                               QColor(0xD7, 0xD7, 0xD7));
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = footer(QStringLiteral("GroupFooter2"), QStringLiteral("kamoku_ID"), QStringLiteral("kamokumei"), 5,
                            QColor(0xE8, 0xE8, 0xE8));
    t.groups = {department, account};

    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    ReportCell name = FieldCell(6, 0, 34, 5, QStringLiteral("品名"), 9);
    name.stretch = true;
    name.wordWrap = true;
    // The memo is the last column, 138 to 180, and like the name it stretches and wraps.
    ReportCell memo = FieldCell(138, 0, 42, 5, QStringLiteral("bikou"), 9);
    memo.stretch = true;
    memo.wordWrap = true;
    row.cells = {
        FieldCell(0, 0, 6, 5, QStringLiteral("ID"), 6.75, HAlign::Center),
        name,
        FieldCell(40, 0, 15, 5, QStringLiteral("購入日"), 9, HAlign::Center),
        FieldCell(55, 0, 5, 5, QStringLiteral("数量"), 9, HAlign::Center),
        FieldCell(60, 0, 10, 5, QStringLiteral("償却方法"), 8.25),
        FieldCell(70, 0, 10, 5, QStringLiteral("償却年数"), 9, HAlign::Center),
        FieldCell(80, 0, 10, 5, QStringLiteral("償却率"), 9, HAlign::Center),
        FieldCell(90, 0, 10, 5, QStringLiteral("償却月数"), 9, HAlign::Right),
        AmountCell(100, 0, 20, 5, QStringLiteral("購入価格")),
        FieldCell(120, 0, 18, 5, QStringLiteral("廃棄日"), 9, HAlign::Center),
        memo,
    };
    t.masterData.push_back(row);

    // Height 10 against 5 for the group footers; the empty code turns the caption into centred
    // literal text.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"), QString(), QStringLiteral("総　　合　　計"), 10, QColor()));
    t.pageFooter.push_back(PageNumberFooter(180));
    return t;
}

} // namespace qpn::templates
