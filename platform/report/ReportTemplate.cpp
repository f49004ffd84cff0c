/*
 * Finds a template's group by condition field and its band by name; the returned pointers point
 * into the template's own vectors and are null when nothing matches.
 */
#include "platform/report/ReportTemplate.h"

namespace qpn::report {

ReportGroup *ReportTemplate::group(const QString &field)
{
    for (ReportGroup &candidate : groups)
        if (candidate.field == field)
            return &candidate;
    return nullptr;
}

ReportBand *ReportTemplate::band(const QString &bandName)
{
    // Sections are searched in this fixed order and then the group bands, and the first match
    // wins, so a name used twice resolves to the earlier band.
    for (auto *section : {&reportTitle, &pageHeader, &masterData, &reportSummary, &pageFooter})
        for (ReportBand &candidate : *section)
            if (candidate.name == bandName)
                return &candidate;
    for (ReportGroup &candidate : groups) {
        if (candidate.header.name == bandName)
            return &candidate.header;
        if (candidate.footer.name == bandName)
            return &candidate.footer;
    }
    return nullptr;
}

} // namespace qpn::report
