/*
 * Builds the printed change log from two parts: a fixed template of bands, and a table whose
 * columns are the eleven change-log titles, plus variables for the heading and the summary. Each
 * entry prints as a row band of ten columns followed by a hash band, so the hash gets almost the
 * full printable width. The row and hash bands find their fields by column title. The title and
 * summary bands find their values by variable name, so a renamed title or variable must change on
 * both sides. layout reads and verifies the log, builds both parts and hands them to the report
 * layout.
 */
#include "reports/ChangeLogReport.h"

#include "platform/report/ReportFonts.h"
#include "reports/ChangeLogText.h"
#include "reports/TemplateCells.h"

#include <QLocale>

namespace qpn {

using report::ReportBand;
using report::ReportCell;
using templates::Caption;
using templates::FieldCell;
using templates::Unframed;
using templates::VariableCell;

namespace {

// Widths of the first line's columns (番号 … 変更後), 277 mm in all.
constexpr double ColumnWidths[] = {14, 32, 20, 22, 26, 17, 24, 28, 47, 47};
constexpr double RowHeight = 5;
constexpr double HashHeight = 4.5;
constexpr double TextSize = 7.5;
const QString HashFont = QStringLiteral("ＭＳ ゴシック");

// Only 項目, 変更前 and 変更後 wrap and stretch. The other columns stay at the single-line RowHeight.
bool wraps(int column)
{
    return column == ChangeLogText::Item || column == ChangeLogText::Before || column == ChangeLogText::After;
}

ReportBand titleBand(double width)
{
    ReportBand band(QStringLiteral("PageTitle"), 18);
    band.cells.push_back(VariableCell(0, 0, 120, 6, QStringLiteral("meisyou"), 9.75, report::HAlign::Left));
    // The heading is 100 wide and starts at width / 2 − 50, so it is centred on the page. Wrapping
    // is off so the title stays on one line.
    ReportCell heading = Unframed(Caption(width / 2 - 50, 0, 100, 9, ChangeLogReport::title(), 15.75));
    heading.wordWrap = false;
    band.cells.push_back(heading);
    // table() fills the 条件 variable with the selection's description.
    band.cells.push_back(VariableCell(0, 11, width, 5, QStringLiteral("条件"), 9, report::HAlign::Left));
    return band;
}

ReportBand captionBand()
{
    // Two caption lines: the ten column titles at RowHeight, then one caption for the hash line at
    // HashHeight, 9.5 high in all.
    ReportBand band(QStringLiteral("Captions"), RowHeight + HashHeight);
    const QStringList titles = ChangeLogText::titles();
    double x = 0;
    // Stops before Hash: the hash has no column on the first line and gets its own line below.
    for (int c = 0; c < ChangeLogText::Hash; ++c) {
        band.cells.push_back(Caption(x, 0, ColumnWidths[c], RowHeight, titles[c], 8));
        x += ColumnWidths[c];
    }
    // x now holds the sum of the ten widths, so the hash caption spans exactly the titles above
    // it.
    band.cells.push_back(Caption(0, RowHeight, x, HashHeight, QStringLiteral("ハッシュ（SHA-256：前の記録のハッシュとこの記録から計算）"), 7));
    // Every caption of this band gets the same grey fill, the hash caption included.
    for (ReportCell &cell : band.cells)
        cell.fill = QColor(0xee, 0xee, 0xee);
    return band;
}

ReportBand rowBand()
{
    ReportBand band(QStringLiteral("Row"), RowHeight);
    const QStringList titles = ChangeLogText::titles();
    double x = 0;
    for (int c = 0; c < ChangeLogText::Hash; ++c) {
        // 番号 is right-aligned so the numbers line up. Every other column is left-aligned.
        const auto align = c == ChangeLogText::Number ? report::HAlign::Right : report::HAlign::Left;
        // Each field takes its column by title, matching the columns table() creates from the same
        // titles() list.
        ReportCell cell = FieldCell(x, 0, ColumnWidths[c], RowHeight, titles[c], TextSize, align);
        cell.font.family = templates::Proportional;
        cell.wordWrap = wraps(c);
        cell.stretch = wraps(c);
        band.cells.push_back(cell);
        x += ColumnWidths[c];
    }
    return band;
}

ReportBand hashBand(double width)
{
    ReportBand band(QStringLiteral("HashRow"), HashHeight);
    // A short label sits under the first column's width, and the hash value takes the rest of the
    // printable width.
    band.cells.push_back(Caption(0, 0, ColumnWidths[0], HashHeight, QStringLiteral("ハッシュ"), 6.5));
    ReportCell hash = FieldCell(ColumnWidths[0], 0, width - ColumnWidths[0], HashHeight, QStringLiteral("ハッシュ"), 7);
    // The hash uses HashFont rather than the rows' proportional family, as does the summary's last
    // hash.
    hash.font.family = HashFont;
    band.cells.push_back(hash);
    return band;
}

ReportBand summaryBand(double width)
{
    ReportBand band(QStringLiteral("Summary"), 24);
    const double label = 50;
    // Each summary line is a 50-wide caption plus a framed value filling the rest of the width, 5
    // high at the given y. The lines are 5 apart, starting at 3.
    const auto line = [&](double y, const QString &caption, const QString &variable, const QString &font) {
        band.cells.push_back(Caption(0, y, label, 5, caption, 8, report::HAlign::Left));
        ReportCell value = VariableCell(label, y, width - label, 5, variable, 8, report::HAlign::Left);
        value.frame = report::FrameAll;
        value.font.family = font;
        band.cells.push_back(value);
    };
    line(3, QStringLiteral("印刷した記録の件数"), QStringLiteral("件数"), templates::Proportional);
    line(8, QStringLiteral("変更履歴全体の件数"), QStringLiteral("全件数"), templates::Proportional);
    line(13, QStringLiteral("最後の記録のハッシュ"), QStringLiteral("末尾ハッシュ"), HashFont);
    line(18, QStringLiteral("検証の結果"), QStringLiteral("検証"), templates::Proportional);
    return band;
}

// Groups the digits with the English locale and appends 件: 12345 gives "12,345 件".
QString count(qint64 n)
{
    return QStringLiteral("%1 件").arg(QLocale(QLocale::English).toString(n));
}

} // namespace

report::ReportTemplate ChangeLogReport::reportTemplate()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("ChangeLog");
    t.title = title();
    t.page.landscape = true;
    const double width = t.page.printableWidth();
    t.pageHeader = {titleBand(width), captionBand()};
    // Two master bands, so each entry prints its row and then its hash line.
    t.masterData = {rowBand(), hashBand(width)};
    t.reportSummary = {summaryBand(width)};
    ReportBand footer(QStringLiteral("PageFooter1"), 6);
    footer.cells.push_back(Unframed(Caption(0, 1, width, 5, QStringLiteral("[PAGE#] / [TOTALPAGES#]"), 9)));
    t.pageFooter = {footer};
    return t;
}

report::ReportTable ChangeLogReport::table(const std::vector<store::ChangeLogEntry> &entries,
                                           const store::ChangeLogVerification &whole, const ReportHeader &header,
                                           const QString &selection)
{
    // All eleven titles become columns, ハッシュ included, which the hash band reads by that name.
    std::vector<report::ReportColumn> columns;
    for (const QString &title : ChangeLogText::titles())
        columns.push_back({title, {}});
    report::ReportTable table(columns);
    for (const store::ChangeLogEntry &entry : entries) {
        std::vector<report::ReportValue> values;
        for (const QString &text : ChangeLogText::texts(entry))
            values.push_back({text, text, Currency(), false});
        table.appendRow(std::move(values));
    }
    header.applyTo(table);
    table.setVariable(QStringLiteral("条件"), QStringLiteral("条件：") + selection);
    // 件数 counts only the entries printed. 全件数, 末尾ハッシュ and 検証 come from the verification of the
    // whole log, so they do not depend on the selection.
    table.setVariable(QStringLiteral("件数"), count(static_cast<qint64>(entries.size())));
    table.setVariable(QStringLiteral("全件数"), count(whole.count));
    table.setVariable(QStringLiteral("末尾ハッシュ"), whole.lastHash);
    table.setVariable(QStringLiteral("検証"), whole.message);
    return table;
}

report::ReportDocument ChangeLogReport::layout(const QString &dataFolder, const ReportHeader &header,
                                               const ChangeLogSelection &selection, report::ReportFonts &fonts,
                                               const report::ReportProgress &progress,
                                               const report::ReportPageSetup *setup)
{
    // description() runs filter() too, so an invalid selection throws here, before the log is
    // read.
    const QString described = selection.description();
    const std::vector<store::ChangeLogEntry> entries = store::ReadChangeLog(dataFolder, selection.filter());
    // The whole log is verified whatever the selection, for the summary's totals and last hash.
    const store::ChangeLogVerification whole = store::VerifyChangeLog(dataFolder);
    report::ReportTemplate t = reportTemplate();
    // A given page setup replaces the template's page after the bands have been built.
    if (setup)
        t.page = *setup;
    return report::ReportLayout::run(t, table(entries, whole, header, described), fonts, progress);
}

} // namespace qpn
