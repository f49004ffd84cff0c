/*
 * Builds the template of the fixed-asset ledger list: a page header of title and column headings,
 * one band per asset, subtotals per department and per account, a grand total and page numbers.
 * Each money column has two lines. The upper line is the asset's own figure and the lower line is
 * its subsidy (国補) counterpart. The amounts table drives the headings, the row cells and every
 * footer, so a column added there appears in all of them. adjustmentColumn appends a sixth column
 * at x 250.
 */
#include "reports/StatementTemplates.h"

#include "platform/report/ReportTable.h"
#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The band width that centred cells are placed against. For example, the heading is 120 wide at
// 277/2 − 60 = 78.5, which leaves 78.5 on each side.
constexpr double Width = 277;
// The height of one line of an amount. A band showing both lines is 2 * Line = 10 high.
constexpr double Line = 5;

// One money column: its x, its heading and the fields of its upper and lower lines. Every column
// is 27 wide, so x 115, 142, 169, 196 and 223 abut. The last ends at 250, where the adjustment
// column starts and runs to 277.
struct Amount
{
    double x;
    const char *heading;
    const char *upper;
    const char *lower;
};

const Amount amounts[] = {
    {115, "取得価額", "購入価格", "国補積立金"},
    {142, "期首帳簿価額", "期首簿価", "国補期首簿価"},
    {169, "当期減価償却額", "償却額", "国補取崩額"},
    {196, "減価償却累計額", "期末償却累計", "国補期末取崩累計"},
    {223, "期末帳簿価額", "期末簿価", "国補期末簿価"},
};
// The adjustment column is recognised by its x being 250, not by identity. Any entry at x 250
// would take its smaller font.
const Amount adjustment{250, "国補期首調整額", "国補期首調整２３", "国補期首調整後額"};

// Tests the amount's units against 0, so any nonzero value, positive or negative, counts as a
// subsidy.
bool hasSubsidy(const report::ReportRowView &row, const char *field)
{
    return row.amount(QString::fromUtf8(field)).units() != 0;
}

// Returns a copy whose lower line shows only when the field is nonzero. The predicate keeps the
// field pointer, so it must outlive the template, as string literals do.
ReportCell lowerOnly(ReportCell cell, const char *subsidyField)
{
    cell.visibleWhen = [subsidyField](const report::ReportRowView &row) { return hasSubsidy(row, subsidyField); };
    return cell;
}

// A footer: its caption over the descriptive columns, then the upper and lower
// sums; with a subsidy field the lower line shows only when that is not 0.
ReportBand footer(const QString &name, ReportCell caption, bool adjustmentColumn, const char *subsidyField)
{
    // The band starts two lines high. With a subsidy field, heightWhen below shrinks it to one
    // Line whenever the lower line is hidden, so no blank line is left.
    ReportBand band{name, 2 * Line, {}};
    caption.font.bold = true;
    band.cells.push_back(caption);
    std::vector<Amount> columns(std::begin(amounts), std::end(amounts));
    if (adjustmentColumn)
        columns.push_back(adjustment);
    for (const Amount &amount : columns) {
        // The adjustment column sums at 8.25 and all other columns at 9.75.
        const double size = amount.x == adjustment.x ? 8.25 : 9.75;
        ReportCell upper = SumCell(amount.x, 0, 27, Line, QString::fromUtf8(amount.upper), size);
        ReportCell lower = SumCell(amount.x, Line, 27, Line, QString::fromUtf8(amount.lower), size);
        upper.font.bold = lower.font.bold = true;
        band.cells.push_back(upper);
        // The department footer and the grand total pass nullptr, so their lower sums always show.
        band.cells.push_back(subsidyField ? lowerOnly(lower, subsidyField) : lower);
    }
    if (subsidyField)
        band.heightWhen = [subsidyField](const report::ReportRowView &row) {
            return hasSubsidy(row, subsidyField) ? 2 * Line : Line;
        };
    return band;
}

} // namespace

report::ReportTemplate frxReport1(bool adjustmentColumn)
{
    report::ReportTemplate t;
    t.name = QStringLiteral("frxReport1");
    t.title = QStringLiteral("資産台帳一覧表");
    t.page = {210, 297, true, 10, 10, 10, 6};

    ReportBand title{QStringLiteral("PageHeader1"), 20, {}};
    ReportCell corporation = VariableCell(0, 0, 100, 6, QStringLiteral("meisyou"), 12, HAlign::Left);
    corporation.font.family = Fixed;
    title.cells.push_back(corporation);
    ReportCell department = Unframed(FieldCell(0, 6, 100, 5, QStringLiteral("Bumon"), 9.75));
    title.cells.push_back(department);
    ReportCell heading = Unframed(Caption(Width / 2 - 60, 2, 120, 9, QStringLiteral("固 定 資 産 管 理 台 帳"), 15.75));
    heading.font.underline = true;
    heading.wordWrap = false;
    title.cells.push_back(heading);
    ReportCell period = VariableCell(Width / 2 - 70, 13, 140, 5, QStringLiteral("memo4"), 9.75, HAlign::Center);
    period.name = QStringLiteral("memo4");
    title.cells.push_back(period);
    t.pageHeader.push_back(title);

    ReportBand headings{QStringLiteral("Child1"), 2 * Line, {}};
    // Each descriptive heading spans both lines. The lambda fills headings by reference, so every
    // call must come before headings is copied into pageHeader.
    const auto both = [&headings](double x, double width, const char *text, double size = 9) {
        ReportCell cell = Caption(x, 0, width, 2 * Line, QString::fromUtf8(text), size);
        cell.font.family = Fixed;
        headings.cells.push_back(cell);
    };
    both(0, 71, "資産の種類及び名称", 12);
    both(71, 14, "取得年月日");
    both(85, 4, "数量", 6.75);
    both(89, 12, "償却方法");
    both(101, 7, "耐用年数", 6.75);
    both(108, 7, "償却月数", 6.75);
    // The same column list is reused for the asset row cells further down.
    std::vector<Amount> columns(std::begin(amounts), std::end(amounts));
    if (adjustmentColumn)
        columns.push_back(adjustment);
    for (const Amount &amount : columns) {
        const bool adjusting = amount.x == adjustment.x;
        ReportCell upper = Caption(amount.x, 0, 27, Line, QString::fromUtf8(amount.heading), adjusting ? 8.25 : 9);
        ReportCell lower = Caption(amount.x, Line, 27, Line,
                                   adjusting ? QStringLiteral("国補調整後期首") : QStringLiteral("うち国庫補助金等の額"),
                                   adjusting ? 8.25 : 6.75);
        upper.font.family = lower.font.family = Fixed;
        headings.cells.push_back(upper);
        headings.cells.push_back(lower);
    }
    t.pageHeader.push_back(headings);

    // Groups are listed department first, then account. Only the account footer hides its lower
    // line, and it does so when AccountSubsidy is 0.
    report::ReportGroup department1;
    department1.field = QStringLiteral("bumon_ID");
    department1.header.name = QStringLiteral("GroupHeader1");
    department1.footer = footer(QStringLiteral("GroupFooter1"), FieldCell(0, 0, 115, 2 * Line, QStringLiteral("Bumon"), 9.75),
                                adjustmentColumn, nullptr);
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = footer(QStringLiteral("GroupFooter2"),
                            FieldCell(0, 0, 115, 2 * Line, QStringLiteral("kamokumei"), 9.75), adjustmentColumn,
                            "AccountSubsidy");
    t.groups = {department1, account};

    ReportBand row{QStringLiteral("MasterData1"), 2 * Line, {}};
    // A row is one Line high when 国補積立金 is 0 and two Lines otherwise. The lower amounts below are
    // hidden by the same test, so the height and the visibility agree.
    row.heightWhen = [](const report::ReportRowView &view) { return hasSubsidy(view, "国補積立金") ? 2 * Line : Line; };
    row.cells = {
        FieldCell(0, 0, 10, 2 * Line, QStringLiteral("ID"), 9, HAlign::Center),
        FieldCell(10, 0, 61, 2 * Line, QStringLiteral("品名"), 9),
        FieldCell(71, 0, 14, 2 * Line, QStringLiteral("購入日"), 9, HAlign::Center),
        FieldCell(85, 0, 4, 2 * Line, QStringLiteral("数量"), 9, HAlign::Center),
        FieldCell(89, 0, 12, 2 * Line, QStringLiteral("償却方法"), 9, HAlign::Center),
        FieldCell(101, 0, 7, 2 * Line, QStringLiteral("償却年数"), 9, HAlign::Center),
        FieldCell(108, 0, 7, 2 * Line, QStringLiteral("償却月数"), 9, HAlign::Center),
    };
    for (const Amount &amount : columns) {
        const double size = amount.x == adjustment.x ? 8.25 : 9;
        row.cells.push_back(AmountCell(amount.x, 0, 27, Line, QString::fromUtf8(amount.upper), size));
        row.cells.push_back(lowerOnly(AmountCell(amount.x, Line, 27, Line, QString::fromUtf8(amount.lower), size),
                                      "国補積立金"));
    }
    t.masterData.push_back(row);

    // The grand total uses a fixed caption in the place where group footers show a field.
    t.reportSummary.push_back(footer(QStringLiteral("ReportSummary1"),
                                     Caption(0, 0, 115, 2 * Line, QStringLiteral("総合計"), 9.75), adjustmentColumn,
                                     nullptr));

    ReportBand pageFooter{QStringLiteral("PageFooter1"), 5, {}};
    pageFooter.cells.push_back(
        Unframed(Caption(0, 0, Width, 5, QStringLiteral("[PAGE#] / [TOTALPAGES#]"), 9.75, HAlign::Center)));
    t.pageFooter.push_back(pageFooter);
    return t;
}

} // namespace qpn::templates
