/*
 * Builds the three A4 tables of the year's increases, decreases and partial disposals. They share
 * the same page header layout and the same nested department and account groups, whose footers sum
 * the amount columns. Each also has a report summary built like the footers but under a
 * grand-total caption. The increase table prints one line per asset. The decrease and partial
 * disposal tables come from twoLineTable, which stacks two fields in each column, so those two
 * differ only in their column tables.
 */
#include "reports/SheetTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The title line spans this width, and the columns of every table also end at 180 mm (152 + 28 or
// 157 + 23).
constexpr double Width = 180;
constexpr double HeadingsTop = 28;

// The page header of the three tables: the corporation, the title, the period
// and the unit, then the column headings at 28 mm.
ReportBand pageHeader(const QString &title, std::vector<ReportCell> headings)
{
    // The band is 38 mm high: 28 mm of title lines and 10 mm of headings, each heading being one
    // 10 mm cell or two 5 mm lines.
    ReportBand band{QStringLiteral("PageHeader1"), HeadingsTop + 10, {}};
    band.cells.push_back(VariableCell(0, 0, 110, 7, QStringLiteral("meisyou"), 14.25, HAlign::Left));
    ReportCell heading = Unframed(Caption(0, 11, Width, 9, title, 18));
    heading.wordWrap = false;
    band.cells.push_back(heading);
    band.cells.push_back(VariableCell(20, 22, 140, 6, QStringLiteral("memokikan"), 12, HAlign::Center));
    band.cells.push_back(Unframed(Caption(130, 22, 50, 6, QStringLiteral("（単位：円）"), 9.75, HAlign::Right)));
    // Callers lay out heading cells from y = 0, and each one is moved down by 28 mm here.
    for (ReportCell &cell : headings) {
        cell.y += HeadingsTop;
        band.cells.push_back(std::move(cell));
    }
    return band;
}

// The caption cell of a footer: the account's or department's name, or the
// grand total's words.
ReportCell footerCaption(const QString &field, double width, double height, double size)
{
    ReportCell cell = FieldCell(0, 0, width, height, field, size);
    return cell;
}

ReportCell totalCaption(double width, double height)
{
    return Caption(0, 0, width, height, QStringLiteral("合　　　　計"), 14.25, HAlign::Left);
}

// Groups by department (GroupHeader1, its page break set per run) and by
// account, each closed by a footer that the template fills in.
void addGroups(report::ReportTemplate &t, const ReportBand &departmentFooter, const ReportBand &accountFooter)
{
    // Groups nest in the order given, so accounts are grouped within each department.
    report::ReportGroup department;
    department.field = QStringLiteral("bumon_ID");
    department.header.name = QStringLiteral("GroupHeader1");
    department.footer = departmentFooter;
    // The name is set after the copy because the footer bands passed in are built with an empty
    // name.
    department.footer.name = QStringLiteral("GroupFooter1");
    report::ReportGroup account;
    account.field = QStringLiteral("kamoku_ID");
    account.header.name = QStringLiteral("GroupHeader2");
    account.footer = accountFooter;
    account.footer.name = QStringLiteral("GroupFooter2");
    t.groups = {department, account};
}

report::ReportTemplate common(const QString &name, const QString &title)
{
    report::ReportTemplate t;
    t.name = name;
    t.title = title;
    t.page = {210, 297, false, 20, 10, 10, 10};
    return t;
}

// The increase table's footers: caption over 124 mm, the two sums.
ReportBand increaseFooter(ReportCell caption)
{
    ReportBand band{QString(), 10, {std::move(caption)}};
    // The sums sit exactly under the 取得価額 and 国庫補助金等の額 headings, at 124 and 152 mm, each 28 mm
    // wide.
    band.cells.push_back(SumCell(124, 0, 28, 10, QStringLiteral("購入価格"), 12));
    band.cells.push_back(SumCell(152, 0, 28, 10, QStringLiteral("国補積立金"), 12));
    return band;
}

struct TwoLineColumn
{
    double x;
    const char *upperHeading;
    const char *lowerHeading;
    const char *upper;
    const char *lower;
    bool date;
};

// Columns at 88, 111, 134 and 157 mm, each 23 mm wide, touch one another and end at 180 mm.
constexpr double ColumnWidth = 23;
// 88 mm for the name plus 23 mm for the date column, reaching the first amount column at 111 mm.
constexpr double CaptionWidth = 111;

report::ReportTemplate twoLineTable(const QString &name, const QString &title, const TwoLineColumn (&columns)[4])
{
    report::ReportTemplate t = common(name, title);
    std::vector<ReportCell> headings{Caption(0, 0, 88, 10, QStringLiteral("資産の種類及び資産の内訳"), 14.25)};
    for (const TwoLineColumn &column : columns) {
        ReportCell upper = Caption(column.x, 0, ColumnWidth, 5, QString::fromUtf8(column.upperHeading), 9.75);
        // The upper cell has no bottom frame and the lower cell no top frame, so the two headings
        // read as one boxed cell.
        upper.frame = report::FrameLeft | report::FrameTop | report::FrameRight;
        ReportCell lower = Caption(column.x, 5, ColumnWidth, 5, QString::fromUtf8(column.lowerHeading), 8.25);
        lower.frame = report::FrameLeft | report::FrameBottom | report::FrameRight;
        upper.wordWrap = false; // one line each, as narrow as the column is
        lower.wordWrap = false;
        headings.push_back(upper);
        headings.push_back(lower);
    }
    t.pageHeader.push_back(pageHeader(title, std::move(headings)));

    // Footers: the caption over the name and date columns, then both sums of
    // each amount column in two 5 mm lines.
    const auto footer = [&](ReportCell caption) {
        ReportBand band{QString(), 10, {std::move(caption)}};
        for (const TwoLineColumn &column : columns) {
            // The date column gets no sums; the footer caption covers its width instead.
            if (column.date)
                continue;
            ReportCell upper = SumCell(column.x, 0, ColumnWidth, 5, QString::fromUtf8(column.upper), 9.75);
            ReportCell lower = SumCell(column.x, 5, ColumnWidth, 5, QString::fromUtf8(column.lower), 9.75);
            upper.frame = report::FrameLeft | report::FrameTop | report::FrameRight;
            lower.frame = report::FrameLeft | report::FrameBottom | report::FrameRight;
            band.cells.push_back(upper);
            band.cells.push_back(lower);
        }
        return band;
    };
    addGroups(t, footer(footerCaption(QStringLiteral("Bumon"), CaptionWidth, 10, 9.75)),
              footer(footerCaption(QStringLiteral("科目名"), CaptionWidth, 10, 9.75)));

    ReportBand row{QStringLiteral("MasterData1"), 10, {}};
    ReportCell first = FieldCell(0, 0, 88, 10, QStringLiteral("番号品名"), 9.75);
    first.font.family = Proportional;
    row.cells.push_back(first);
    for (const TwoLineColumn &column : columns) {
        const HAlign align = column.date ? HAlign::Center : HAlign::Right;
        ReportCell upper = FieldCell(column.x, 0, ColumnWidth, 5, QString::fromUtf8(column.upper), 9.75, align);
        ReportCell lower = FieldCell(column.x, 5, ColumnWidth, 5, QString::fromUtf8(column.lower), 9.75, align);
        upper.frame = report::FrameLeft | report::FrameTop | report::FrameRight;
        // In data rows the lower cell has no bottom frame; the line below it comes from the next
        // row's top frame or the footer's.
        lower.frame = report::FrameLeft | report::FrameRight;
        row.cells.push_back(upper);
        row.cells.push_back(lower);
    }
    t.masterData.push_back(row);

    // The grand total reuses the footer builder, so its sums line up with the group footers', and
    // its name is set afterwards because the builder leaves it empty.
    t.reportSummary.push_back(footer(totalCaption(CaptionWidth, 10)));
    t.reportSummary.back().name = QStringLiteral("ReportSummary1");
    return t;
}

} // namespace

report::ReportTemplate IncreaseTable()
{
    const QString title = QStringLiteral("固定資産増減明細表(当期増加内訳)");
    report::ReportTemplate t = common(QStringLiteral("frxReport1"), title);
    t.pageHeader.push_back(pageHeader(title, {Caption(0, 0, 99, 10, QStringLiteral("資産の種類及び資産の内訳"), 14.25),
                                              Caption(99, 0, 25, 10, QStringLiteral("取得年月日"), 12),
                                              Caption(124, 0, 28, 10, QStringLiteral("取得価額"), 12),
                                              Caption(152, 0, 28, 10, QStringLiteral("国庫補助金等の額"), 9)}));
    // Here the footer captions are 124 mm wide at 12 pt, covering the name and date columns,
    // unlike the 111 mm captions of the two-line tables.
    addGroups(t, increaseFooter(footerCaption(QStringLiteral("Bumon"), 124, 10, 12)),
              increaseFooter(footerCaption(QStringLiteral("科目名"), 124, 10, 12)));

    ReportBand row{QStringLiteral("MasterData1"), 10, {}};
    ReportCell first = FieldCell(0, 0, 99, 10, QStringLiteral("番号品名"), 9.75);
    first.font.family = Proportional;
    // The amount cells use the same positions and widths as the headings and the footers' sums,
    // 124 and 152 mm.
    row.cells = {first, FieldCell(99, 0, 25, 10, QStringLiteral("購入日"), 11.25, HAlign::Center),
                 AmountCell(124, 0, 28, 10, QStringLiteral("購入価格"), 12),
                 AmountCell(152, 0, 28, 10, QStringLiteral("国補積立金"), 12)};
    t.masterData.push_back(row);

    t.reportSummary.push_back(increaseFooter(totalCaption(124, 10)));
    t.reportSummary.back().name = QStringLiteral("ReportSummary1");
    return t;
}

report::ReportTemplate DecreaseTable()
{
    // The date column comes first and has date set, so it prints centred and gets no footer sums;
    // the other three print right-aligned with two sums each.
    static const TwoLineColumn columns[4] = {
        {88, "取得年月日", "廃棄年月日", "購入日", "廃棄日", true},
        {111, "取得価額", "（うち国補等の額）", "購入価格", "国補積立金", false},
        {134, "減価償却累計額", "（うち国補等の額）", "期首償却累計", "国補期首取崩累計", false},
        {157, "期首帳簿価額", "（うち国補等の額）", "期首簿価", "国補期首簿価", false},
    };
    return twoLineTable(QStringLiteral("frxReport2"), QStringLiteral("固定資産増減明細表(当期減少内訳)"), columns);
}

report::ReportTemplate PartialDisposalTable()
{
    // Same layout as the decrease table: only the fields change to the partial-disposal amounts,
    // and the lower date line shows 一部除却日 under the heading 廃棄年月日.
    static const TwoLineColumn columns[4] = {
        {88, "取得年月日", "廃棄年月日", "購入日", "一部除却日", true},
        {111, "取得価額", "（うち国補等の額）", "一部除却額", "一部除却額国Ａ", false},
        {134, "減価償却累計額", "（うち国補等の額）", "一部除却期首累計額", "一部除却期首累計額国", false},
        {157, "期首帳簿価額", "（うち国補等の額）", "一部除却期首額", "一部除却期首額国", false},
    };
    return twoLineTable(QStringLiteral("frxReport3"), QStringLiteral("固定資産増減明細表(当期減少内訳)　一部除却"),
                        columns);
}

} // namespace qpn::templates
