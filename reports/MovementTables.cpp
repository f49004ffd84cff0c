/*
 * Builds the increase, decrease and partial-disposal tables. The kind chooses the date column that
 * must fall between the header's fiscal start and end, along with the template and the money
 * format. Assets with method code 3 or above never appear. fetch reads the matching assets in
 * department, account and number order, with two computed text columns and the period caption.
 * makeTemplate sets department paging and the grand total, and layout joins the two.
 */
#include "reports/MovementTables.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "reports/ReportRows.h"
#include "reports/SheetTemplates.h"
#include "reports/StatementPeriodCaption.h"

namespace qpn {

QString MovementTables::dateColumn(MovementKind kind)
{
    switch (kind) {
    case MovementKind::Increase: return QStringLiteral("購入日");
    case MovementKind::Decrease: return QStringLiteral("廃棄日");
    case MovementKind::PartialDisposal: return QStringLiteral("一部除却日");
    }
    return {};
}

// arg fills both %1 markers, so for Decrease the filter reads 廃棄日 >= :PM1 AND 廃棄日 <= :PM2, with
// both ends included.
QString MovementTables::sql(MovementKind kind)
{
    return QStringLiteral("SELECT * FROM daicyoA"
                          " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
                          " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
                          " WHERE %1 >= :PM1 AND %1 <= :PM2 AND houhou_ID < 3"
                          " ORDER BY bumon_ID, kamoku_ID, daicyoA.ID")
        .arg(dateColumn(kind));
}

report::ReportTemplate MovementTables::makeTemplate(const MovementOptions &options)
{
    // Any kind other than Increase or Decrease takes the partial-disposal template.
    report::ReportTemplate t = options.kind == MovementKind::Increase   ? templates::IncreaseTable()
                               : options.kind == MovementKind::Decrease ? templates::DecreaseTable()
                                                                        : templates::PartialDisposalTable();
    // With byDepartment set, each department group starts a new page and the report summary bands
    // are hidden, so no grand total prints.
    t.group(QStringLiteral("bumon_ID"))->startNewPage = options.byDepartment;
    for (report::ReportBand &band : t.reportSummary)
        band.visible = !options.byDepartment;
    return t;
}

report::ReportTable MovementTables::fetch(const QString &dataDatabase, const ReportHeader &header, MovementKind kind,
                                          const report::ReportProgress &progress)
{
    engine::Query query;
    query.setDatabaseName(dataDatabase);
    query.setSql(sql(kind));
    // The period runs from the header's fiscal start to its fiscal end, both included.
    query.setParam(QStringLiteral("PM1"), header.kisyuDate);
    query.setParam(QStringLiteral("PM2"), header.kimatuDate);
    query.open();
    const QString date = QStringLiteral("yyyy/mm/dd");
    // Only the increase table formats its amounts as #,###; the other two use #,#. The two
    // partial-disposal opening columns below use #,# in every kind.
    const QString money = kind == MovementKind::Increase ? QStringLiteral("#,###") : QStringLiteral("#,#");
    const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("bumon_ID"), {}},
        {QStringLiteral("kamoku_ID"), {}},
        {QStringLiteral("Bumon"), {}},
        {QStringLiteral("購入日"), date},
        {QStringLiteral("廃棄日"), date},
        {QStringLiteral("一部除却日"), date},
        {QStringLiteral("購入価格"), money},
        {QStringLiteral("国補積立金"), money},
        {QStringLiteral("期首償却累計"), money},
        {QStringLiteral("国補期首取崩累計"), money},
        {QStringLiteral("期首簿価"), money},
        {QStringLiteral("国補期首簿価"), money},
        {QStringLiteral("一部除却額"), money},
        {QStringLiteral("一部除却額国Ａ"), money},
        {QStringLiteral("一部除却期首累計額"), money},
        {QStringLiteral("一部除却期首累計額国"), money},
        {QStringLiteral("一部除却期首額"), QStringLiteral("#,#")},
        {QStringLiteral("一部除却期首額国"), QStringLiteral("#,#")},
    };
    // The first cell of a row: the number, a full-width space and the name;
    // the account footer's caption: two spaces and the account's name.
    const std::vector<CalculatedField> calculated{
        {QStringLiteral("番号品名"),
         [](const engine::Dataset &row) {
             return TextValue(row.fieldByName(QStringLiteral("ID")).asString() + QStringLiteral("　") +
                              row.fieldByName(QStringLiteral("品名")).asString());
         }},
        {QStringLiteral("科目名"), [](const engine::Dataset &row) {
             return TextValue(QStringLiteral("  ") + row.fieldByName(QStringLiteral("kamokumei")).asString());
         }}};
    report::ReportTable table = ReadReportRows(query, fields, calculated, progress);
    query.close();
    header.applyTo(table);
    // memokikan carries the period caption built from both dates in the header's era display.
    table.setVariable(QStringLiteral("memokikan"),
                      StatementPeriodCaption(header.kisyuDate, header.kimatuDate, header.eraDisplay));
    return table;
}

report::ReportDocument MovementTables::layout(const QString &dataDatabase, const ReportHeader &header,
                                              const MovementOptions &options, report::ReportFonts &fonts,
                                              const report::ReportProgress &progress)
{
    return report::ReportLayout::run(makeTemplate(options), fetch(dataDatabase, header, options.kind, progress), fonts,
                                     progress);
}

} // namespace qpn
