/*
 * Builds a fixed-asset ledger list template in which each amount column shows an asset value with
 * its subsidy share stacked beneath it. The amounts table drives the heading band, the data row
 * and every total band, so one entry places a column in all of them. addPair lays out the stacked
 * pair the same way for rows and totals. footer builds the bumon_ID and kamoku_ID group totals and
 * the grand-total summary. Each call returns a new template, and no state is shared.
 */
#include "reports/ListTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// Each amount cell holds two values: the asset's at the top of the framed
// cell, its subsidy share in a frameless cell over the lower half.
struct Amount
{
    // Left edge of the column. Every band places a 25-wide cell here, so the five entries tile 135
    // to 260 and the 17-wide remarks column closes the layout at 277.
    double x;
    const char *heading;
    const char *field;
    const char *subsidy;
};

const Amount amounts[] = {
    {135, "取得価額", "Syutokukin", "kokukin"},
    {160, "期首簿価額", "期首簿価", "国補期首簿価"},
    {185, "当期減価償却額", "償却額", "国補取崩額"},
    {210, "減価償却累計額", "期末償却累計", "国補期末取崩累計"},
    {235, "期末帳簿価額", "期末簿価", "国補期末簿価"},
};

// sums picks SumCell for footers and AmountCell for the row, and size applies to both cells. The
// bottom cell starts at y 5 with height 5, so it sits inside the lower half of the framed top
// cell, and being unframed it draws no line across it.
void addPair(ReportBand &band, const Amount &amount, bool sums, double size)
{
    const QString upper = QString::fromUtf8(amount.field);
    const QString lower = QString::fromUtf8(amount.subsidy);
    ReportCell top = sums ? SumCell(amount.x, 0, 25, 10, upper, size) : AmountCell(amount.x, 0, 25, 10, upper, size);
    top.valign = VAlign::Top;
    ReportCell bottom = Unframed(sums ? SumCell(amount.x, 5, 25, 5, lower, size) : AmountCell(amount.x, 5, 25, 5, lower, size));
    bottom.valign = VAlign::Bottom;
    band.cells.push_back(top);
    band.cells.push_back(bottom);
}

// codeWidth splits the 135 units left of the amounts: with 33 the code takes 0 to 33 and the
// caption 33 to 135. An empty code makes both cells literal text, which is how the summary shows a
// centred caption instead of field values.
ReportBand footer(const QString &name, const QString &code, double codeWidth, const QString &caption,
                  const QColor &ground, const QColor &remarksGround)
{
    ReportBand band{name, 10, {}};
    ReportCell codeCell = FieldCell(0, 0, codeWidth, 10, code, 9.75, HAlign::Center);
    ReportCell nameCell = FieldCell(codeWidth, 0, 135 - codeWidth, 10, caption, 9.75);
    if (code.isEmpty()) {
        codeCell.source = CellSource::Literal;
        nameCell.source = CellSource::Literal;
        nameCell.align = HAlign::Center;
    }
    band.cells = {codeCell, nameCell};
    for (const Amount &amount : amounts)
        addPair(band, amount, true, 9.75);
    // Runs after the pairs are added, so it also replaces the fixed family that FieldCell gives
    // them. Only framed cells take ground, so the unframed subsidy cells keep their own fill.
    for (ReportCell &cell : band.cells) {
        cell.font.family = Proportional;
        if (cell.frame != FrameNone)
            cell.fill = ground;
    }
    // Added after the loop, so it takes remarksGround rather than ground.
    ReportCell remarks = Caption(260, 0, 17, 10, QString());
    remarks.fill = remarksGround;
    band.cells.push_back(remarks);
    return band;
}

} // namespace

report::ReportTemplate TPshisandaicyo2B1()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPshisandaicyo2B1");
    t.title = QStringLiteral("資産台帳一覧表");
    // The 277 used for the title and the page number is 297 less the two 10s here.
    t.page = {210, 297, true, 10, 10, 15, 10};

    t.pageHeader.push_back(ListTitleBand(QStringLiteral("PageHeader1"), QStringLiteral("固 定 資 産 管 理 台 帳"), 277, true));
    ReportBand headings{QStringLiteral("Child2"), 10, {}};
    headings.cells = {
        Caption(0, 0, 55, 10, QStringLiteral("番号\n資産の種類及び名称")),
        Caption(55, 0, 20, 10, QStringLiteral("取得年月日")),
        Caption(75, 0, 10, 10, QStringLiteral("数量")),
        Caption(85, 0, 20, 10, QStringLiteral("償却方法")),
        Caption(105, 0, 10, 10, QStringLiteral("耐用\n年数")),
        Caption(115, 0, 10, 10, QStringLiteral("償却率")),
        Caption(125, 0, 10, 10, QStringLiteral("償却月")),
    };
    for (const Amount &amount : amounts) {
        ReportCell heading = Caption(amount.x, 0, 25, 10, QString::fromUtf8(amount.heading));
        heading.valign = VAlign::Top;
        headings.cells.push_back(heading);
        // Unframed and starting at y 5, it labels the lower half, where rows and footers put the
        // subsidy value; wrapping is off to keep it on one line.
        ReportCell share = Unframed(Caption(amount.x, 5, 25, 5, QStringLiteral("うち国庫補助金等の額"), 8.25));
        share.wordWrap = false;
        headings.cells.push_back(share);
    }
    headings.cells.push_back(Caption(260, 0, 17, 10, QStringLiteral("備考")));
    t.pageHeader.push_back(headings);

    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = footer(QStringLiteral("GroupFooter1"), QStringLiteral("bumon_ID"), 33, QStringLiteral("Bumon"),
                               QColor(0xD7, 0xD7, 0xD7), QColor());
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = footer(QStringLiteral("GroupFooter2"), QStringLiteral("kamoku_ID"), 20, QStringLiteral("kamokumei"),
                            QColor(0xE8, 0xE8, 0xE8), QColor(0xEF, 0xEF, 0xEF));
    t.groups = {department, account};

    ReportBand row{QStringLiteral("MasterData1"), 10, {}};
    ReportCell name = FieldCell(10, 0, 45, 10, QStringLiteral("品名"), 9.75);
    // Only the name stretches and wraps, because FieldCell turns wrapping off for every other
    // field.
    name.stretch = true;
    name.wordWrap = true;
    row.cells = {
        FieldCell(0, 0, 10, 10, QStringLiteral("ID"), 9.75, HAlign::Center),
        name,
        FieldCell(55, 0, 20, 10, QStringLiteral("購入日"), 9.75, HAlign::Center),
        FieldCell(75, 0, 10, 10, QStringLiteral("数量"), 9.75, HAlign::Center),
        FieldCell(85, 0, 20, 10, QStringLiteral("償却方法"), 9.75, HAlign::Center),
        FieldCell(105, 0, 10, 10, QStringLiteral("償却年数"), 9.75, HAlign::Center),
        FieldCell(115, 0, 10, 10, QStringLiteral("償却率"), 9.75, HAlign::Center),
        FieldCell(125, 0, 10, 10, QStringLiteral("償却月数"), 9.75, HAlign::Center),
    };
    for (const Amount &amount : amounts)
        addPair(row, amount, false, 9);
    row.cells.push_back(Caption(260, 0, 17, 10, QString()));
    // Replaces FieldCell's fixed family on every row cell, amounts included.
    for (ReportCell &cell : row.cells)
        cell.font.family = Proportional;
    t.masterData.push_back(row);

    // The empty code makes both leading cells literal, so the caption prints as centred text
    // across 33 to 135.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"), QString(), 33, QStringLiteral("総　　合　　計"),
                                     QColor(), QColor()));
    t.pageFooter.push_back(PageNumberFooter(277));
    return t;
}

} // namespace qpn::templates
