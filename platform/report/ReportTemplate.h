#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace qpn::report {

class ReportRowView;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Sides of a cell's frame, combined as flags.
enum FrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// The fonts of a template are named as the report designer named them
// ("ＭＳ Ｐ明朝"); ReportFonts maps them to the installed ones.
struct ReportFont
{
    QString family = QStringLiteral("ＭＳ Ｐ明朝");
    double size = 9.75; // points
    bool bold = false;
    bool underline = false;
};

// What a cell prints.
enum class CellSource {
    Literal,  // the text itself; [PAGE#] and [TOTALPAGES#] become page numbers
    Field,    // the current row's field, in the field's display format
    Variable, // a report variable (the header row's fields)
    Sum,      // the sum of a field over the band's group or the whole report
};

// Hairline frames, as the designer's default line.
inline constexpr double HairlineMm = 0.1;
// Space between a cell's frame and its text.
inline constexpr double CellPaddingXMm = 0.5;
inline constexpr double CellPaddingYMm = 0.3;

// One cell of a band, placed in millimetres from the band's top left.
struct ReportCell
{
    QString name;
    double x = 0, y = 0, width = 0, height = 0;
    CellSource source = CellSource::Literal;
    QString text; // the literal, the field, the variable or the summed field
    ReportFont font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    int frame = FrameNone;
    double frameWidth = HairlineMm;
    QColor fill; // invalid: no ground
    bool wordWrap = true;
    bool stretch = false;       // grows to its text (and the band with it)
    bool hideWhenEmpty = false; // takes no room when its text is empty
    bool diagonal = false;      // crossed by a line from its bottom left to its top right
    bool clip = false;          // lines below the cell's bottom are cut (a fixed memo box)
    QString sumFormat = QStringLiteral("%2.0n"); // number format of a sum; a zero sum prints nothing
    std::function<bool(const ReportRowView &)> visibleWhen; // unset: always
};

// The closed set of bands; ReportBandSequence and ReportLayout decide where each prints.
enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, ReportSummary, PageFooter };

// A band: a strip of the page with its cells. Bands of a section after the
// first are the first band's children and print right after it.
struct ReportBand
{
    ReportBand() = default;
    ReportBand(QString bandName, double bandHeight, std::vector<ReportCell> bandCells = {})
        : name(std::move(bandName)), height(bandHeight), cells(std::move(bandCells))
    {
    }

    QString name;
    double height = 0; // a band grows to its tallest stretching cell
    std::vector<ReportCell> cells;
    bool visible = true;
    std::function<bool(const ReportRowView &)> visibleWhen; // unset: always
    // The height for the row about to print (unset: height). Cells that reach
    // the band's bottom follow it, so a row of two lines can print as one.
    std::function<double(const ReportRowView &)> heightWhen;
    // Across the page: a band printed in columns (label sheets) places each
    // row in the next column and moves down after the last one.
    int columns = 1;
    double columnWidth = 0; // from one column's left edge to the next
};

// A group: a header that opens and a footer that closes every run of rows with
// the same value of the condition field.
struct ReportGroup
{
    QString field;
    ReportBand header;
    ReportBand footer;
    bool startNewPage = false; // each group after the first starts a new page
};

struct ReportPageSetup
{
    double paperWidth = 210, paperHeight = 297; // portrait size in mm
    bool landscape = false;
    double left = 10, right = 10, top = 10, bottom = 10;

    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
    double printableWidth() const { return width() - left - right; }
};

// A report template as data: the page and its bands, cells in millimetres.
struct ReportTemplate
{
    QString name;
    QString title; // shown in the preview's caption
    ReportPageSetup page;
    std::vector<ReportBand> reportTitle; // first page only, above the page header
    std::vector<ReportBand> pageHeader;  // every page, with its child bands
    std::vector<ReportGroup> groups;     // outer first
    std::vector<ReportBand> masterData;  // once per row, with its child bands
    std::vector<ReportBand> reportSummary;
    std::vector<ReportBand> pageFooter; // at the bottom of every page

    ReportGroup *group(const QString &field);
    ReportBand *band(const QString &name);
};

} // namespace qpn::report
