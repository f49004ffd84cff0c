/*
 * Produces the asset list report in two forms from one query. For styles 0 to 3, makeTemplate
 * picks a template, fetch reads the list query into a report table with formatted fields,
 * calculated fields and the header, and layout renders the two. For the workbook, writeWorkbook
 * binds each workbook column either to a calculated field or to a query field, streams the query
 * through a CSV export into a temporary folder, and turns that CSV into a formatted workbook. Both
 * paths open the query through openQuery with the same date range.
 */
#include "reports/AssetListReport.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "export/CsvFile.h"
#include "export/GridCsvExport.h"
#include "export/GridWorkbook.h"
#include "lib/DisplayFormat.h"
#include "platform/report/ReportFonts.h"
#include "reports/ListTemplates.h"
#include "reports/StatementFields.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace qpn {

namespace {

// Thousands-separated money format, shared by the report fields and the workbook's display
// formats.
const QString Money = QStringLiteral("#,#");

// Money columns printed "#,#" on the templates and in the workbook.
const QStringList &amountFields()
{
    static const QStringList fields{
        QStringLiteral("購入価格"),     QStringLiteral("償却額"),         QStringLiteral("期首償却累計"),
        QStringLiteral("期末償却累計"), QStringLiteral("期首簿価"),       QStringLiteral("期末簿価"),
        QStringLiteral("国補積立金"),   QStringLiteral("国補取崩額"),     QStringLiteral("国補期首取崩累計"),
        QStringLiteral("国補期末取崩累計"), QStringLiteral("国補期首簿価"), QStringLiteral("国補期末簿価"),
    };
    return fields;
}

void openQuery(engine::Query &query, const QString &dataDatabase, const ReportHeader &header,
               AssetListQuery::Order order)
{
    query.setDatabaseName(dataDatabase);
    query.setSql(AssetListQuery::sql(order));
    // PM1 is a fixed early date, so the range covers every asset acquired up to the header's
    // fiscal end date.
    query.setParam(QStringLiteral("PM1"), AssetListQuery::firstDate());
    query.setParam(QStringLiteral("PM2"), header.kimatuDate);
    query.open();
}

} // namespace

report::ReportTemplate AssetListReport::makeTemplate(const AssetListOptions &options)
{
    report::ReportTemplate t;
    switch (options.style) {
    case 0:
    // Styles 0 and 1 share one template and differ only by the flag set for style 1. Style 4, or
    // any other number, has no template and throws.
    case 1: t = templates::TPshisandaicyo2B3(options.style == 1); break;
    case 2: t = templates::TPshisandaicyo2B2(); break;
    case 3: t = templates::TPshisandaicyo2B1(); break;
    default: throw std::invalid_argument("asset list style without a template");
    }
    // Page breaks follow the department group, so every template here needs a group named
    // bumon_ID.
    t.group(QStringLiteral("bumon_ID"))->startNewPage = options.pageBreak;
    return t;
}

report::ReportTable AssetListReport::fetch(const QString &dataDatabase, const ReportHeader &header,
                                           AssetListQuery::Order order, const report::ReportProgress &progress)
{
    engine::Query query;
    openQuery(query, dataDatabase, header, order);
    std::vector<ReportFieldSpec> fields{
        {QStringLiteral("ID"), {}},           {QStringLiteral("品名"), {}},
        {QStringLiteral("購入日"), QStringLiteral("yy/mm/dd")},
        {QStringLiteral("数量"), {}},         {QStringLiteral("償却年数"), {}},
        {QStringLiteral("償却率"), QStringLiteral("0.##0")},
        {QStringLiteral("償却月数"), {}},     {QStringLiteral("bumon_ID"), {}},
        {QStringLiteral("Bumon"), {}},        {QStringLiteral("kamoku_ID"), {}},
        {QStringLiteral("kamokumei"), {}},    {QStringLiteral("bikou"), {}},
    };
    // The money columns are added with the #,# format after the fixed fields.
    for (const QString &name : amountFields())
        fields.push_back({name, Money});
    report::ReportTable table = ReadReportRows(query, fields, AssetListQuery::templateFields(), progress);
    header.applyTo(table);
    query.close();
    return table;
}

report::ReportDocument AssetListReport::layout(const QString &dataDatabase, const ReportHeader &header,
                                               const AssetListOptions &options, report::ReportFonts &fonts,
                                               const report::ReportProgress &progress)
{
    const report::ReportTemplate t = makeTemplate(options);
    // Progress is passed to the rendering only; fetch runs without it.
    const report::ReportTable table = fetch(dataDatabase, header, options.order);
    return report::ReportLayout::run(t, table, fonts, progress);
}

const std::vector<AssetListReport::WorkbookColumn> &AssetListReport::workbookColumns()
{
    // Built once on the first call from the field and title table below. An empty title falls back
    // to the field name: 品名 is titled 品名, while ID is titled 登録番号.
    static const std::vector<WorkbookColumn> columns = [] {
        const char *const list[][2] = {
            {"ID", "登録番号"}, {"品名", ""}, {"kamoku_ID", "科目コード"}, {"kamokumei", "科目名"},
            {"購入日", "取得年月日"}, {"bumon_ID", "部門コード"}, {"Bumon", "部門名"}, {"houhou_ID", "償却区分"},
            {"償却方法", ""}, {"償却年数", "耐用年数"}, {"償却率", ""}, {"償却月数", ""}, {"Syutokukin", "取得金額"},
            {"期首簿価", ""}, {"償却額", ""}, {"期末簿価", ""}, {"期末償却累計", ""}, {"kokukin", "国補積立金"},
            {"国補期首簿価", ""}, {"国補取崩額", "当期国補取崩額"}, {"国補期末簿価", ""}, {"国補期末取崩累計", ""},
            {"ID_1", ""}, {"ID_2", ""}, {"kin1", ""}, {"kin2", ""}, {"kin3", ""}, {"数量", ""},
            {"廃棄日", "廃棄年月日"}, {"購入価格", "取得価格"}, {"国補積立金", ""}, {"経過年数", ""}, {"残年数", ""},
            {"残率", ""}, {"国補残率", ""}, {"kisyuzan1", ""}, {"国補期首調整２３", ""}, {"国補期首調整後額", ""},
            {"当期増加額", ""}, {"当期減少額", ""}, {"当期増加額国", ""}, {"当期減少額国", ""}, {"期末取得原価", ""},
            {"期末取得原価国", ""}, {"kubun", ""}, {"kubunmei", ""}, {"kubun2", ""}, {"kubun2mei", ""},
            {"kubunmeiA", ""}, {"減価償却額", ""}, {"国庫補助金等取崩額", ""}, {"kyoten_ID", ""}, {"kyotenmei", ""},
        };
        std::vector<WorkbookColumn> result;
        for (const auto &entry : list) {
            const QString field = QString::fromUtf8(entry[0]);
            const QString title = QString::fromUtf8(entry[1]);
            result.push_back({field, title.isEmpty() ? field : title});
        }
        return result;
    }();
    return columns;
}

int AssetListReport::writeWorkbook(const QString &dataDatabase, const ReportHeader &header,
                                   AssetListQuery::Order order, const QString &workbookPath)
{
    engine::Query query;
    openQuery(query, dataDatabase, header, order);
    // The display formats are set on the query's own fields, so the columns that fall back to
    // displayText print money as #,#, dates as yy/mm/dd and the rate with its own pattern.
    for (const QString &name : amountFields())
        query.fieldByName(name).setDisplayFormat(Money);
    for (const char *name : {"kisyuzan1", "国補期首調整２３", "国補期首調整後額"})
        query.fieldByName(QString::fromUtf8(name)).setDisplayFormat(Money);
    query.fieldByName(QStringLiteral("購入日")).setDisplayFormat(QStringLiteral("yy/mm/dd"));
    query.fieldByName(QStringLiteral("償却率")).setDisplayFormat(QStringLiteral("0.###0"));

    std::vector<CalculatedField> calculated = AssetListQuery::templateFields();
    // Statement fields for the header's fiscal start and end are appended after the template
    // fields, so the workbook can show columns the templates do not compute.
    for (CalculatedField &field : StatementFields::make(header.kisyuDate, header.kimatuDate))
        calculated.push_back(std::move(field));

    QList<GridCsvColumn> columns;
    // Each workbook column is matched by name against the calculated fields, and if several share
    // a name the last one wins. A column with no match reads the query field of that name.
    for (const WorkbookColumn &column : workbookColumns()) {
        const CalculatedField *computed = nullptr;
        for (const CalculatedField &field : calculated)
            if (field.name == column.field)
                computed = &field;
        if (computed) {
            // The lambdas hold the query and the field by reference and the calculated field by
            // pointer into calculated. All three must outlive the export, which runs before this
            // function returns.
            columns << GridCsvColumn{column.title, 64, [computed, &query] { return computed->value(query).text; }};
        } else {
            const engine::Field &field = query.fieldByName(column.field);
            columns << GridCsvColumn{column.title, 64, [&field] { return field.displayText(); }};
        }
    }
    // The CSV sits in a temporary folder that is removed when work goes out of scope, after the
    // workbook has been written from it.
    QTemporaryDir work;
    const QString csv = QDir(work.path()).filePath(QStringLiteral("TMP$$$.CSV"));
    const GridCsvResult result = GridCsvExport::run(query, columns, true, csv, {},
                                                    {QStringLiteral("エクセル出力"), workbookPath});
    // A failure or a non-positive count throws with the export's detail, or with a fixed message
    // when the export gives none.
    if (result.failure != GridCsvResult::Failure::None || result.count <= 0)
        throw std::runtime_error(result.detail.isEmpty() ? "ＣＳＶ出力中にエラーが発生しました。"
                                                         : result.detail.toStdString());
    GridWorkbook::write(CsvFile::read(csv), static_cast<int>(columns.size()), result.count, ExportSettings(),
                        workbookPath);
    query.close();
    // The workbook is given result.count rows, while the value returned is one less: a count of 11
    // returns 10.
    return result.count - 1;
}

} // namespace qpn
