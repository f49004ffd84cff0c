/*
 * Spells the fiscal period as the statements' memo4 caption by formatting the year, month and day
 * separately and joining them with the Japanese date words and spaces.
 */
#include "reports/StatementPeriod.h"

#include "lib/DateFormat.h"

namespace qpn {

namespace {

QString spelled(DateTime date, int eraDisplay)
{
    // eraDisplay 1 selects the era pattern; any other value, 0 included, prints the Western year.
    const QString year = FormatDateTime(eraDisplay == 1 ? QStringLiteral("ggee") : QStringLiteral("yyyy"), date);
    return year + QStringLiteral(" 年 ") + FormatDateTime(QStringLiteral("mm"), date) + QStringLiteral(" 月 ")
         + FormatDateTime(QStringLiteral("dd"), date) + QStringLiteral(" 日");
}

} // namespace

QString StatementPeriod(DateTime fiscalStart, DateTime fiscalEnd, int eraDisplay)
{
    return QStringLiteral("自 ") + spelled(fiscalStart, eraDisplay) + QStringLiteral("  至 ")
         + spelled(fiscalEnd, eraDisplay);
}

} // namespace qpn
