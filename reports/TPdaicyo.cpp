/*
 * Builds the asset ledger template. A group on ID carries a header with the title, date and
 * corporation lines, a two-column block of particulars, the memo and the schedule headings. A
 * detail band prints one schedule year per row. Positions are in millimetres from each band's top
 * left. The particulars come from two parallel tables of label and field, so both columns share
 * the same six lines.
 */
#include "reports/SheetTemplates.h"

#include "platform/report/ReportTable.h"
#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The width of the title lines and of the right-aligned corporation name; the widest rows of cells
// below also end here.
constexpr double Width = 170;
constexpr double BlockTop = 20;     // the particulars under the title lines
constexpr double HeadingsTop = 73;  // the schedule headings under the block and memo

// One line of the particulars block: the caption printed beside it, the dataset field it shows,
// and that field's alignment.
struct Particular
{
    const char *label;
    const char *field;
    HAlign align;
};

// Each column must keep six entries, the count the particulars loop in TPdaicyo walks.
const Particular leftColumn[] = {
    {"整理番号", "ID", HAlign::Right},       {"品　　名", "品名", HAlign::Left},
    {"取得年月日", "購入日", HAlign::Left},  {"所　　属", "Bumon", HAlign::Left},
    {"分　　類", "kamokumei", HAlign::Left}, {"購 入 先", "Ukeire", HAlign::Left},
};
const Particular rightColumn[] = {
    {"購入価額", "購入価格", HAlign::Right},         {"償却方法", "償却方法", HAlign::Left},
    {"耐用年数", "償却年数", HAlign::Right},         {"償却月数", "償却月数", HAlign::Right},
    {"国庫等の補助金", "国補積立金", HAlign::Right}, {"廃棄年月日", "廃棄日", HAlign::Left},
};

// scheduleFields and scheduleHeadings pair up by index, so heading i sits over the amount of field
// i.
const char *const scheduleFields[] = {"期首残高", "当年償却額", "期末残高", "期首償却累計", "期末償却累計", "国補期末残高"};
const char *const scheduleHeadings[] = {"期首簿価", "当年度償却額", "期末簿価", "期首償却累計額", "期末償却累計額", "国補等期末残高"};

ReportCell value(double x, double y, const Particular &particular)
{
    // Every value is 60 mm wide. The left values span 25 to 85 mm, where the right captions begin,
    // and the right values span 110 to 170 mm, the full Width.
    ReportCell cell = FieldCell(x, y, 60, 6, QString::fromUtf8(particular.field), 9.75, particular.align);
    cell.font.family = Proportional;
    return cell;
}

} // namespace

report::ReportTemplate TPdaicyo()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TPdaicyo");
    t.title = QStringLiteral("固定資産台帳");
    t.page = {210, 297, false, 20, 20, 10, 10};

    // The asset's header: the title lines, the particulars, the memo and the
    // schedule headings, once per asset, each asset on a new page. A schedule
    // that runs over the page goes on without them.
    report::ReportGroup asset;
    asset.field = QStringLiteral("ID");
    asset.startNewPage = true;
    ReportBand &head = asset.header;
    head.name = QStringLiteral("MasterData1");
    // The header ends 5 mm below HeadingsTop, which is the height of the one-line schedule
    // headings.
    head.height = HeadingsTop + 5;
    ReportCell title = Unframed(Caption(0, 0, Width, 9, QStringLiteral("固　定　資　産　台　帳"), 15.75));
    title.wordWrap = false;
    head.cells.push_back(title);
    head.cells.push_back(VariableCell(0, 9, Width, 5, QStringLiteral("KimatuDate"), 9.75, HAlign::Center));
    head.cells.push_back(VariableCell(0, 14, Width, 5, QStringLiteral("meisyou"), 9.75, HAlign::Right));
    for (int line = 0; line < 6; ++line) {
        // Six 6 mm lines starting at 20 mm end at 56 mm; the memo follows at 58 mm.
        const double y = BlockTop + 6 * line;
        head.cells.push_back(Caption(0, y, 25, 6, QString::fromUtf8(leftColumn[line].label), 9, HAlign::Left));
        head.cells.push_back(value(25, y, leftColumn[line]));
        head.cells.push_back(Caption(85, y, 25, 6, QString::fromUtf8(rightColumn[line].label), 9, HAlign::Left));
        head.cells.push_back(value(110, y, rightColumn[line]));
    }
    head.cells.push_back(Unframed(Caption(0, BlockTop + 38, 23.6, 5, QStringLiteral("備 考 欄"), 9, HAlign::Left)));
    ReportCell memo = Unframed(FieldCell(23.6, BlockTop + 38, 142.4, 14.7, QStringLiteral("bikou"), 9.75));
    memo.font.family = Proportional;
    memo.wordWrap = true;
    memo.valign = VAlign::Top;
    // The memo starts at 58 mm and is 14.7 mm high, so clipped to its height it ends at 72.7 mm,
    // just above the headings at 73 mm.
    memo.clip = true;
    head.cells.push_back(memo);
    head.cells.push_back(Caption(0, HeadingsTop, 20, 5, QStringLiteral("年　　度")));
    // Six 25 mm columns after the 20 mm year column end at 170 mm, lining up with the amounts in
    // the detail band.
    for (int column = 0; column < 6; ++column)
        head.cells.push_back(Caption(20 + 25 * column, HeadingsTop, 25, 5, QString::fromUtf8(scheduleHeadings[column])));
    t.groups = {asset};

    // One line per year of the schedule; an asset without years has none.
    ReportBand year{QStringLiteral("DetailData1"), 5, {}};
    // Rows with an empty Nendo key print no line, so an asset whose row has no year shows only its
    // header.
    year.visibleWhen = [](const report::ReportRowView &row) { return !row.key(QStringLiteral("Nendo")).isEmpty(); };
    ReportCell nendo = FieldCell(0, 0, 20, 5, QStringLiteral("Nendo"), 9, HAlign::Center);
    year.cells.push_back(nendo);
    for (int column = 0; column < 6; ++column)
        year.cells.push_back(AmountCell(20 + 25 * column, 0, 25, 5, QString::fromUtf8(scheduleFields[column])));
    // Every detail cell, the year included, uses the proportional font and sits at the bottom of
    // its 5 mm line.
    for (ReportCell &cell : year.cells) {
        cell.font.family = Proportional;
        cell.valign = VAlign::Bottom;
    }
    t.masterData.push_back(year);
    return t;
}

} // namespace qpn::templates
