/*
 * Builds a fixed-asset ledger list template with one 18-wide column per amount and no subsidy
 * columns, on a 180-wide layout. The amounts table feeds the headings, the data row and every
 * total band. footer totals each amount for the bumon_ID and kamoku_ID groups and for the report.
 * A second data band holds the memo, and memoLines decides whether that band is shown. Each call
 * builds a new template.
 */
#include "reports/ListTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

struct Amount
{
    double x;
    const char *heading;
    const char *field;
};

// Five columns from 90 in steps of 18 end at 180, the width given to the title and the page
// number, so changing one step means moving the others.
const Amount amounts[] = {
    {90, "取得価額", "Syutokukin"},      {108, "期首簿価額", "期首簿価"},   {126, "当期減価償却額", "償却額"},
    {144, "減価償却累計額", "期末償却累計"}, {162, "期末帳簿価額", "期末簿価"},
};

// captionSource sets the caption's source directly instead of following the code. Field keeps the
// caption left-aligned in the fixed family, while Literal centres it and switches it to the
// proportional family. An empty code makes only the code cell literal.
ReportBand footer(const QString &name, const QString &code, const QString &caption, CellSource captionSource,
                  const QColor &ground)
{
    ReportBand band{name, 5, {}};
    ReportCell codeCell = FieldCell(0, 0, 20, 5, code, 9, HAlign::Center);
    if (code.isEmpty())
        codeCell.source = CellSource::Literal;
    band.cells.push_back(codeCell);
    ReportCell nameCell = FieldCell(20, 0, 70, 5, caption, 9, captionSource == CellSource::Field ? HAlign::Left : HAlign::Center);
    nameCell.source = captionSource;
    if (captionSource == CellSource::Literal)
        nameCell.font.family = Proportional;
    band.cells.push_back(nameCell);
    for (const Amount &amount : amounts)
        band.cells.push_back(SumCell(amount.x, 0, 18, 5, QString::fromUtf8(amount.field)));
    // Every cell, the code cell included, takes the ground fill.
    for (ReportCell &cell : band.cells)
        cell.fill = ground;
    return band;
}

} // namespace

report::ReportTemplate TPshisandaicyo2B3(bool memoLines)
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo2B3");
    t.title = QStringLiteral("資産台帳一覧表");
    // 180 is 210 less the two 15s here.
    t.page = {210, 297, false, 15, 15, 15, 10};

    t.pageHeader.push_back(ListTitleBand(QStringLiteral("PageHeader1"), QStringLiteral("固 定 資 産 管 理 台 帳"), 180, true));
    ReportBand headings{QStringLiteral("Child2"), 10, {}};
    headings.cells = {
        Caption(0, 0, 40, 10, QStringLiteral("番号  資産の種類及び名称")),
        Caption(40, 0, 12, 10, QStringLiteral("取得\n年月日")),
        Caption(52, 0, 5.5, 10, QStringLiteral("数量")),
        Caption(57.5, 0, 10, 10, QStringLiteral("償却方法")),
        Caption(67.5, 0, 7.5, 10, QStringLiteral("耐用\n年数")),
        Caption(75, 0, 7.5, 10, QStringLiteral("償却率")),
        Caption(82.5, 0, 7.5, 10, QStringLiteral("償却月")),
    };
    // Headings are single full-height framed captions, since no subsidy line sits under them.
    for (const Amount &amount : amounts)
        headings.cells.push_back(Caption(amount.x, 0, 18, 10, QString::fromUtf8(amount.heading)));
    t.pageHeader.push_back(headings);

    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = footer(QStringLiteral("GroupFooter1"), QStringLiteral("bumon_ID"), QStringLiteral("Bumon"),
                               CellSource::Field, QColor(0xD7, 0xD7, 0xD7));
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = footer(QStringLiteral("GroupFooter2"), QStringLiteral("kamoku_ID"), QStringLiteral("kamokumei"),
                            CellSource::Field, QColor(0xE8, 0xE8, 0xE8));
    t.groups = {department, account};

    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    ReportCell name = FieldCell(6, 0, 34, 5, QStringLiteral("品名"), 9);
    name.stretch = true;
    name.wordWrap = true;
    row.cells = {
        FieldCell(0, 0, 6, 5, QStringLiteral("ID"), 6.75, HAlign::Center),
        name,
        FieldCell(40, 0, 12, 5, QStringLiteral("購入日"), 8.25, HAlign::Center),
        FieldCell(52, 0, 5.5, 5, QStringLiteral("数量"), 9, HAlign::Center),
        FieldCell(57.5, 0, 10, 5, QStringLiteral("償却方法"), 8.25, HAlign::Left),
        FieldCell(67.5, 0, 7.5, 5, QStringLiteral("償却年数"), 9, HAlign::Center),
        FieldCell(75, 0, 7.5, 5, QStringLiteral("償却率"), 9, HAlign::Center),
        FieldCell(82.5, 0, 7.5, 5, QStringLiteral("償却月数"), 9, HAlign::Right),
    };
    for (const Amount &amount : amounts)
        row.cells.push_back(AmountCell(amount.x, 0, 18, 5, QString::fromUtf8(amount.field)));
    t.masterData.push_back(row);

    // The memo line: only an asset with a memo takes one.
    ReportBand memo{QStringLiteral("Child1"), 0, {}};
    // FieldCell names the cell after its field; the next assignment renames it memo_bikou while it
    // still reads bikou.
    ReportCell memoCell = FieldCell(0, 0, 180, 0, QStringLiteral("bikou"), 9.75);
    memoCell.name = QStringLiteral("memo_bikou");
    // No bottom edge is set, so the memo cell's lower border is left open.
    memoCell.frame = report::FrameLeft | report::FrameRight | report::FrameTop;
    memoCell.fill = Qt::white;
    memoCell.stretch = true;
    memoCell.wordWrap = true;
    memoCell.hideWhenEmpty = true;
    memo.cells.push_back(memoCell);
    // The band is still added when memoLines is false; it is only marked invisible.
    memo.visible = memoLines;
    t.masterData.push_back(memo);

    // A literal source with an empty code makes both leading cells plain text, with the caption
    // centred in the proportional family.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"), QString(), QStringLiteral("総　　合　　計"),
                                     CellSource::Literal, QColor()));
    t.pageFooter.push_back(PageNumberFooter(180));
    return t;
}

} // namespace qpn::templates
