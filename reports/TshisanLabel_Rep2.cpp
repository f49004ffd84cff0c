/*
 * Builds the two-across version of the fixed-asset label, with a 41.8-high band per label and five
 * caption rows of size 9. The first value row is split into two halves, ID and Sub, and the other
 * four rows are each one full-width field. Every value cell takes the font named by ValueFont. The
 * free-text cell underneath uses a smaller size of 6.75.
 */
#include "reports/LabelTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

const QString ValueFont = QStringLiteral("Arial"); // the label report's default font
// The 32.0-high grid is split into five rows of 6.4 each. Row r starts at 2.1 + r * 6.4, and the
// last row ends at 34.1, just above the free-text cell at 34.6.
constexpr double RowHeight = 32.0 / 5;

} // namespace

report::ReportTemplate TshisanLabel_Rep2()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TshisanLabel_Rep2");
    t.title = QStringLiteral("固定資産ラベル");
    t.page = {210, 297, false, 15.0, 22.0, 18.0, 20.0};

    ReportBand label{QStringLiteral("DetailBand1"), 41.8, {}};
    label.columns = 2;
    // Each column is 5.0 wider than LabelWidth28311, so the two labels are spaced that much
    // further apart.
    label.columnWidth = LabelWidth28311 + 5.0;

    const char *const captions[] = {"備品番号", "品　　名", "購 入 日", "所　　属", "備　　考"};
    for (int row = 0; row < 5; ++row) {
        ReportCell caption = Caption(4.2, 2.1 + row * RowHeight, 16.1, RowHeight, QString::fromUtf8(captions[row]), 9);
        caption.font.family = Fixed;
        caption.wordWrap = false;
        label.cells.push_back(caption);
    }
    ReportCell grid = Caption(4.2, 2.1, 16.1, 32.0, QString(), 9);
    grid.name = QStringLiteral("CaptionGrid");
    grid.frameWidth = 0.5;
    label.cells.push_back(grid);

    const auto value = [](double x, double y, double width, const char *field, HAlign align, int frame) {
        ReportCell cell = FieldCell(x, y, width, RowHeight, QString::fromUtf8(field), 9, align);
        cell.font.family = ValueFont;
        cell.frame = frame;
        return cell;
    };
    // The two halves are 30.3 wide each, from 20.1 to 50.4 and from 50.4 to 80.7. The free-text
    // cell spans the same right edge (4.2 + 76.5 = 80.7). Only the outer sides carry left and
    // right frames, so the first row reads as one box.
    label.cells.push_back(value(20.1, 2.1, 30.3, "ID", HAlign::Left,
                                report::FrameLeft | report::FrameTop | report::FrameBottom));
    label.cells.push_back(value(50.4, 2.1, 30.3, "Sub", HAlign::Right,
                                report::FrameRight | report::FrameTop | report::FrameBottom));
    const char *const fields[] = {"品名", "購入日", "所属", "備考"};
    // Row 0 holds the ID/Sub split, so rows 1 to 4 take fields[row - 1].
    for (int row = 1; row < 5; ++row)
        label.cells.push_back(value(20.1, 2.1 + row * RowHeight, 60.6, fields[row - 1], HAlign::Left, FrameAll));

    ReportCell name = VariableCell(4.2, 34.6, 76.5, 6.8, QStringLiteral("meisyou"), 6.75, HAlign::Left);
    name.font.family = Fixed;
    name.wordWrap = true;
    name.valign = VAlign::Top;
    label.cells.push_back(name);

    t.masterData.push_back(label);
    return t;
}

} // namespace qpn::templates
