/*
 * Builds the asset ledger rows from two queries over the same registration range. fetch reads each
 * asset's particulars with a computed method name, then its year rows from daicyoB. It indexes
 * those year rows by asset number and emits one combined row per year, or one row for an asset
 * with none. layout lays that table out with the ledger template.
 */
#include "reports/LedgerSheets.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "reports/ReportRows.h"
#include "reports/SheetTemplates.h"

#include <unordered_map>

namespace qpn {

namespace {

// The particulars' column names and display formats, built once on the first call.
const std::vector<ReportFieldSpec> &assetFields()
{
    static const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), QStringLiteral("0000#")},
        {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yyyy/mm/dd")},
        {QStringLiteral("購入価格"), QStringLiteral("#,#' 円'")},
        {QStringLiteral("償却年数"), QStringLiteral("#' 年'")},
        {QStringLiteral("償却月数"), QStringLiteral("#' ヶ月'")},
        {QStringLiteral("国補積立金"), QStringLiteral("#,#' 円'")},
        {QStringLiteral("廃棄日"), QStringLiteral("yyyy/mm/dd")},
        {QStringLiteral("bikou"), {}},
        {QStringLiteral("Bumon"), {}},
        {QStringLiteral("kamokumei"), {}},
        {QStringLiteral("Ukeire"), {}},
    };
    return fields;
}

// The year columns in the order they follow ID in yearSql. fetch relies on that order to copy year
// column n from query column n+1.
const std::vector<ReportFieldSpec> &yearFields()
{
    static const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("Nendo"), QStringLiteral("#")},
        {QStringLiteral("期首残高"), QStringLiteral("#,#")},
        {QStringLiteral("当年償却額"), QStringLiteral("#,#")},
        {QStringLiteral("期末残高"), QStringLiteral("#,#")},
        {QStringLiteral("期首償却累計"), QStringLiteral("#,#")},
        {QStringLiteral("期末償却累計"), QStringLiteral("#,#")},
        {QStringLiteral("国補期末残高"), QStringLiteral("#,#")},
    };
    return fields;
}

} // namespace

// :S and :E are the inclusive ends of the number range. The ORDER BY sets the print order of the
// sheets.
QString LedgerSheets::assetSql()
{
    // The supplier's code is kept in yobi1_ID.
    return QStringLiteral("SELECT * FROM daicyoA"
                          " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
                          " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
                          " LEFT JOIN Ukeire ON daicyoA.yobi1_ID = Ukeire.ID"
                          " WHERE daicyoA.ID >= :S AND daicyoA.ID <= :E"
                          " ORDER BY bumon_ID, kamoku_ID, daicyoA.ID");
}

// Ordering by ID keeps each asset's year rows together and in Sub order, which the
// first-row-and-count index in fetch needs. The :Y filter is added only when fromCurrentYear is
// set, and only then does fetch bind Y.
QString LedgerSheets::yearSql(bool fromCurrentYear)
{
    return QStringLiteral("SELECT ID, Nendo, 期首残高, 当年償却額, 期末残高, 期首償却累計, 期末償却累計, 国補期末残高"
                          " FROM daicyoB WHERE ID >= :S AND ID <= :E%1 ORDER BY ID, Sub")
        .arg(fromCurrentYear ? QStringLiteral(" AND Nendo >= :Y") : QString());
}

// Codes 0 to 2 have names; 3 and any other code give an empty string.
QString LedgerSheets::methodName(int houhou)
{
    switch (houhou) {
    case 0: return QStringLiteral("定額法");
    case 1: return QStringLiteral("定率法");
    case 2: return QStringLiteral("無償却");
    default: return {};
    }
}

report::ReportTable LedgerSheets::fetch(const QString &dataDatabase, const ReportHeader &header,
                                        const LedgerRange &range, const report::ReportProgress &progress)
{
    engine::Query assets;
    assets.setDatabaseName(dataDatabase);
    assets.setSql(assetSql());
    assets.setParam(QStringLiteral("S"), range.first);
    assets.setParam(QStringLiteral("E"), range.last);
    assets.open();
    // The 償却方法 column is computed from each row's houhou_ID through methodName.
    const std::vector<CalculatedField> method{
        {QStringLiteral("償却方法"), [](const engine::Dataset &row) {
             return TextValue(methodName(row.fieldByName(QStringLiteral("houhou_ID")).asInteger()));
         }}};
    const report::ReportTable assetRows = ReadReportRows(assets, assetFields(), method, progress);
    assets.close();

    engine::Query years;
    years.setDatabaseName(dataDatabase);
    years.setSql(yearSql(range.fromCurrentYear));
    years.setParam(QStringLiteral("S"), range.first);
    years.setParam(QStringLiteral("E"), range.last);
    // Keeps only years from the fiscal year of the header's start date onward; for example, 2023
    // drops the rows of 2021 and 2022.
    if (range.fromCurrentYear)
        years.setParam(QStringLiteral("Y"), YearOf(header.kisyuDate));
    years.open();
    // ID goes first so the year figures sit at columns 1 onward.
    std::vector<ReportFieldSpec> yearSpecs{{QStringLiteral("ID"), {}}};
    yearSpecs.insert(yearSpecs.end(), yearFields().begin(), yearFields().end());
    const report::ReportTable yearRows = ReadReportRows(years, yearSpecs, {});
    years.close();

    // The rows of each asset's schedule, in the order of their key.
    std::unordered_map<int, std::pair<int, int>> schedule; // ID -> first row, row count
    for (int row = 0; row < yearRows.rowCount(); ++row) {
        // try_emplace stores the first row only on an ID's first appearance; later rows just raise
        // the count. Example: year rows for IDs 5, 5, 5, 7 give 5 -> (0, 3) and 7 -> (3, 1).
        auto &[first, count] = schedule.try_emplace(yearRows.value(row, 0).key.toInt(), row, 0).first->second;
        ++count;
    }

    std::vector<report::ReportColumn> columns = assetRows.columns();
    // The width of the particulars; the year columns start at this index.
    const size_t assetColumns = columns.size();
    for (const ReportFieldSpec &spec : yearFields())
        columns.push_back({spec.name, spec.displayFormat});
    report::ReportTable table(std::move(columns));
    const int idColumn = assetRows.columnIndex(QStringLiteral("ID"));
    for (int asset = 0; asset < assetRows.rowCount(); ++asset) {
        const report::ReportValue &id = assetRows.value(asset, idColumn);
        const auto found = schedule.find(id.key.toInt());
        const int count = found == schedule.end() ? 0 : found->second.second;
        // At least one row per asset, so an asset without year rows still prints, with its year
        // columns left empty.
        for (int line = 0; line < std::max(count, 1); ++line) {
            std::vector<report::ReportValue> values(assetColumns + yearFields().size());
            // The particulars print once, from the asset's first row; the
            // number on every row keeps the asset's rows one group.
            for (size_t column = 0; column < assetColumns; ++column)
                if (line == 0 || static_cast<int>(column) == idColumn)
                    values[column] = assetRows.value(asset, static_cast<int>(column));
            if (count > 0)
                for (size_t column = 0; column < yearFields().size(); ++column)
                    values[assetColumns + column] = yearRows.value(found->second.first + line, static_cast<int>(column) + 1);
            table.appendRow(std::move(values));
        }
    }
    header.applyTo(table);
    return table;
}

report::ReportDocument LedgerSheets::layout(const QString &dataDatabase, const ReportHeader &header,
                                            const LedgerRange &range, report::ReportFonts &fonts,
                                            const report::ReportProgress &progress)
{
    return report::ReportLayout::run(templates::TPdaicyo(), fetch(dataDatabase, header, range, progress), fonts,
                                     progress);
}

} // namespace qpn
