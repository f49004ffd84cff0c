#pragma once

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTable.h"

#include <QString>

#include <functional>
#include <vector>

namespace qpn::engine {
class Dataset;
}

namespace qpn {

// A field of a report query and the display format its cells print with.
struct ReportFieldSpec
{
    QString name;
    QString displayFormat;
};

// A field computed for every fetched row from the row's stored fields.
struct CalculatedField
{
    QString name;
    std::function<report::ReportValue(const engine::Dataset &row)> value;
};

// Fetches every row of an open dataset into a report table: the listed fields
// in their display formats, then the calculated ones.
report::ReportTable ReadReportRows(engine::Dataset &dataset, const std::vector<ReportFieldSpec> &fields,
                                   const std::vector<CalculatedField> &calculated,
                                   const report::ReportProgress &progress = {});

// A calculated amount printed in a display format ("#,#": blank for zero).
report::ReportValue AmountValue(Currency amount, const QString &displayFormat);
report::ReportValue TextValue(const QString &text);

} // namespace qpn
