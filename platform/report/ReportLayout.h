#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTable.h"
#include "platform/report/ReportTemplate.h"

#include <functional>
#include <stdexcept>

namespace qpn::report {

class ReportFonts;

// Told how far the work is; answers false to cancel it.
using ReportProgress = std::function<bool(int done, int total)>;

// Thrown when the user cancels a layout or an export.
class ReportCancelled : public std::runtime_error
{
public:
    ReportCancelled() : std::runtime_error("中止しました。") {}
};

// Lays a template over its rows into pages: bands grow to their tallest cell,
// a band that does not fit moves to the next page, the page header and its
// children repeat on every page, a group header flagged so starts a new page,
// group footers and the summary print their sums (blank when zero), and the
// page footer's [PAGE#] and [TOTALPAGES#] are filled in at the end.
class ReportLayout
{
public:
    static ReportDocument run(const ReportTemplate &report, const ReportTable &table, ReportFonts &fonts,
                              const ReportProgress &progress = {});
};

} // namespace qpn::report
