/*
 * Reads the still-held items of method 3 with their account and department. It turns them into a
 * report table carrying the header's variables and lays it out with the TPshisandaicyo2C template.
 */
#include "reports/ConsumablesReport.h"

#include "engine/Query.h"
#include "reports/ListTemplates.h"
#include "reports/ReportRows.h"

namespace qpn {

QString ConsumablesReport::sql()
{
    // The left joins keep items without an account or department. A set 廃棄日 drops the item. The
    // order groups rows by department, then account, then purchase date, with ID breaking ties.
    return QStringLiteral("SELECT * FROM daicyoA"
                          " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
                          " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
                          " WHERE houhou_ID = 3 AND 廃棄日 IS NULL"
                          " ORDER BY bumon_ID, kamoku_ID, 購入日, daicyoA.ID");
}

report::ReportTable ConsumablesReport::fetch(const QString &dataDatabase, const ReportHeader &header,
                                             const report::ReportProgress &progress)
{
    engine::Query query;
    query.setDatabaseName(dataDatabase);
    query.setSql(sql());
    query.open();
    // Only these nine fields reach the table, named as the template expects. 購入日 and 購入価格 are the
    // only ones given a format.
    const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), {}},       {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yyyy/mm/dd")},
        {QStringLiteral("数量"), {}},     {QStringLiteral("購入価格"), QStringLiteral("#,#")},
        {QStringLiteral("bikou"), {}},    {QStringLiteral("bumon_ID"), {}},
        {QStringLiteral("Bumon"), {}},    {QStringLiteral("kamoku_ID"), {}},
    };
    report::ReportTable table = ReadReportRows(query, fields, {}, progress);
    header.applyTo(table);
    return table;
}

report::ReportDocument ConsumablesReport::layout(const QString &dataDatabase, const ReportHeader &header,
                                                 report::ReportFonts &fonts, const report::ReportProgress &progress)
{
    return report::ReportLayout::run(templates::TPshisandaicyo2C(), fetch(dataDatabase, header), fonts, progress);
}

} // namespace qpn
