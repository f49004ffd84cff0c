/*
 * Computes the fixed-asset summary into a work table and prints it. Calc reads each asset whose
 * method code is below 3, with its account and department names, and turns it into the year's
 * figures through figuresOf. It adds those figures to the line of the asset's (account,
 * department) pair in an ordered map. It then drops and recreates WTBL1 and writes one row per
 * pair in a single DataTransaction, with the seven sums in kin1 to kin7. fetch only reads WTBL1
 * back, so layout runs Calc first.
 */
#include "reports/FixedAssetSummary.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Schema.h"
#include "engine/Table.h"
#include "reports/DataTransaction.h"
#include "reports/ReportRows.h"
#include "reports/SheetTemplates.h"

#include <map>

namespace qpn {

const QString FixedAssetSummary::WorkTable = QStringLiteral("WTBL1");

namespace {

// The columns are in the order fetch reads them. kin1 to kin7 take the amounts in the order Calc
// writes them: opening, increase, decrease, closing, accumulated depreciation, book value, subsidy
// share.
engine::TableSchema workTableSchema()
{
    engine::TableSchema schema;
    schema.name = FixedAssetSummary::WorkTable;
    schema.columns = {{QStringLiteral("kamoku_ID"), engine::FieldType::Integer},
                      {QStringLiteral("kubun_ID"), engine::FieldType::Integer},
                      {QStringLiteral("kamokumei"), engine::FieldType::Char, 50},
                      {QStringLiteral("kubunmei"), engine::FieldType::Char, 50}};
    for (int n = 1; n <= 7; ++n)
        schema.columns.append({QStringLiteral("kin%1").arg(n), engine::FieldType::Money});
    // The key matches the map key in Calc, so each (account, department) pair is one row, read
    // back in pair order.
    schema.primaryKey = {QStringLiteral("kamoku_ID"), QStringLiteral("kubun_ID")};
    return schema;
}

struct Line
{
    QString kamokumei;
    QString kubunmei;
    FixedAssetSummary::Figures sums;
};

} // namespace

// Each date counts by the fiscal year Nendo gives it under the fiscal start month. Example for
// fiscal year 2023, price 1,000,000 and kin1 200,000: bought in 2020 with no disposal date gives
// opening 800,000 and closing 800,000. Bought in 2020 and disposed of in 2023 gives opening
// 1,000,000, decrease 200,000 and closing 800,000.
FixedAssetSummary::Figures FixedAssetSummary::figuresOf(const AssetAmounts &asset, int fiscalYear, int fiscalMonth)
{
    // A missing date reads as the zero date, always before the current year.
    const int bought = Nendo(asset.bought, fiscalMonth);
    const int disposed = Nendo(asset.disposed, fiscalMonth);
    Figures f;
    f.opening = bought < fiscalYear ? asset.price : Currency();
    f.increase = bought == fiscalYear ? asset.price : Currency();
    f.decrease = disposed == fiscalYear ? asset.kin1 : Currency();
    // Held or disposed of earlier: what partial or whole disposals removed
    // before this year leaves the opening balance.
    if (disposed < fiscalYear)
        f.opening = f.opening - asset.kin1;
    f.closing = f.opening + f.increase - f.decrease;
    // An asset bought after the fiscal year adds nothing to these three columns; they keep their
    // default values.
    if (bought <= fiscalYear) {
        f.accumulated = asset.accumulated;
        f.book = asset.book;
        f.subsidy = asset.subsidy;
    }
    return f;
}

int FixedAssetSummary::Calc(const QString &dataDatabase, DateTime fiscalStart)
{
    const int fiscalYear = YearOf(fiscalStart);
    const int fiscalMonth = MonthOf(fiscalStart);

    engine::Query source;
    source.setDatabaseName(dataDatabase);
    // Method codes 3 and above are left out. The left joins keep an asset whose account or
    // department row is missing.
    source.setSql(QStringLiteral("SELECT daicyoA.kamoku_ID, daicyoA.bumon_ID, kamokumei, Bumon, 購入日, 廃棄日,"
                                 " 購入価格, daicyoA.kin1, 期末償却累計, 期末簿価, 国補期末簿価 FROM daicyoA"
                                 " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
                                 " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
                                 " WHERE houhou_ID < 3"));
    source.open();
    const engine::Field &kamoku = source.fieldByName(QStringLiteral("kamoku_ID"));
    const engine::Field &bumon = source.fieldByName(QStringLiteral("bumon_ID"));
    const engine::Field &kamokumei = source.fieldByName(QStringLiteral("kamokumei"));
    const engine::Field &bumonName = source.fieldByName(QStringLiteral("Bumon"));
    const engine::Field &bought = source.fieldByName(QStringLiteral("購入日"));
    const engine::Field &disposed = source.fieldByName(QStringLiteral("廃棄日"));
    const engine::Field &price = source.fieldByName(QStringLiteral("購入価格"));
    const engine::Field &kin1 = source.fieldByName(QStringLiteral("kin1"));
    const engine::Field &accumulated = source.fieldByName(QStringLiteral("期末償却累計"));
    const engine::Field &book = source.fieldByName(QStringLiteral("期末簿価"));
    const engine::Field &subsidy = source.fieldByName(QStringLiteral("国補期末簿価"));

    // Lines by (account, department): the work table's key order.
    std::map<std::pair<int, int>, Line> lines;
    for (source.first(); !source.eof(); source.next()) {
        const AssetAmounts asset{bought.asDateTime(),     disposed.asDateTime(), price.asCurrency(),
                                 kin1.asCurrency(),       accumulated.asCurrency(), book.asCurrency(),
                                 subsidy.asCurrency()};
        const Figures f = figuresOf(asset, fiscalYear, fiscalMonth);
        // The first asset of a pair default-constructs its Line, so every sum starts from a
        // default Currency before the additions below.
        Line &line = lines[{kamoku.asInteger(), bumon.asInteger()}];
        line.kamokumei = kamokumei.asString();
        line.kubunmei = bumonName.asString();
        Figures &sum = line.sums;
        sum.opening += f.opening;
        sum.increase += f.increase;
        sum.decrease += f.decrease;
        sum.closing += f.closing;
        sum.accumulated += f.accumulated;
        sum.book += f.book;
        sum.subsidy += f.subsidy;
    }
    source.close();

    engine::Table work;
    work.setDatabaseName(dataDatabase);
    work.setTableName(WorkTable);
    // Dropping the old table leaves no row of an earlier run, even for a pair that has no assets
    // now.
    if (work.exists())
        work.deleteTable();
    work.createTable(workTableSchema());

    // Opened first, so the work table is among the files the transaction
    // attaches (a folder attaches only so many at once).
    work.open();
    DataTransaction transaction(dataDatabase);
    for (const auto &[key, line] : lines) {
        work.append();
        work.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(key.first);
        work.fieldByName(QStringLiteral("kubun_ID")).setAsInteger(key.second);
        work.fieldByName(QStringLiteral("kamokumei")).setAsString(line.kamokumei);
        work.fieldByName(QStringLiteral("kubunmei")).setAsString(line.kubunmei);
        // This is the order of kin1 to kin7 in workTableSchema: amounts[n] goes to kin(n+1).
        const Currency amounts[] = {line.sums.opening, line.sums.increase, line.sums.decrease, line.sums.closing,
                                    line.sums.accumulated, line.sums.book, line.sums.subsidy};
        for (int n = 0; n < 7; ++n)
            work.fieldByName(QStringLiteral("kin%1").arg(n + 1)).setAsCurrency(amounts[n]);
        work.post();
    }
    transaction.commit();
    work.close();
    // The number of pairs written. It is 0 when no asset qualifies, which leaves WTBL1 created but
    // empty.
    return static_cast<int>(lines.size());
}

// Reads WTBL1 as it stands, so Calc must have created it. The key and name columns are
// unformatted, the seven amounts use #,#, and the header's captions are applied last.
report::ReportTable FixedAssetSummary::fetch(const QString &dataDatabase, const ReportHeader &header)
{
    engine::Table work;
    work.setDatabaseName(dataDatabase);
    work.setTableName(WorkTable);
    work.open();
    std::vector<ReportFieldSpec> fields{{QStringLiteral("kamoku_ID"), {}},
                                       {QStringLiteral("kubun_ID"), {}},
                                       {QStringLiteral("kamokumei"), {}},
                                       {QStringLiteral("kubunmei"), {}}};
    for (int n = 1; n <= 7; ++n)
        fields.push_back({QStringLiteral("kin%1").arg(n), QStringLiteral("#,#")});
    report::ReportTable table = ReadReportRows(work, fields, {});
    work.close();
    header.applyTo(table);
    return table;
}

report::ReportDocument FixedAssetSummary::layout(const QString &dataDatabase, const ReportHeader &header,
                                                 report::ReportFonts &fonts, const report::ReportProgress &progress)
{
    // Rebuilds WTBL1 from the header's fiscal start before fetch reads it. The count Calc returns
    // is not used.
    Calc(dataDatabase, header.kisyuDate);
    return report::ReportLayout::run(templates::TPshisandaicyo4(), fetch(dataDatabase, header), fonts, progress);
}

} // namespace qpn
