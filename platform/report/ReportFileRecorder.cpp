/*
 * Holds one process-wide recorder in a function-local static. Each ScopedReportFileRecorder swaps
 * its recorder in and puts back the one it replaced when it is destroyed, so nested scopes must
 * end in reverse order. RecordReportFile makes no call while the slot is empty.
 */
#include "platform/report/ReportFileRecorder.h"

#include <utility>

namespace qpn::report {

namespace {

ReportFileRecorder &installed()
{
    static ReportFileRecorder recorder;
    return recorder;
}

} // namespace

ScopedReportFileRecorder::ScopedReportFileRecorder(ReportFileRecorder recorder)
    : m_previous(std::exchange(installed(), std::move(recorder)))
{
}

ScopedReportFileRecorder::~ScopedReportFileRecorder()
{
    installed() = std::move(m_previous);
}

void RecordReportFile(const QString &caption, const QString &destination)
{
    if (installed())
        installed()(caption, destination);
}

} // namespace qpn::report
