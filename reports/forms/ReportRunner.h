#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"

#include <QString>

#include <functional>

class QWidget;

namespace qpn {

// Lays a report out under a progress window with a cancel button and shows it
// in the preview; returns when the preview is closed (false when cancelled,
// or when the report failed: its message is shown here).
// A page setup of the preview lays it out again with the new page.
class ReportRunner
{
public:
    using Layout = std::function<report::ReportDocument(const report::ReportPageSetup *setup,
                                                        const report::ReportProgress &progress)>;
    static bool preview(const QString &caption, const Layout &layout, QWidget *parent);
};

} // namespace qpn
