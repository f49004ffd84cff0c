/*
 * Produces the two social-welfare statements. makeTemplate picks the layout for the style. fetch
 * runs the asset list query up to the closing date, adds the statements' calculated fields and
 * per-account columns, and sets the header and period variables. layout ties these together. For
 * style 6, layout refreshes the locations before fetching, so the rows read back the updated
 * locations. The template is built before any data is touched, so an unknown style fails before
 * the refresh or the query runs.
 */
#include "reports/StatementReport.h"

#include "depreciation/HeaderOptionsStore.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "reports/LocationRefresh.h"
#include "reports/StatementFields.h"
#include "reports/StatementPeriod.h"
#include "reports/StatementTemplates.h"

#include <stdexcept>

namespace qpn {

namespace {

// The number format of every stored amount column and of AccountSubsidy.
const QString Money = QStringLiteral("#,#");

// Adds the account's subsidy sum and indented name to every row: footers of
// an account read them from the account's last row.
report::ReportTable withAccountColumns(const report::ReportTable &rows)
{
    std::vector<report::ReportColumn> columns = rows.columns();
    columns.push_back({QStringLiteral("AccountSubsidy"), Money});
    columns.push_back({QStringLiteral("AccountCaption"), {}});
    report::ReportTable table(std::move(columns));
    // width counts only the source columns, so the two new values are appended after all of them.
    const int width = static_cast<int>(rows.columns().size());
    const int department = rows.columnIndex(QStringLiteral("bumon_ID"));
    const int location = rows.columnIndex(QStringLiteral("kyoten_ID"));
    const int account = rows.columnIndex(QStringLiteral("kamoku_ID"));
    const int subsidy = rows.columnIndex(QStringLiteral("国補積立金"));
    const int name = rows.columnIndex(QStringLiteral("kamokumei"));
    // A run is a stretch of consecutive rows with the same department, location and account. Rows
    // of one account that are not adjacent form separate runs, each with its own sum.
    const auto runKey = [&](int row) {
        return rows.value(row, department).key + u'\t' + rows.value(row, location).key + u'\t'
             + rows.value(row, account).key;
    };
    // Each pass sums one run and then copies its rows with the run's sum appended. For example,
    // three rows with subsidy 100, 0 and 50 all get an AccountSubsidy of 150.
    for (int start = 0; start < rows.rowCount();) {
        int end = start;
        Currency sum;
        while (end < rows.rowCount() && runKey(end) == runKey(start))
            sum = sum + rows.value(end++, subsidy).amount;
        for (int row = start; row < end; ++row) {
            std::vector<report::ReportValue> values;
            values.reserve(static_cast<size_t>(width) + 2);
            for (int column = 0; column < width; ++column)
                values.push_back(rows.value(row, column));
            // A zero sum gets empty text, so it prints nothing. Otherwise both the text and the
            // key are the sum's units() written as a plain number.
            const QString sumText = sum.units() == 0 ? QString() : QString::number(sum.units());
            values.push_back({sumText, sumText, sum, true});
            // Four spaces indent the account name under its headings.
            const QString caption = QStringLiteral("    ") + rows.value(row, name).text;
            values.push_back({caption, caption, {}, false});
            table.appendRow(std::move(values));
        }
        start = end;
    }
    return table;
}

} // namespace

int StatementReport::readSubsidyResidual(const QString &baseDatabase)
{
    return ItemIndex(LoadHeaderOptions(baseDatabase).SubsidyResidual);
}

report::ReportTemplate StatementReport::makeTemplate(const StatementOptions &options)
{
    switch (options.style) {
    case 5: {
        // Only style 5 uses the options: the adjustment column appears when subsidyResidual is 2,
        // and pageBreak sets whether each bumon_ID group starts a new page.
        report::ReportTemplate t = templates::frxReport1(options.subsidyResidual == 2);
        t.group(QStringLiteral("bumon_ID"))->startNewPage = options.pageBreak;
        return t;
    }
    case 6: return templates::frxReport2();
    // Any other style throws invalid_argument before anything is read or written.
    default: throw std::invalid_argument("statement style without a template");
    }
}

report::ReportTable StatementReport::fetch(const QString &dataDatabase, const ReportHeader &header,
                                           const StatementOptions &options, const report::ReportProgress &progress)
{
    engine::Query query;
    query.setDatabaseName(dataDatabase);
    // The style 6 flag goes into the query text. PM1 and PM2 bound the query from the list's first
    // date to the header's closing date.
    query.setSql(AssetListQuery::sql(options.order, options.style == 6));
    query.setParam(QStringLiteral("PM1"), AssetListQuery::firstDate());
    query.setParam(QStringLiteral("PM2"), header.kimatuDate);
    query.open();
    std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), {}},        {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yy/mm/dd")},
        {QStringLiteral("数量"), {}},      {QStringLiteral("償却年数"), {}},
        {QStringLiteral("償却月数"), {}},  {QStringLiteral("bumon_ID"), {}},
        {QStringLiteral("Bumon"), {}},     {QStringLiteral("kamoku_ID"), {}},
        {QStringLiteral("kamokumei"), {}}, {QStringLiteral("kyoten_ID"), {}},
        {QStringLiteral("kyotenmei"), {}}, {QStringLiteral("kubun"), {}},
    };
    // Each amount prints in the Money format. Every name must exist in the query, because
    // fieldByName looks each one up.
    for (const char *amount : {"購入価格", "償却額", "期末償却累計", "期首簿価", "期末簿価", "国補積立金", "国補取崩額",
                               "国補期末取崩累計", "国補期首簿価", "国補期末簿価", "国補期首調整２３", "国補期首調整後額"})
        fields.push_back({QString::fromUtf8(amount), Money});
    // The list's template fields come first and the statements' fields after, and the table's
    // columns follow that order.
    std::vector<CalculatedField> calculated = AssetListQuery::templateFields();
    for (CalculatedField &field : StatementFields::make(header.kisyuDate, header.kimatuDate))
        calculated.push_back(std::move(field));
    // withAccountColumns reads bumon_ID, kyoten_ID, kamoku_ID, kamokumei and 国補積立金, all of which
    // are listed above.
    report::ReportTable table = withAccountColumns(ReadReportRows(query, fields, calculated, progress));
    query.close();
    // The variables are set on the final table because withAccountColumns builds a new table, and
    // anything set on the earlier one would be lost.
    header.applyTo(table);
    table.setVariable(QStringLiteral("memo4"), StatementPeriod(header.kisyuDate, header.kimatuDate, header.eraDisplay));
    return table;
}

report::ReportDocument StatementReport::layout(const QString &dataDatabase, const ReportHeader &header,
                                               const StatementOptions &options, report::ReportFonts &fonts,
                                               const report::ReportProgress &progress)
{
    const report::ReportTemplate t = makeTemplate(options);
    if (options.style == 6)
        LocationRefresh::run(dataDatabase);
    return report::ReportLayout::run(t, fetch(dataDatabase, header, options, progress), fonts, progress);
}

} // namespace qpn
