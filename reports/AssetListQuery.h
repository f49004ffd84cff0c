#pragma once

#include "lib/DateValue.h"
#include "reports/ReportRows.h"

#include <QString>

namespace qpn {

// The list query every style of the asset list report runs: each depreciable
// asset acquired by the fiscal end and still held in the year (an asset
// disposed of in an earlier year, its opening book value 0, is left out), with
// its account, department and location, by department and account.
class AssetListQuery
{
public:
    enum class Order { ByDate, ByNumber };

    // byLocation orders by location in place of department.
    static QString sql(Order order, bool byLocation = false);
    // PM1: a date before any acquisition.
    static DateTime firstDate();

    // The calculated fields of the report templates: 償却方法, Syutokukin, kokukin.
    static std::vector<CalculatedField> templateFields();
    // The depreciation method's name: 定額法, 定率法, 無償却, else empty.
    static QString methodName(int houhouId);
};

} // namespace qpn
