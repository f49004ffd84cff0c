/*
 * Shifts a label sheet's grid through its page margins, and derives an alignment copy whose data
 * bands each hold one empty frame of the label's width and the band's height.
 */
#include "reports/LabelTemplates.h"

#include "reports/TemplateCells.h"

namespace qpn::templates {

void AdjustLabelMargins(report::ReportTemplate &labels, int top, int left)
{
    labels.page.top += top;
    labels.page.bottom -= top;
    labels.page.left += left;
    labels.page.right -= left;
}

report::ReportTemplate LabelOutline(const report::ReportTemplate &labels, double labelWidth)
{
    report::ReportTemplate outline = labels;
    outline.name = labels.name + QStringLiteral("_Outline");
    outline.title = QStringLiteral("固定資産ラベル（位置合わせ）");
    for (ReportBand &band : outline.masterData) {
        ReportCell frame = Caption(0, 0, labelWidth, band.height, QString(), 9);
        frame.name = QStringLiteral("Outline");
        // This replaces every cell of the band, so only the frame prints.
        band.cells = {frame};
    }
    return outline;
}

} // namespace qpn::templates
