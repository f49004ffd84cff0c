/*
 * Lays a ReportTemplate over a ReportTable into a ReportDocument of pages measured in millimetres.
 * ReportBandSequence turns the rows and group keys into an ordered list of steps. LayoutRun walks
 * these steps, measuring each band and putting its boxes at a running y on the current page; a
 * band that would cross the limit above the footer reserve opens a new page. Page headers are put
 * when a page starts and footers when it ends. Page-number placeholders are recorded as they are
 * put and filled in once the page count is known.
 */
#include "platform/report/ReportLayout.h"

#include "lib/DisplayFormat.h"
#include "platform/report/ReportBandSequence.h"
#include "platform/report/ReportFonts.h"

#include <algorithm>

namespace qpn::report {

namespace {

// Tolerance in millimetres for height comparisons, so rounding in summed heights does not push a
// band that fits exactly onto a new page.
constexpr double Epsilon = 0.001;

// The rows a sum runs over: a group's rows, or every row for the summary.
struct RowRange
{
    int first = 0;
    // With first 0 and last -1 the range is empty: sum runs no rows and returns zero, which
    // resolve prints as blank.
    int last = -1;
};

struct MeasuredBand
{
    double height = 0;
    // Relative to the band's top left until put shifts them by the left margin, the column offset
    // and the current y.
    std::vector<ReportBox> boxes;  // at the band's top left
    std::vector<ReportLine> lines; // diagonals of crossed cells
};

class LayoutRun
{
public:
    LayoutRun(const ReportTemplate &report, const ReportTable &table, ReportFonts &fonts)
        : m_report(report), m_table(table), m_fonts(fonts)
    {
        // Only visible page-footer bands reserve room at the bottom of every page.
        for (const ReportBand &band : report.pageFooter)
            m_footerHeight += band.visible ? band.height : 0;
    }

    ReportDocument run(const ReportProgress &progress)
    {
        const int levels = static_cast<int>(m_report.groups.size());
        std::vector<int> groupColumns;
        for (const ReportGroup &group : m_report.groups)
            groupColumns.push_back(m_table.columnIndex(group.field));
        const auto key = [&](int row, int level) {
            const int column = groupColumns[static_cast<size_t>(level)];
            // A group whose field is not a table column gets an empty key for every row.
            return column < 0 ? QString() : m_table.value(row, column).key;
        };
        const std::vector<BandStep> steps = ReportBandSequence(m_table.rowCount(), levels, key);

        std::vector<int> groupStart(static_cast<size_t>(levels), 0);
        bool anyGroupOpened = false;
        // The first page's title and header bands see row 0, or -1 when there are no rows.
        startPage(m_table.rowCount() > 0 ? 0 : -1);
        int done = 0;
        for (const BandStep &step : steps) {
            switch (step.kind) {
            case BandKind::GroupHeader: {
                const ReportGroup &group = m_report.groups[static_cast<size_t>(step.level)];
                // Remembered so the matching footer can sum from this row through its own.
                groupStart[static_cast<size_t>(step.level)] = step.row;
                // A page break is forced only after an earlier group has opened and some body has
                // been placed on this page, so neither the first group nor a group at the top of a
                // fresh page leaves an almost empty page behind.
                if (group.startNewPage && anyGroupOpened && m_bodyStarted)
                    newPage(step.row);
                anyGroupOpened = true;
                place(group.header, step.row, {});
                break;
            }
            case BandKind::MasterData:
                for (const ReportBand &band : m_report.masterData) {
                    if (band.columns > 1)
                        placeInColumn(band, step.row);
                    else
                        place(band, step.row, {});
                }
                // Progress goes out every 256 rows. With 1000 rows it reports 256, 512 and 768,
                // then 1000 of 1000 once layout ends.
                if (progress && (++done % 256 == 0) && !progress(done, m_table.rowCount()))
                    throw ReportCancelled();
                break;
            case BandKind::GroupFooter:
                place(m_report.groups[static_cast<size_t>(step.level)].footer, step.row,
                      {groupStart[static_cast<size_t>(step.level)], step.row});
                break;
            case BandKind::ReportSummary:
                for (const ReportBand &band : m_report.reportSummary)
                    place(band, step.row, {0, m_table.rowCount() - 1});
                break;
            default:
                break;
            }
        }
        // The last page gets its footer before numbers are filled, so placeholders in that footer
        // are counted as well.
        finishPage();
        fillPageNumbers();
        if (progress && !progress(m_table.rowCount(), m_table.rowCount()))
            throw ReportCancelled();
        return ReportDocument(m_report.title, m_report.page, std::move(m_pages));
    }

private:
    void startPage(int row)
    {
        m_pages.push_back(ReportPage{QSizeF(m_report.page.width(), m_report.page.height()), {}, {}});
        m_y = m_report.page.top;
        // Body bands must end above this y so the reserved footer area stays clear.
        m_limit = m_report.page.height() - m_report.page.bottom - m_footerHeight;
        // The report title prints only on the first page, above the page header.
        if (m_pages.size() == 1)
            for (const ReportBand &band : m_report.reportTitle)
                put(measure(band, row, {}));
        for (const ReportBand &band : m_report.pageHeader)
            put(measure(band, row, {}));
        // Cleared so the first body band on a fresh page is placed even when it is taller than the
        // room, instead of opening page after page.
        m_bodyStarted = false;
        // The footer of this page is measured against the row the page began with.
        m_pageRow = row;
    }

    void finishPage()
    {
        // The footer starts at a fixed height above the bottom margin, however far the body
        // reached.
        m_y = m_report.page.height() - m_report.page.bottom - m_footerHeight;
        for (const ReportBand &band : m_report.pageFooter)
            put(measure(band, m_pageRow, {}));
    }

    void newPage(int row)
    {
        // A page break also ends any row of columns.
        m_column = 0;
        finishPage();
        startPage(row);
    }

    // A band printed across the page: each row in the next column, moving down
    // after the last column or when another band follows.
    void placeInColumn(const ReportBand &band, int row)
    {
        MeasuredBand measured = measure(band, row, {});
        // A hidden or empty band takes no room and does not use up a column.
        if (measured.height <= Epsilon && measured.boxes.empty())
            return;
        // Only the first column checks the room left and fixes the row's top; later columns reuse
        // that top.
        if (m_column == 0) {
            if (m_bodyStarted && m_y + measured.height > m_limit + Epsilon)
                newPage(row);
            m_columnTop = m_y;
            m_columnHeight = 0;
        }
        m_y = m_columnTop;
        m_columnHeight = std::max(m_columnHeight, measured.height);
        put(std::move(measured), m_column * band.columnWidth);
        // y is left below the tallest band of the row so far, so a following full-width band
        // starts under the row.
        m_y = m_columnTop + m_columnHeight;
        m_bodyStarted = true;
        // With columnWidth 60 and 3 columns, rows go at x offsets 0, 60 and 120, and the fourth
        // starts a new row.
        m_column = (m_column + 1) % band.columns;
    }

    void place(const ReportBand &band, int row, RowRange sums)
    {
        MeasuredBand measured = measure(band, row, sums);
        if (measured.height <= Epsilon && measured.boxes.empty())
            return;
        m_column = 0; // a band across the page ends a row of columns
        if (m_bodyStarted && m_y + measured.height > m_limit + Epsilon)
            newPage(row);
        put(std::move(measured));
        m_bodyStarted = true;
    }

    void put(MeasuredBand measured, double x = 0)
    {
        ReportPage &page = m_pages.back();
        for (ReportBox &box : measured.boxes) {
            box.rect.translate(m_report.page.left + x, m_y);
            // Remembered by page and box index. The index is taken before push_back, so it is the
            // box's position in page.boxes.
            if (box.text.contains(QLatin1String("[PAGE#]")) || box.text.contains(QLatin1String("[TOTALPAGES#]")))
                m_numbered.push_back({static_cast<int>(m_pages.size()) - 1, static_cast<int>(page.boxes.size())});
            page.boxes.push_back(std::move(box));
        }
        for (ReportLine &line : measured.lines) {
            line.from += QPointF(m_report.page.left + x, m_y);
            line.to += QPointF(m_report.page.left + x, m_y);
            page.lines.push_back(line);
        }
        m_y += measured.height;
    }

    MeasuredBand measure(const ReportBand &band, int row, RowRange sums)
    {
        MeasuredBand measured;
        const ReportRowView view(m_table, row);
        // A hidden band comes back with height 0 and no boxes, which both callers skip.
        if (!band.visible || (band.visibleWhen && !band.visibleWhen(view)))
            return measured;
        const double bandHeight = band.heightWhen ? band.heightWhen(view) : band.height;
        measured.height = bandHeight;
        std::vector<size_t> crossed; // boxes of diagonal cells
        for (const ReportCell &cell : band.cells) {
            if (cell.visibleWhen && !cell.visibleWhen(view))
                continue;
            ReportBox box = resolve(cell, view, sums);
            if (cell.hideWhenEmpty && box.text.isEmpty())
                continue;
            // Width left inside the horizontal padding, never negative for a cell narrower than
            // its padding.
            const double textWidth = std::max(0.0, cell.width - 2 * CellPaddingXMm);
            box.lines = m_fonts.wrap(cell.font, box.text, textWidth, cell.wordWrap);
            box.lineHeight = m_fonts.lineHeight(cell.font);
            if (cell.clip && box.lineHeight > 0) {
                // The count of whole lines that fit is (height − 2 × padding) / line height.
                // Epsilon makes 2.9999 count as 3. Lines past that are dropped.
                const auto fits = static_cast<qsizetype>((cell.height - 2 * CellPaddingYMm) / box.lineHeight + Epsilon);
                if (box.lines.size() > fits)
                    box.lines.resize(std::max<qsizetype>(fits, 0));
            }
            double height = cell.height;
            // When heightWhen changed the band's height, a cell that reaches the design bottom is
            // resized to the new bottom.
            if (bandHeight != band.height && cell.y + cell.height >= band.height - Epsilon)
                height = std::max(0.0, bandHeight - cell.y);
            // A stretching cell grows to hold all its lines and padding but never shrinks below
            // its set height.
            if (cell.stretch && !box.text.isEmpty())
                height = std::max(height, box.lines.size() * box.lineHeight + 2 * CellPaddingYMm);
            box.rect = QRectF(cell.x, cell.y, cell.width, height);
            measured.height = std::max(measured.height, cell.y + height);
            if (cell.diagonal)
                crossed.push_back(measured.boxes.size());
            measured.boxes.push_back(std::move(box));
        }
        // Cells that reach the band's bottom grow with it, so a row's frames line up.
        if (measured.height > bandHeight + Epsilon) {
            for (ReportBox &box : measured.boxes)
                if (box.rect.bottom() >= bandHeight - Epsilon)
                    box.rect.setBottom(std::max(box.rect.bottom(), measured.height));
        }
        // Diagonals are built after the stretch, so each one spans its cell's final rectangle from
        // bottom left to top right.
        for (const size_t index : crossed) {
            const QRectF &rect = measured.boxes[index].rect;
            measured.lines.push_back({rect.bottomLeft(), rect.topRight(), measured.boxes[index].frameWidth});
        }
        return measured;
    }

    ReportBox resolve(const ReportCell &cell, const ReportRowView &view, RowRange sums) const
    {
        ReportBox box;
        box.font = cell.font;
        box.align = cell.align;
        box.valign = cell.valign;
        box.frame = cell.frame;
        box.frameWidth = cell.frameWidth;
        box.fill = cell.fill;
        switch (cell.source) {
        case CellSource::Literal:
            box.text = cell.text;
            break;
        case CellSource::Variable:
            box.text = m_table.variable(cell.text);
            break;
        case CellSource::Field: {
            const int column = m_table.columnIndex(cell.text);
            if (column >= 0 && view.hasRow()) {
                const ReportValue &value = m_table.value(view.row(), column);
                box.text = value.text;
                // Only non-empty numeric values are marked as numbers and given the column's
                // display format.
                if (value.isNumber && !value.text.isEmpty()) {
                    box.isNumber = true;
                    box.number = static_cast<double>(value.amount.toLongDouble());
                    box.numberFormat = m_table.columns()[static_cast<size_t>(column)].displayFormat;
                }
            }
            break;
        }
        case CellSource::Sum: {
            const Currency total = sum(cell.text, sums);
            // A zero total leaves the text empty, so a sum cell with hideWhenEmpty is dropped.
            if (total.units() != 0) {
                box.text = FormatPrintf(cell.sumFormat, {total});
                box.isNumber = true;
                box.number = static_cast<double>(total.toLongDouble());
                box.numberFormat = cell.sumFormat;
            }
            break;
        }
        }
        return box;
    }

    Currency sum(const QString &field, RowRange range) const
    {
        Currency total;
        const int column = m_table.columnIndex(field);
        if (column < 0)
            return total;
        // Rows first through last, inclusive.
        for (int row = range.first; row <= range.last; ++row)
            total += m_table.value(row, column).amount;
        return total;
    }

    void fillPageNumbers()
    {
        // The page count is final only now, after the last page has been finished.
        const QString total = QString::number(m_pages.size());
        for (const auto &[pageIndex, boxIndex] : m_numbered) {
            ReportBox &box = m_pages[static_cast<size_t>(pageIndex)].boxes[static_cast<size_t>(boxIndex)];
            box.text.replace(QLatin1String("[PAGE#]"), QString::number(pageIndex + 1))
                .replace(QLatin1String("[TOTALPAGES#]"), total);
            // Rewrapped because substituting the numbers changes the text. Word wrap is always on
            // here, whatever the cell's own setting.
            box.lines = m_fonts.wrap(box.font, box.text, box.rect.width() - 2 * CellPaddingXMm, true);
        }
    }

    const ReportTemplate &m_report;
    const ReportTable &m_table;
    ReportFonts &m_fonts;
    std::vector<ReportPage> m_pages;
    // Pairs of page index and box index, filled by put and read by fillPageNumbers.
    std::vector<std::pair<int, int>> m_numbered; // page and box of a page-number text
    double m_footerHeight = 0;
    double m_y = 0;
    double m_limit = 0;
    bool m_bodyStarted = false;
    int m_pageRow = -1;
    // Reset to 0 by every full-width band and by every page break.
    int m_column = 0; // the next column of a band printed across the page
    double m_columnTop = 0;
    double m_columnHeight = 0;
};

} // namespace

ReportDocument ReportLayout::run(const ReportTemplate &report, const ReportTable &table, ReportFonts &fonts,
                                 const ReportProgress &progress)
{
    // Each call uses a fresh LayoutRun, so no page state carries over between reports; only the
    // caches held by fonts persist.
    return LayoutRun(report, table, fonts).run(progress);
}

} // namespace qpn::report
