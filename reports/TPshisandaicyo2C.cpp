/*
 * Builds a list template with one row per item, showing its 購入価格 amount and a wrapping memo.
 * Totals are given per bumon_ID group and as a grand total at the end. footer builds both total
 * bands, taking the caption source and the band height from the caller.
 */
#include "reports/ListTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The caption spans 0 to 80, covering the ID, name, date and quantity columns. The sum therefore
// lands under the amount at 80, and a blank cell fills 110 to 180 under the memo. Literal captions
// switch to the proportional family.
ReportBand footer(const QString &name, const QString &caption, CellSource source, double height, const QColor &ground)
{
    ReportBand band{name, height, {}};
    ReportCell nameCell = FieldCell(0, 0, 80, height, caption, 9, HAlign::Center);
    nameCell.source = source;
    if (source == CellSource::Literal)
        nameCell.font.family = Proportional;
    band.cells = {nameCell, SumCell(80, 0, 30, height, QStringLiteral("購入価格")), Caption(110, 0, 70, height, QString())};
    for (ReportCell &cell : band.cells)
        cell.fill = ground;
    return band;
}

} // namespace

report::ReportTemplate TPshisandaicyo2C()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo2C");
    t.title = QStringLiteral("什器備品（消耗物品）台帳");
    t.page = {210, 297, false, 15, 15, 15, 10};

    t.pageHeader.push_back(ListTitleBand(QStringLiteral("PageHeader1"), QStringLiteral("什器備品台帳"), 180, true));
    ReportBand headings{QStringLiteral("Child1"), 10, {}};
    headings.cells = {
        Caption(0, 0, 50, 10, QStringLiteral("番号  資産の種類及び名称")),
        Caption(50, 0, 20, 10, QStringLiteral("取得年月日")),
        Caption(70, 0, 10, 10, QStringLiteral("数量")),
        Caption(80, 0, 30, 10, QStringLiteral("取得価額")),
        Caption(110, 0, 70, 10, QStringLiteral("メ　　モ")),
    };
    t.pageHeader.push_back(headings);

    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = footer(QStringLiteral("GroupFooter1"), QStringLiteral("Bumon"), CellSource::Field, 5,
                               QColor(0xE8, 0xE8, 0xE8));
    // Only one group is set, so no kamoku_ID totals are built.
    t.groups = {department};

    ReportBand row{QStringLiteral("MasterData1"), 5, {}};
    ReportCell name = FieldCell(5, 0, 45, 5, QStringLiteral("品名"), 9);
    name.stretch = true;
    name.wordWrap = true;
    // Like the name, the memo stretches and wraps; every other field stays on one line.
    ReportCell memo = FieldCell(110, 0, 70, 5, QStringLiteral("bikou"), 9);
    memo.stretch = true;
    memo.wordWrap = true;
    row.cells = {
        FieldCell(0, 0, 5, 5, QStringLiteral("ID"), 6.75, HAlign::Center),
        name,
        FieldCell(50, 0, 20, 5, QStringLiteral("購入日"), 8.25, HAlign::Center),
        FieldCell(70, 0, 10, 5, QStringLiteral("数量"), 9, HAlign::Center),
        AmountCell(80, 0, 30, 5, QStringLiteral("購入価格")),
        memo,
    };
    t.masterData.push_back(row);

    // The summary is 10 high against the group footer's 5, and its literal caption prints as text.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"), QStringLiteral("総　　合　　計"), CellSource::Literal, 10, QColor()));
    t.pageFooter.push_back(PageNumberFooter(180));
    return t;
}

} // namespace qpn::templates
