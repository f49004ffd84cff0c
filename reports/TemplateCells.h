#pragma once

#include "platform/report/ReportTemplate.h"

namespace qpn::templates {

using report::CellSource;
using report::FrameAll;
using report::FrameNone;
using report::HAlign;
using report::ReportBand;
using report::ReportCell;
using report::VAlign;

// The two families of the list templates: captions in the proportional one,
// data in the fixed one.
inline const QString Proportional = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString Fixed = QStringLiteral("ＭＳ 明朝");

// Framed cells as the list templates draw them; each returns the cell so a
// template adjusts what differs (cell.font.size = 6.75).
ReportCell Caption(double x, double y, double width, double height, const QString &text, double size = 9,
                   HAlign align = HAlign::Center);
ReportCell FieldCell(double x, double y, double width, double height, const QString &field, double size = 9,
                     HAlign align = HAlign::Left);
// An amount of the row, right-aligned on one line.
ReportCell AmountCell(double x, double y, double width, double height, const QString &field, double size = 9);
// The sum of a field over the band's group (or the report), blank when zero.
ReportCell SumCell(double x, double y, double width, double height, const QString &field, double size = 9);
ReportCell VariableCell(double x, double y, double width, double height, const QString &variable, double size,
                        HAlign align);
ReportCell Unframed(ReportCell cell);

// The page header of a list: the corporation name at the top left (with the
// current row's department name under it when asked), the title centred in
// 15.75 pt and the period under it, the two fiscal dates side by side.
ReportBand ListTitleBand(const QString &name, const QString &title, double width, bool withDepartment);
// The page number alone, right-aligned, 9.75 pt.
ReportBand PageNumberFooter(double width);

} // namespace qpn::templates
