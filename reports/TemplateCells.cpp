/*
 * Implements the cell and band builders that the list templates share. Each cell builder starts
 * from Caption, a framed proportional text cell, and every later layer changes only what differs.
 * FieldCell binds a field in the fixed family, AmountCell right-aligns it, and SumCell turns it
 * into a total. Callers then adjust the returned copy.
 */
#include "reports/TemplateCells.h"

namespace qpn::templates {

ReportCell Caption(double x, double y, double width, double height, const QString &text, double size, HAlign align)
{
    ReportCell cell;
    cell.x = x;
    cell.y = y;
    cell.width = width;
    cell.height = height;
    cell.text = text;
    cell.font = {Proportional, size};
    cell.align = align;
    cell.frame = FrameAll;
    return cell;
}

ReportCell FieldCell(double x, double y, double width, double height, const QString &field, double size,
                     HAlign align)
{
    // The field name becomes both the text and the name of the cell.
    ReportCell cell = Caption(x, y, width, height, field, size, align);
    cell.name = field;
    cell.source = CellSource::Field;
    cell.font.family = Fixed;
    cell.wordWrap = false; // only names and memos wrap, and they say so
    return cell;
}

ReportCell AmountCell(double x, double y, double width, double height, const QString &field, double size)
{
    ReportCell cell = FieldCell(x, y, width, height, field, size, HAlign::Right);
    cell.wordWrap = false;
    return cell;
}

ReportCell SumCell(double x, double y, double width, double height, const QString &field, double size)
{
    ReportCell cell = AmountCell(x, y, width, height, field, size);
    // With field kin1 the name is Sum(kin1), while the text stays the field name.
    cell.name = QStringLiteral("Sum(%1)").arg(field);
    cell.source = CellSource::Sum;
    return cell;
}

ReportCell VariableCell(double x, double y, double width, double height, const QString &variable, double size,
                        HAlign align)
{
    // Unframed, so a variable shows as plain text in a title band.
    ReportCell cell = Caption(x, y, width, height, variable, size, align);
    cell.name = variable;
    cell.source = CellSource::Variable;
    cell.frame = FrameNone;
    cell.wordWrap = false;
    return cell;
}

// Takes the cell by value and returns the changed copy, so a builder call can be wrapped directly.
ReportCell Unframed(ReportCell cell)
{
    cell.frame = FrameNone;
    return cell;
}

ReportBand ListTitleBand(const QString &name, const QString &title, double width, bool withDepartment)
{
    // The band is 24 high with the department line and 20 without, and the period moves up from 14
    // to 12 to match.
    ReportBand band{name, withDepartment ? 24.0 : 20.0, {}};
    band.cells.push_back(VariableCell(0, 0, 90, 6, QStringLiteral("meisyou"), 9.75, HAlign::Left));
    if (withDepartment) {
        ReportCell department = FieldCell(0, 6, 90, 6, QStringLiteral("Bumon"), 9.75);
        department.frame = FrameNone;
        department.font.family = Proportional;
        band.cells.push_back(department);
    }
    // Centred by x = width / 2 − 50: with width 180 the title spans 40 to 140.
    ReportCell heading = Unframed(Caption(width / 2 - 50, 3, 100, 9, title, 15.75));
    heading.wordWrap = false;
    band.cells.push_back(heading);
    const double periodTop = withDepartment ? 14 : 12;
    // The two dates meet at the centre: with width 180, KisyuDate spans 45 to 90 right-aligned and
    // KimatuDate spans 90 to 135 left-aligned.
    band.cells.push_back(VariableCell(width / 2 - 45, periodTop, 45, 5, QStringLiteral("KisyuDate"), 9.75, HAlign::Right));
    band.cells.push_back(VariableCell(width / 2, periodTop, 45, 5, QStringLiteral("KimatuDate"), 9.75, HAlign::Left));
    return band;
}

ReportBand PageNumberFooter(double width)
{
    ReportBand band{QStringLiteral("PageFooter1"), 6, {}};
    // Spans the full width, right-aligned, 1 below the top of the 6-high band.
    ReportCell number = Unframed(Caption(0, 1, width, 5, QStringLiteral("[PAGE#]"), 9.75, HAlign::Right));
    number.name = QStringLiteral("PageNumber");
    band.cells.push_back(number);
    return band;
}

} // namespace qpn::templates
