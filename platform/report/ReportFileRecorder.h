#pragma once

#include <QString>

#include <functional>

namespace qpn::report {

// Told before a report is written to a file, with the output's caption
// ("PDF出力", "エクセル出力", "PNG出力") and its destination: the program
// records the file in the change log of the register the report came from.
// What it throws stops the write. Printing and the preview tell it nothing.
using ReportFileRecorder = std::function<void(const QString &caption, const QString &destination)>;

// Installs a recorder for a scope; the one before it is back at its end.
class ScopedReportFileRecorder
{
public:
    explicit ScopedReportFileRecorder(ReportFileRecorder recorder);
    ~ScopedReportFileRecorder();
    ScopedReportFileRecorder(const ScopedReportFileRecorder &) = delete;
    ScopedReportFileRecorder &operator=(const ScopedReportFileRecorder &) = delete;

private:
    ReportFileRecorder m_previous;
};

// Tells the installed recorder, if any.
void RecordReportFile(const QString &caption, const QString &destination);

} // namespace qpn::report
