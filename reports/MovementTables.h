#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// The three tables of 固定資産増減明細表: the assets bought in the fiscal year
// (資産増加表), those disposed of in it (資産減少表) and the partial disposals
// of the year; consumables (method 3) never.
enum class MovementKind { Increase = 1, Decrease = 2, PartialDisposal = 3 };

struct MovementOptions
{
    MovementKind kind = MovementKind::Increase;
    // 部門別印刷: each department on a new page and no grand total;
    // 合計印刷: departments run on and the grand total ends the table.
    bool byDepartment = false;
};

class MovementTables
{
public:
    // The date column the year is taken on.
    static QString dateColumn(MovementKind kind);
    static QString sql(MovementKind kind);
    static report::ReportTemplate makeTemplate(const MovementOptions &options);
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header, MovementKind kind,
                                     const report::ReportProgress &progress = {});
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         const MovementOptions &options, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {});
};

} // namespace qpn
