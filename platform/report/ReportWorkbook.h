#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"

#include <QString>

namespace qpn::report {

// The workbook export of a laid-out report: every page's cells on one sheet,
// on a grid made of the cells' edges (a cell spanning several grid columns or
// rows is merged), with their fonts, frames, grounds and alignment; numbers as
// numbers in their display format, texts as text; a page break after each page.
class ReportWorkbook
{
public:
    // Throws std::runtime_error with the user's message; leaves no partial file.
    static void write(const ReportDocument &document, const QString &path, const ReportProgress &progress = {});

    // The spreadsheet number format of a display format ("#,#" → "#,##0;-#,##0;").
    static QString excelFormat(const QString &displayFormat);
};

} // namespace qpn::report
