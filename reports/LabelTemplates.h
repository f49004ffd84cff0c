#pragma once

#include "platform/report/ReportTemplate.h"

namespace qpn::templates {

// The label of the 2 × 6 sheet 28311: captions and values in two grids of
// five rows, the corporation name under them.
report::ReportTemplate TshisanLabel_Rep2();
inline constexpr double LabelWidth28311 = 83.9;
// The label of the 3 × 10 sheet 72230: two grids of four rows.
report::ReportTemplate TshisanLabel_Rep();
inline constexpr double LabelWidth72230 = 56.9;

// Moves the whole grid of labels by top and left millimetres: the opposite
// margins give the same room back, so the label size stays.
void AdjustLabelMargins(report::ReportTemplate &labels, int top, int left);
// The sheet's labels as bare outlines: each label one frame of its width.
report::ReportTemplate LabelOutline(const report::ReportTemplate &labels, double labelWidth);

} // namespace qpn::templates
