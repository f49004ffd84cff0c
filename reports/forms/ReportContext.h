#pragma once

#include "reports/ReportHeader.h"

#include <QString>

#include <functional>

namespace qpn {

// What a report form needs of the program: the two databases and the header
// row with its period captions (the data module sets them for the given mode,
// 0 or 1; a negative mode keeps the formats in force).
struct ReportContext
{
    QString dataDatabase = QStringLiteral("AAA");
    QString baseDatabase = QStringLiteral("WWW");
    std::function<ReportHeader(int mode)> header;
    // Opens a finished workbook with the desktop's spreadsheet program.
    std::function<bool(const QString &path)> openWorkbook;
};

} // namespace qpn
