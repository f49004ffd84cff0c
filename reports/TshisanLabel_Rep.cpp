/*
 * Builds the template for a sheet of labels printed three across, with one 25.4-high detail band
 * per label. Each label has a column of four captions framed by one grid cell, and value cells to
 * its right. Below them is a wrapping cell for the free text. The first value row is split into
 * three equal fields, and each of the other three rows is one field across the full width. The
 * page is 210 by 297, and every position is in those same units.
 */
#include "reports/LabelTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

namespace {

// The caption grid's height of 19.3 is split into four rows of about 4.825 each. Row r therefore
// starts at 1.1 + r * 4.825, and the fourth row ends at 20.4, just above the free-text cell at
// 20.6.
constexpr double RowHeight = 19.3 / 4;
constexpr double Size = 6.75;

} // namespace

report::ReportTemplate TshisanLabel_Rep()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("TshisanLabel_Rep");
    t.title = QStringLiteral("固定資産ラベル");
    t.page = {210, 297, false, 19.0, 20.0, 21.0, 21.0};

    ReportBand label{QStringLiteral("DetailBand1"), 25.4, {}};
    label.columns = 3;
    label.columnWidth = LabelWidth72230; // no gap between labels

    const char *const captions[] = {"番号", "品名", "備考", "所属"};
    for (int row = 0; row < 4; ++row) {
        ReportCell caption = Caption(3.2, 1.1 + row * RowHeight, 7.1, RowHeight, QString::fromUtf8(captions[row]), Size,
                                     HAlign::Left);
        caption.font.family = Fixed;
        caption.wordWrap = false;
        label.cells.push_back(caption);
    }
    // This empty cell covers the whole caption column, from 1.1 to 20.4, so the 0.5 frame is drawn
    // once around all four captions instead of once per caption.
    ReportCell grid = Caption(3.2, 1.1, 7.1, 19.3, QString(), Size);
    grid.name = QStringLiteral("CaptionGrid");
    grid.frameWidth = 0.5;
    label.cells.push_back(grid);

    const auto value = [](double x, double y, double width, const char *field, HAlign align, int frame) {
        ReportCell cell = FieldCell(x, y, width, RowHeight, QString::fromUtf8(field), Size, align);
        cell.frame = frame;
        return cell;
    };
    // The 44.2-wide value area is split into three fields of about 14.73 each. The area runs from
    // 10.1 to 54.3, the same right edge as the free-text cell (3.2 + 51.1).
    const double third = 44.2 / 3;
    // All three cells of the first row carry top and bottom frames, but only the outer two carry a
    // left or right frame. The row is drawn as one box with no lines between its three fields.
    label.cells.push_back(value(10.1, 1.1, third, "ID", HAlign::Left,
                                report::FrameLeft | report::FrameTop | report::FrameBottom));
    ReportCell sub = value(10.1 + third, 1.1, third, "Sub", HAlign::Center, report::FrameTop | report::FrameBottom);
    sub.font.family = Proportional;
    label.cells.push_back(sub);
    label.cells.push_back(value(10.1 + 2 * third, 1.1, third, "購入日", HAlign::Right,
                                report::FrameRight | report::FrameTop | report::FrameBottom));
    const char *const fields[] = {"品名", "備考", "所属"};
    // Row 0 holds the three-way split, so rows 1 to 3 take fields[row - 1]: 品名, 備考 and 所属 in that
    // order.
    for (int row = 1; row < 4; ++row)
        label.cells.push_back(value(10.1, 1.1 + row * RowHeight, 44.2, fields[row - 1], HAlign::Left, FrameAll));

    // The free text starts at 20.6 and is 4.6 high, so it ends at 25.2, inside the 25.4 band. It
    // wraps and aligns to the top, so long text fills downward from under the grid.
    ReportCell name = VariableCell(3.2, 20.6, 51.1, 4.6, QStringLiteral("meisyou"), Size, HAlign::Left);
    name.font.family = Fixed;
    name.wordWrap = true;
    name.valign = VAlign::Top;
    label.cells.push_back(name);

    t.masterData.push_back(label);
    return t;
}

} // namespace qpn::templates
