#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"

#include <QString>

namespace qpn::report {

// Writes a laid-out report to files. Each throws std::runtime_error with the
// user's message when a file cannot be written, and leaves no partial file.
class ReportFiles
{
public:
    // One PDF page per page, the IPA fonts embedded.
    static void writePdf(const ReportDocument &document, const QString &path, const ReportProgress &progress = {});
    // page-001.png, page-002.png, ... in the folder (created when missing).
    static void writePng(const ReportDocument &document, const QString &folder, int dpi = 150,
                         const ReportProgress &progress = {});
};

} // namespace qpn::report
