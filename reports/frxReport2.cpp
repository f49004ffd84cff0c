/*
 * Builds the template of the statement of basic endowment and other fixed assets. It has no asset
 * lines: the master band is 0 high, so what prints is the group headers and the footers of sums.
 * Groups nest by location, location again, kubun2, kubun and account. locationHeader draws the
 * title, corporation, location and column headings, and each location starts a new page. The
 * helpers columnX, framed and sumsRow keep every band on one grid: a caption 72 wide, seven
 * columns 27 wide from x 72, and the memo at 261.
 */
#include "reports/StatementTemplates.h"

#include "platform/report/ReportTable.h"
#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The memo ends here: 261 + 16 = 277.
constexpr double Width = 277;
constexpr double Half = 4;  // each line of an amount
constexpr double Row = 8;   // every row band
// 72 + 7 × 27 = 261, so the memo starts right after column G.
constexpr double Memo = 261; // 摘要

struct Column
{
    const char *heading;
    const char *upper;
    const char *lower;
};

// Columns A to G, 27 mm each from x 72.
const Column columns[] = {
    {"期首帳簿価額\n(A)", "期首簿価", "国補期首簿価"},
    {"当期増加額\n(B)", "当期増加額", "当期増加額国"},
    {"当期減価償却額\n(C)", "減価償却額", "国庫補助金等取崩額"},
    {"当期減少額\n(D)", "当期減少額", "当期減少額国"},
    {"期末帳簿価額\n(E＝A＋B－C－D)", "期末簿価", "国補期末簿価"},
    {"減価償却累計額\n(F)", "期末償却累計", "国補期末取崩累計"},
    {"期末取得原価\n(G＝E＋F)", "期末取得原価", "期末取得原価国"},
};
// Must match the number of entries in columns, because the loops index columns[index] up to this
// count.
constexpr int ColumnCount = 7;
constexpr int FirstCrossed = 5; // F and G

// For example, index 4 (E) gives 72 + 108 = 180.
double columnX(int index)
{
    return 72 + 27 * index;
}

// An empty framed box in the fixed font, used for blank or crossed cells.
ReportCell framed(double x, double y, double width, double height)
{
    ReportCell cell = Caption(x, y, width, height, QString(), 9);
    cell.font.family = Fixed;
    return cell;
}

// A sums row: its caption, then each column's upper and lower sums over the
// group; crossedFrom leaves the columns from that one empty and crossed.
ReportBand sumsRow(const QString &name, ReportCell caption, int crossedFrom = ColumnCount)
{
    // The caption comes first. With crossedFrom 5 (the 差引 row), columns A to E get sums and F and
    // G get two crossed half boxes each. The default of ColumnCount crosses nothing. The memo box
    // is always empty.
    ReportBand band{name, Row, {caption}};
    for (int index = 0; index < ColumnCount; ++index) {
        const double x = columnX(index);
        if (index >= crossedFrom) {
            for (const double y : {0.0, Half}) {
                ReportCell crossed = framed(x, y, 27, Half);
                crossed.diagonal = true;
                band.cells.push_back(crossed);
            }
            continue;
        }
        band.cells.push_back(SumCell(x, 0, 27, Half, QString::fromUtf8(columns[index].upper), 9));
        band.cells.push_back(SumCell(x, Half, 27, Half, QString::fromUtf8(columns[index].lower), 9));
    }
    band.cells.push_back(framed(Memo, 0, 16, Row));
    return band;
}

// Covers the whole caption area, 72 wide and one Row high.
ReportCell captionCell(const QString &text, HAlign align = HAlign::Left)
{
    ReportCell cell = Caption(0, 0, 72, Row, text, 9, align);
    cell.font.family = Fixed;
    return cell;
}

// The same box, filled from a field instead of fixed text.
ReportCell fieldCaption(const QString &field, HAlign align = HAlign::Left)
{
    return FieldCell(0, 0, 72, Row, field, 9, align);
}

ReportBand locationHeader()
{
    // 36 high: the title block runs down to y 22, and the column headings below it are 8 + 6 = 14
    // high.
    ReportBand band{QStringLiteral("GroupHeader1"), 36, {}};
    ReportCell form = Unframed(Caption(Width - 40, 0, 40, 5, QStringLiteral("別紙3(⑧)"), 9.75, HAlign::Right));
    band.cells.push_back(form);
    ReportCell title = Unframed(Caption(Width / 2 - 100, 3, 200, 8,
                                        QStringLiteral("基本財産及びその他の固定資産（有形・無形固定資産）の明細書"), 15.75));
    title.font.underline = true;
    title.wordWrap = false;
    band.cells.push_back(title);
    ReportCell period = VariableCell(Width / 2 - 70, 11, 140, 5, QStringLiteral("memo4"), 9.75, HAlign::Center);
    period.name = QStringLiteral("memo4");
    band.cells.push_back(period);
    ReportCell corporation = VariableCell(0, 11, 120, 5, QStringLiteral("meisyou"), 11.25, HAlign::Left);
    band.cells.push_back(corporation);
    ReportCell location = Unframed(FieldCell(0, 16, 120, 5, QStringLiteral("kyotenmei"), 11.25));
    location.font.family = Proportional;
    band.cells.push_back(location);
    band.cells.push_back(Unframed(Caption(Width - 40, 17, 40, 5, QStringLiteral("（単位：円）"), 9, HAlign::Right)));

    constexpr double top = 22;
    ReportCell name = Caption(0, top, 72, 14, QStringLiteral("資産の種類及び名称"), 12);
    name.font.family = Fixed;
    band.cells.push_back(name);
    for (int index = 0; index < ColumnCount; ++index) {
        ReportCell upper = Caption(columnX(index), top, 27, 8, QString::fromUtf8(columns[index].heading), 9);
        upper.valign = VAlign::Bottom;
        upper.font.family = Fixed;
        ReportCell lower = Caption(columnX(index), top + 8, 27, 6, QStringLiteral("うち国庫補助金等の額"), 6.75);
        lower.font.family = Fixed;
        band.cells.push_back(upper);
        band.cells.push_back(lower);
    }
    ReportCell memo = Caption(Memo, top, 16, 14, QStringLiteral("摘要"), 9);
    memo.font.family = Fixed;
    band.cells.push_back(memo);
    return band;
}

report::ReportGroup group(const char *field, const QString &headerName, ReportBand footer)
{
    report::ReportGroup g;
    g.field = QString::fromUtf8(field);
    g.header.name = headerName;
    g.footer = std::move(footer);
    return g;
}

} // namespace

report::ReportTemplate frxReport2()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("frxReport2");
    t.title = QStringLiteral("資産台帳一覧表");
    t.page = {210, 297, true, 10, 10, 15, 6};

    // kyoten_ID is grouped twice, so a location gets two footers: the inner group's total and this
    // group's 差引 row, whose F and G are crossed.
    report::ReportGroup outer = group("kyoten_ID", QStringLiteral("GroupHeader1"),
                                      sumsRow(QStringLiteral("GroupFooter6"),
                                              captionCell(QStringLiteral("差　　　引"), HAlign::Center), FirstCrossed));
    outer.header = locationHeader();
    outer.startNewPage = true;

    // The location's total and under it, in the same band, the row of
    // subsidies still to be received: framed and empty, F and G crossed.
    ReportBand locationTotal = sumsRow(QStringLiteral("GroupFooter5"),
                                       captionCell(QStringLiteral("基本財産及びその他の固定資産計")));
    // 8 + 4 = 12: the total row plus the half-height row of future subsidies.
    locationTotal.height = Row + Half;
    ReportCell future = captionCell(QStringLiteral("将来入金予定の償還補助金の額"));
    future.y = Row;
    future.height = Half;
    future.font.size = 6.75;
    locationTotal.cells.push_back(future);
    for (int index = 0; index < ColumnCount; ++index) {
        ReportCell cell = framed(columnX(index), Row, 27, Half);
        // Only F and G (index 5 and 6) get a diagonal.
        cell.diagonal = index >= FirstCrossed;
        locationTotal.cells.push_back(cell);
    }
    locationTotal.cells.push_back(framed(Memo, Row, 16, Half));
    report::ReportGroup inner = group("kyoten_ID", QStringLiteral("GroupHeader2"), locationTotal);

    report::ReportGroup classificationGroup =
        group("kubun2", QStringLiteral("GroupHeader3"),
              sumsRow(QStringLiteral("GroupFooter3"), fieldCaption(QStringLiteral("kubun2mei"), HAlign::Center)));

    ReportBand classificationTotal = sumsRow(QStringLiteral("GroupFooter2"), fieldCaption(QStringLiteral("kubunmei")));
    // 基本財産 closes with its group total alone.
    classificationTotal.visibleWhen = [](const report::ReportRowView &row) {
        // Only the exact text "1" hides the total. Any other value, empty included, shows it.
        return row.text(QStringLiteral("kubun")) != QLatin1String("1");
    };
    report::ReportGroup classification = group("kubun", QStringLiteral("GroupHeader4"), classificationTotal);
    // The header keeps the name group() gave it and becomes a bold band 5 high that spans the full
    // width.
    ReportCell heading = FieldCell(0, 0, Width, 5, QStringLiteral("kubunmeiA"), 9);
    heading.font.bold = true;
    classification.header = ReportBand{QStringLiteral("GroupHeader4"), 5, {heading}};

    report::ReportGroup account = group("kamoku_ID", QStringLiteral("GroupHeader5"),
                                        sumsRow(QStringLiteral("GroupFooter1"), fieldCaption(QStringLiteral("AccountCaption"))));

    // Listed outermost first. The two kyoten_ID groups must stay adjacent for their footers to
    // follow each other.
    t.groups = {outer, inner, classificationGroup, classification, account};
    // No asset lines: the band takes no room, the sums still run over every row.
    t.masterData.push_back(ReportBand{QStringLiteral("masterData1"), 0, {}});
    return t;
}

} // namespace qpn::templates
