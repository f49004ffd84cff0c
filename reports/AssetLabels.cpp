/*
 * Builds and prints asset labels in two passes. build copies every asset of daicyoA into the work
 * table WKTBL, one row per unit of its quantity, numbered by Sub from 1. fetch then reads a range
 * of registration numbers from that table into a report table, and layout chains the two onto the
 * chosen sheet template. The work table is dropped and recreated on every build, so each run
 * starts from the current asset register. outline lays out a sheet of empty rows on an outline
 * template for an alignment test and reads no data.
 */
#include "reports/AssetLabels.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Schema.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/Cp932.h"
#include "platform/report/ReportFonts.h"
#include "reports/LabelTemplates.h"
#include "reports/ReportRows.h"

#include <QLocale>

#include <memory>

namespace qpn {

const QString AssetLabels::WorkTable = QStringLiteral("WKTBL");

namespace {

// Width of the 備考 column; the memo is cut to this many bytes by CutToBytes before it is stored.
constexpr int MemoBytes = 50;

engine::TableSchema workTableSchema()
{
    using engine::FieldType;
    engine::TableSchema schema;
    schema.name = AssetLabels::WorkTable;
    schema.columns = {
        {QStringLiteral("ID"), FieldType::Integer},
        {QStringLiteral("Sub"), FieldType::Integer},
        {QStringLiteral("品名"), FieldType::Char, 40},
        {QStringLiteral("購入日"), FieldType::DateTime},
        {QStringLiteral("所属"), FieldType::Char, 50},
        {QStringLiteral("備考"), FieldType::Char, MemoBytes},
    };
    // The key (ID, Sub) makes each label unique: asset 7 with a quantity of 3 gives rows (7,1),
    // (7,2) and (7,3).
    schema.primaryKey = {QStringLiteral("ID"), QStringLiteral("Sub")};
    return schema;
}

// The handle whose transaction covers the work table's rows; a folder path
// gets a private handle for the run.
engine::Database &databaseFor(const QString &dataDatabase, std::unique_ptr<engine::Database> &own)
{
    // A handle already registered under the name is reused. Otherwise the name is taken as a
    // folder and own receives a new handle, which lives only as long as the caller keeps own
    // alive.
    if (engine::Database *found = engine::Database::find(dataDatabase))
        return *found;
    own = std::make_unique<engine::Database>(engine::Session::defaultSession(), QStringLiteral("__labels"),
                                             engine::Database::folderFor(dataDatabase));
    return *own;
}

report::ReportTemplate sheetTemplate(LabelSheet sheet)
{
    // Any sheet other than Sheet28311 uses the TshisanLabel_Rep template.
    return sheet == LabelSheet::Sheet28311 ? templates::TshisanLabel_Rep2() : templates::TshisanLabel_Rep();
}

} // namespace

QString AssetLabels::itemText(int sub)
{
    // The English locale groups thousands with commas, so 1234 prints as "［ 1,234 ］".
    return QStringLiteral("［ %1 ］").arg(QLocale(QLocale::English).toString(sub));
}

void AssetLabels::recreateWorkTable(const QString &dataDatabase)
{
    engine::Table table;
    table.setDatabaseName(dataDatabase);
    table.setTableName(WorkTable);
    // Dropping the table first means both the schema and the rows are fresh on every run.
    if (table.exists())
        table.deleteTable();
    table.createTable(workTableSchema());
}

int AssetLabels::build(const QString &dataDatabase, const report::ReportProgress &progress)
{
    recreateWorkTable(dataDatabase);

    engine::Query assets;
    assets.setDatabaseName(dataDatabase);
    // The LEFT JOIN keeps assets that have no department row, and ordering by ID writes the labels
    // in number order.
    assets.setSql(QStringLiteral("SELECT daicyoA.ID, 品名, 購入日, 数量, bikou, Bumon.Bumon FROM daicyoA"
                                 " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID ORDER BY daicyoA.ID"));
    assets.open();
    const engine::Field &id = assets.fieldByName(QStringLiteral("ID"));
    const engine::Field &name = assets.fieldByName(QStringLiteral("品名"));
    const engine::Field &bought = assets.fieldByName(QStringLiteral("購入日"));
    const engine::Field &quantity = assets.fieldByName(QStringLiteral("数量"));
    const engine::Field &memo = assets.fieldByName(QStringLiteral("bikou"));
    const engine::Field &department = assets.fieldByName(QStringLiteral("Bumon"));

    engine::Table labels;
    labels.setDatabaseName(dataDatabase);
    labels.setTableName(WorkTable);
    labels.open(); // before the transaction: the engine attaches a file only outside one
    engine::Field &labelId = labels.fieldByName(QStringLiteral("ID"));
    engine::Field &labelSub = labels.fieldByName(QStringLiteral("Sub"));
    engine::Field &labelName = labels.fieldByName(QStringLiteral("品名"));
    engine::Field &labelBought = labels.fieldByName(QStringLiteral("購入日"));
    engine::Field &labelDepartment = labels.fieldByName(QStringLiteral("所属"));
    engine::Field &labelMemo = labels.fieldByName(QStringLiteral("備考"));

    std::unique_ptr<engine::Database> own;
    // The transaction covers every append of the loop and is committed only after the last asset,
    // so a throw, including a cancel, leaves before the commit is reached.
    engine::Transaction transaction(databaseFor(dataDatabase, own));
    const int total = assets.recordCount();
    int done = 0;
    int written = 0;
    for (assets.first(); !assets.eof(); assets.next()) {
        // A null quantity counts as 0, so that asset gets no label; a negative quantity also
        // writes none, because the item loop starts at 1.
        const int count = quantity.isNull() ? 0 : quantity.asInteger();
        for (int sub = 1; sub <= count; ++sub) {
            labels.append();
            labelId.setAsInteger(id.asInteger());
            labelSub.setAsInteger(sub);
            labelName.setAsString(name.asString());
            // A null purchase date is left unset on the new row rather than written.
            if (!bought.isNull())
                labelBought.setAsDateTime(bought.asDateTime());
            labelDepartment.setAsString(department.asString());
            labelMemo.setAsString(CutToBytes(memo.asString(), MemoBytes));
            labels.post();
            ++written;
        }
        // Progress is reported once per 512 assets, not labels, and a false answer from the
        // callback cancels by throwing. With 1,000 assets it is called once, at 512.
        if (progress && (++done % 512 == 0) && !progress(done, total))
            throw report::ReportCancelled();
    }
    transaction.commit();
    labels.close();
    assets.close();
    return written;
}

report::ReportTable AssetLabels::fetch(const QString &dataDatabase, const QString &corporationName, int from, int to)
{
    engine::Query query;
    query.setDatabaseName(dataDatabase);
    // Both bounds are inclusive, and rows come by asset and then item, so an asset's items print
    // together and in order.
    query.setSql(QStringLiteral("SELECT * FROM WKTBL WHERE ID >= :PM1 AND ID <= :PM2 ORDER BY ID, Sub"));
    query.setParam(QStringLiteral("PM1"), from);
    query.setParam(QStringLiteral("PM2"), to);
    query.open();
    const std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), {}},   {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yyyy/mm/dd")},
        {QStringLiteral("所属"), {}}, {QStringLiteral("備考"), {}},
    };
    // Sub is printed through itemText, so item 3 shows as "［ 3 ］" rather than the bare number.
    const std::vector<CalculatedField> calculated{
        {QStringLiteral("Sub"),
         [](const engine::Dataset &row) {
             return TextValue(itemText(row.fieldByName(QStringLiteral("Sub")).asInteger()));
         }},
    };
    report::ReportTable table = ReadReportRows(query, fields, calculated);
    // The corporation name is a single report variable, meisyou, shared by every label rather than
    // stored on each row.
    table.setVariable(QStringLiteral("meisyou"), corporationName);
    query.close();
    return table;
}

report::ReportDocument AssetLabels::layout(const QString &dataDatabase, const QString &corporationName,
                                           const LabelRun &run, report::ReportFonts &fonts,
                                           const report::ReportProgress &progress)
{
    // The work table is rebuilt on each layout, and the same progress callback covers both the
    // build and the layout; the label count that build returns is not used here.
    build(dataDatabase, progress);
    report::ReportTemplate labels = sheetTemplate(run.sheet);
    templates::AdjustLabelMargins(labels, run.top, run.left);
    return report::ReportLayout::run(labels, fetch(dataDatabase, corporationName, run.from, run.to), fonts,
                                     progress);
}

report::ReportDocument AssetLabels::outline(const LabelRun &run, report::ReportFonts &fonts)
{
    // Sheet72230 holds 3 × 10 = 30 labels and the other sheet 2 × 6 = 12; one empty row per label
    // position fills exactly one sheet of outlines.
    const bool small = run.sheet == LabelSheet::Sheet72230;
    report::ReportTemplate labels = sheetTemplate(run.sheet);
    templates::AdjustLabelMargins(labels, run.top, run.left);
    // The outline is taken from the template after the run's margins are applied, so the test
    // print moves exactly as the real labels do.
    const report::ReportTemplate outline = templates::LabelOutline(
        labels, small ? templates::LabelWidth72230 : templates::LabelWidth28311);
    report::ReportTable table({{QStringLiteral("n"), {}}});
    const int perSheet = small ? 3 * 10 : 2 * 6;
    for (int n = 0; n < perSheet; ++n)
        table.appendRow({report::ReportValue{}});
    return report::ReportLayout::run(outline, table, fonts);
}

} // namespace qpn
