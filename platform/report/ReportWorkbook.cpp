/*
 * Exports a laid-out document to one sheet by turning box edges into a grid. All pages share one
 * set of columns made from every box's left and right edges, while each page adds its own run of
 * rows from its boxes' tops and bottoms, placed below the previous page's rows by rowBase.
 * SheetWriter places each page's boxes on that grid, merging the grid cells a box spans unless a
 * smaller box already took them, and reuses one format per distinct look. The workbook is written
 * to a .part file and renamed over the target only after it closes without error.
 */
#include "platform/report/ReportWorkbook.h"

#include "platform/report/ReportFileRecorder.h"
#include "platform/report/ReportFonts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace qpn::report {

namespace {

// Edges closer than this fall on one grid line.
constexpr double EdgeStepMm = 0.1;

long edgeKey(double mm)
{
    return std::lround(mm / EdgeStepMm);
}

// Sorted distinct edges and the index of each.
class Edges
{
public:
    void add(double mm) { m_index.emplace(edgeKey(mm), 0); }
    // Numbers the keys in ascending order, so index(mm) is a grid line's place among all distinct
    // edges; it must run after the last add() and before any index().
    void seal()
    {
        int i = 0;
        for (auto &[key, index] : m_index)
            index = i++;
    }
    int index(double mm) const { return m_index.at(edgeKey(mm)); }
    int count() const { return static_cast<int>(m_index.size()); }
    std::vector<double> positions() const
    {
        std::vector<double> mm;
        for (const auto &entry : m_index)
            mm.push_back(entry.first * EdgeStepMm);
        return mm;
    }

private:
    std::map<long, int> m_index;
};

std::runtime_error writeError(const QString &path)
{
    return std::runtime_error(
        QStringLiteral("ファイル %1 に書き込めません。").arg(QDir::toNativeSeparators(path)).toStdString());
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *workbook, lxw_worksheet *sheet) : m_workbook(workbook), m_sheet(sheet) {}

    void page(const ReportPage &page, const Edges &columns, int rowBase, const Edges &rows)
    {
        std::vector<const ReportBox *> boxes;
        // Boxes at most half a step wide or high are left out, since their two edges could snap to
        // one grid line and span no cell.
        for (const ReportBox &box : page.boxes)
            if (box.rect.width() > EdgeStepMm / 2 && box.rect.height() > EdgeStepMm / 2)
                boxes.push_back(&box);
        // Small cells first: a value drawn over a larger framed cell keeps its own grid cell.
        std::stable_sort(boxes.begin(), boxes.end(), [](const ReportBox *a, const ReportBox *b) {
            return a->rect.width() * a->rect.height() < b->rect.width() * b->rect.height();
        });
        for (const ReportBox *box : boxes) {
            // A bottom or right edge names the grid line after the box, hence the -1: with row
            // lines at 10, 12 and 15 mm, a box from 10 to 15 mm spans rows 0 and 1.
            int r0 = rowBase + rows.index(box->rect.top());
            int r1 = rowBase + rows.index(box->rect.bottom()) - 1;
            const int c0 = columns.index(box->rect.left());
            int c1 = columns.index(box->rect.right()) - 1;
            // Still reachable after snapping: a box from 0.06 to 0.12 mm has both edges rounded to
            // key 1 and is skipped.
            if (r1 < r0 || c1 < c0)
                continue;
            if (taken(r0, c0)) {
                // Drawn over another cell: its text goes to the first free grid cell it covers.
                placeInFreeCell(*box, r0, c0, r1, c1);
                continue;
            }
            // The range grows down only through fully free rows, then right only through columns
            // free over those rows, so what is merged is a free rectangle, possibly smaller than
            // the box.
            int lastRow = r0;
            while (lastRow < r1 && freeRow(lastRow + 1, c0, c1))
                ++lastRow;
            int lastColumn = c0;
            while (lastColumn < c1 && freeRange(r0, lastRow, lastColumn + 1))
                ++lastColumn;
            for (int r = r0; r <= lastRow; ++r)
                for (int c = c0; c <= lastColumn; ++c)
                    m_taken.insert(key(r, c));
            write(*box, r0, c0, lastRow, lastColumn);
        }
    }

private:
    // An empty text places nothing, and when every covered grid cell is taken the box is not
    // written at all.
    bool placeInFreeCell(const ReportBox &box, int r0, int c0, int r1, int c1)
    {
        if (box.text.isEmpty())
            return false;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (!taken(r, c)) {
                    m_taken.insert(key(r, c));
                    write(box, r, c, r, c);
                    return true;
                }
        return false;
    }

    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }
    bool taken(int row, int column) const { return m_taken.contains(key(row, column)); }
    bool freeRow(int row, int c0, int c1) const
    {
        for (int c = c0; c <= c1; ++c)
            if (taken(row, c))
                return false;
        return true;
    }
    bool freeRange(int r0, int r1, int column) const
    {
        for (int r = r0; r <= r1; ++r)
            if (taken(r, column))
                return false;
        return true;
    }

    // A merge is given an empty string and then its top-left cell, which the merge shows, is
    // overwritten with the value; only a lone grid cell with no text is written blank, keeping its
    // format.
    void write(const ReportBox &box, int r0, int c0, int r1, int c1)
    {
        lxw_format *f = format(box);
        const auto row = static_cast<lxw_row_t>(r0);
        const auto column = static_cast<lxw_col_t>(c0);
        if (r1 > r0 || c1 > c0)
            worksheet_merge_range(m_sheet, row, column, static_cast<lxw_row_t>(r1), static_cast<lxw_col_t>(c1), "", f);
        if (box.isNumber)
            worksheet_write_number(m_sheet, row, column, box.number, f);
        else if (!box.text.isEmpty())
            worksheet_write_string(m_sheet, row, column, box.text.toUtf8().constData(), f);
        else if (r1 == r0 && c1 == c0)
            worksheet_write_blank(m_sheet, row, column, f);
    }

    lxw_format *format(const ReportBox &box)
    {
        const QString numberFormat = box.isNumber ? ReportWorkbook::excelFormat(box.numberFormat) : QString();
        // The key holds every property the format is built from, so boxes that look alike share
        // one format; an invalid fill keys as 0, while black keys as 0xFF000000 because rgb()
        // carries full alpha.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(box.font.family)
                                .arg(box.font.size)
                                .arg(int(box.font.bold) * 2 + int(box.font.underline))
                                .arg(int(box.align))
                                .arg(int(box.valign))
                                .arg(box.frame)
                                .arg(box.fill.isValid() ? box.fill.rgb() : 0u)
                                .arg(numberFormat)
                                .arg(box.lines.size() > 1);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return *found;
        lxw_format *f = workbook_add_format(m_workbook);
        format_set_font_name(f, ReportFonts::installedFamily(box.font.family).toUtf8().constData());
        format_set_font_size(f, box.font.size);
        if (box.font.bold)
            format_set_bold(f);
        if (box.font.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        format_set_align(f, box.align == HAlign::Right    ? LXW_ALIGN_RIGHT
                            : box.align == HAlign::Center ? LXW_ALIGN_CENTER
                                                          : LXW_ALIGN_LEFT);
        format_set_align(f, box.valign == VAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                            : box.valign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                           : LXW_ALIGN_VERTICAL_CENTER);
        if (box.lines.size() > 1)
            format_set_text_wrap(f);
        if (box.frame & FrameLeft)
            format_set_left(f, LXW_BORDER_THIN);
        if (box.frame & FrameRight)
            format_set_right(f, LXW_BORDER_THIN);
        if (box.frame & FrameTop)
            format_set_top(f, LXW_BORDER_THIN);
        if (box.frame & FrameBottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (box.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // Masking drops the alpha byte of rgb(): 0xFFFFCC00 becomes 0xFFCC00.
            format_set_bg_color(f, box.fill.rgb() & 0xFFFFFF);
        }
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        m_formats.insert(key, f);
        return f;
    }

    lxw_workbook *m_workbook;
    lxw_worksheet *m_sheet;
    QHash<QString, lxw_format *> m_formats; // owned by the workbook
    QSet<qint64> m_taken;
};

} // namespace

// The known grouping formats become a thousands-separated integer whose empty third section prints
// zero as nothing (-1234 shows -1,234, 0 shows blank); a format beginning with "0." gets three
// decimals, any other non-empty one General, and an empty one no number format.
QString ReportWorkbook::excelFormat(const QString &displayFormat)
{
    if (displayFormat == QLatin1String("#,#") || displayFormat == QLatin1String("%2.0n")
        || displayFormat == QLatin1String("#,###"))
        return QStringLiteral("#,##0;-#,##0;");
    if (displayFormat.startsWith(QLatin1String("0.")))
        return QStringLiteral("0.000");
    return displayFormat.isEmpty() ? QString() : QStringLiteral("General");
}

void ReportWorkbook::write(const ReportDocument &document, const QString &path, const ReportProgress &progress)
{
    // Written beside the target and moved over it at the end, so a failure leaves nothing behind.
    const QString partial = path + QStringLiteral(".part");
    // A destination that cannot be created is not recorded as written.
    {
        // Opening for writing creates the .part file, and the scope closes it before the library
        // opens the same path.
        QFile probe(partial);
        if (!probe.open(QIODevice::WriteOnly))
            throw writeError(path);
    }
    // The file is recorded before anything is written; if recording throws, the empty .part file
    // is removed and the exception is rethrown.
    try {
        RecordReportFile(QStringLiteral("エクセル出力"), path);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    lxw_workbook_options options{};
    options.tmpdir = nullptr;
    lxw_workbook *workbook = workbook_new_opt(partial.toUtf8().constData(), &options);
    if (!workbook)
        throw writeError(path);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    const ReportPageSetup &setup = document.pageSetup();
    worksheet_set_paper(sheet, 9); // A4
    if (setup.landscape)
        worksheet_set_landscape(sheet);
    // The margins are given in inches, so 10 mm becomes about 0.394.
    worksheet_set_margins(sheet, setup.left / 25.4, setup.right / 25.4, setup.top / 25.4, setup.bottom / 25.4);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);

    // A sheet has one set of column widths, so the columns come from the boxes of all pages at
    // once.
    Edges columns;
    for (const ReportPage &page : document.pages())
        for (const ReportBox &box : page.boxes) {
            columns.add(box.rect.left());
            columns.add(box.rect.right());
        }
    columns.seal();
    const std::vector<double> columnEdges = columns.positions();
    // n distinct edges make n−1 columns, with widths in character units: a 19 mm column is set to
    // 10.
    for (size_t c = 0; c + 1 < columnEdges.size(); ++c) {
        // About 1.9 mm per character of the default font.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             (columnEdges[c + 1] - columnEdges[c]) / 1.9, nullptr);
    }

    SheetWriter writer(workbook, sheet);
    std::vector<lxw_row_t> breaks;
    int rowBase = 0;
    for (int index = 0; index < document.pageCount(); ++index) {
        const ReportPage &page = document.page(index);
        Edges rows;
        for (const ReportBox &box : page.boxes) {
            rows.add(box.rect.top());
            rows.add(box.rect.bottom());
        }
        rows.seal();
        const std::vector<double> rowEdges = rows.positions();
        // Row heights are in points: a 5 mm row becomes 5 × 72 / 25.4 ≈ 14.17.
        for (size_t r = 0; r + 1 < rowEdges.size(); ++r)
            worksheet_set_row(sheet, static_cast<lxw_row_t>(rowBase + static_cast<int>(r)),
                              (rowEdges[r + 1] - rowEdges[r]) * 72 / 25.4, nullptr);
        writer.page(page, columns, rowBase, rows);
        // Edges at 10, 15 and 20 mm make 2 rows, so the next page starts 2 rows lower; a page
        // without boxes adds none.
        rowBase += std::max(rows.count() - 1, 0);
        // Each break is the first row of the next page; capping the list at 1022 keeps it, with
        // the terminating 0, at 1023 entries or fewer.
        if (index + 1 < document.pageCount() && breaks.size() < 1022)
            breaks.push_back(static_cast<lxw_row_t>(rowBase));
        // Cancelling closes the workbook so the library lets go of the file, then removes the
        // partial output before throwing.
        if (progress && !progress(index + 1, document.pageCount())) {
            workbook_close(workbook);
            QFile::remove(partial);
            throw ReportCancelled();
        }
    }
    // The list ends with the 0 that worksheet_set_h_pagebreaks expects; when that 0 is the only
    // entry, no breaks are set.
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        QFile::remove(partial);
        throw writeError(path);
    }
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw writeError(path);
    }
}

} // namespace qpn::report
