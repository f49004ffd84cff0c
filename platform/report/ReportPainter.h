#pragma once

#include "platform/report/ReportDocument.h"

class QPainter;

namespace qpn::report {

// Paints one laid-out page. The painter's device gives the resolution: fonts
// are set in points, so a device at any resolution (printer, PDF, picture,
// the preview's screen through its zoom transform) draws the same page.
class ReportPainter
{
public:
    // dotsPerMm: the device's logical resolution in dots per millimetre.
    static void paint(QPainter &painter, const ReportPage &page, double dotsPerMm);
};

} // namespace qpn::report
