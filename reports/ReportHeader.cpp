/*
 * Loads the corporation name, fiscal dates and era setting from the first row of HeadM, can swap
 * the two dates' display formats for those of a period caption mode, and writes the name and the
 * formatted dates into a report table's variables. read must come first. setPeriodCaptions is
 * optional; when it is used, it must run before applyTo for its formats to take effect.
 */
#include "reports/ReportHeader.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/DateFormat.h"
#include "lib/PeriodCaptions.h"
#include "platform/report/ReportTable.h"

#include <stdexcept>

namespace qpn {

ReportHeader ReportHeader::read(const QString &baseDatabase)
{
    engine::Table head;
    head.setDatabaseName(baseDatabase);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    head.first();
    ReportHeader header;
    // An empty HeadM leaves the name empty, the dates at their defaults and eraDisplay at 0, but
    // the formats below are still set.
    if (!head.isEmpty()) {
        header.meisyou = head.fieldByName(QStringLiteral("meisyou")).asString();
        header.kisyuDate = head.fieldByName(QStringLiteral("KisyuDate")).asDateTime();
        header.kimatuDate = head.fieldByName(QStringLiteral("KimatuDate")).asDateTime();
        header.eraDisplay = head.fieldByName(QStringLiteral("PM6")).asInteger();
    }
    head.close();
    header.kisyuFormat = InitialPeriodFormat();
    header.kimatuFormat = InitialPeriodFormat();
    return header;
}

void ReportHeader::setPeriodCaptions(int mode)
{
    const PeriodFormats formats = PeriodCaptionFormats(kisyuDate, kimatuDate, eraDisplay, mode);
    kisyuFormat = formats.start;
    kimatuFormat = formats.end;
}

void ReportHeader::applyTo(report::ReportTable &table) const
{
    table.setVariable(QStringLiteral("meisyou"), meisyou);
    table.setVariable(QStringLiteral("KisyuDate"), FormatDateTime(kisyuFormat, kisyuDate));
    table.setVariable(QStringLiteral("KimatuDate"), FormatDateTime(kimatuFormat, kimatuDate));
}

} // namespace qpn
