/*
 * Reads the disposed assets for the disposed-asset list and lays them out with the TPshisandaicyo5
 * template. fetch runs the query over the data database between AssetListQuery's first date and
 * the header's period-end date, reads the listed fields with their display formats into a
 * ReportTable, then applies the header; layout runs the template over that table.
 */
#include "reports/DisposedListReport.h"

#include "engine/Query.h"
#include "reports/AssetListQuery.h"
#include "reports/ListTemplates.h"

namespace qpn {

QString DisposedListReport::sql()
{
    // Only assets with a disposal date set, bought within the range, with houhou_ID below 3,
    // ordered by department, then account, then ID, so the rows come out grouped that way.
    return QStringLiteral("SELECT * FROM daicyoA"
                          " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
                          " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
                          " WHERE 購入日 >= :PM1 AND 購入日 <= :PM2 AND houhou_ID < 3 AND 廃棄日 IS NOT NULL"
                          " ORDER BY bumon_ID, kamoku_ID, daicyoA.ID");
}

report::ReportTable DisposedListReport::fetch(const QString &dataDatabase, const ReportHeader &header,
                                              const report::ReportProgress &progress)
{
    engine::Query query;
    query.setDatabaseName(dataDatabase);
    query.setSql(sql());
    query.setParam(QStringLiteral("PM1"), AssetListQuery::firstDate());
    query.setParam(QStringLiteral("PM2"), header.kimatuDate);
    query.open();
    // Fields with a format print through it, such as 購入日 as "yy/mm/dd" and 購入価格 as "#,#"; an empty
    // format leaves the value as read.
    const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), {}},        {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yy/mm/dd")},
        {QStringLiteral("数量"), {}},      {QStringLiteral("償却年数"), {}},
        {QStringLiteral("償却率"), QStringLiteral("0.###0")},
        {QStringLiteral("償却月数"), {}},  {QStringLiteral("購入価格"), QStringLiteral("#,#")},
        {QStringLiteral("廃棄日"), QStringLiteral("yyyy/mm/dd")},
        {QStringLiteral("bikou"), {}},     {QStringLiteral("bumon_ID"), {}},
        {QStringLiteral("Bumon"), {}},     {QStringLiteral("kamoku_ID"), {}},
        {QStringLiteral("kamokumei"), {}},
    };
    report::ReportTable table = ReadReportRows(query, fields, AssetListQuery::templateFields(), progress);
    header.applyTo(table);
    return table;
}

report::ReportDocument DisposedListReport::layout(const QString &dataDatabase, const ReportHeader &header,
                                                  report::ReportFonts &fonts, const report::ReportProgress &progress)
{
    // fetch is called here with no progress, so only the layout reports progress.
    return report::ReportLayout::run(templates::TPshisandaicyo5(), fetch(dataDatabase, header), fonts, progress);
}

} // namespace qpn
