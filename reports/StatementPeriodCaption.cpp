/*
 * Builds the one-line period caption from a single date pattern whose quoted words pass through
 * FormatDateTime unchanged, so both dates print in exactly the same form.
 */
#include "reports/StatementPeriodCaption.h"

#include "lib/DateFormat.h"

namespace qpn {

QString StatementPeriodCaption(DateTime start, DateTime end, int eraDisplay)
{
    const QString year = eraDisplay == 1 ? QStringLiteral("ggee") : QStringLiteral("yyyy");
    const QString pattern = year + QStringLiteral("\" 年 \"mm\" 月 \"dd\" 日\"");
    return QStringLiteral("自 ") + FormatDateTime(pattern, start) + QStringLiteral("  至 ") +
           FormatDateTime(pattern, end);
}

} // namespace qpn
