/*
 * Builds the printed depreciable-asset return and its CSV from the rows DepreciableReturnFiling
 * answers for a year, so a filed year prints its kept rows and any other year the register's. Each
 * print pairs a template, built in code from column tables, with a ReportTable whose column names
 * must match the template's field names; listTable feeds listTemplate and summaryTable feeds
 * summaryTemplate. The layout functions fetch the rows, warn of assets without a municipality,
 * apply the header and the year, then run the layout. Groups break where the municipality key
 * changes, so rows must come in already grouped by municipality and then by kind.
 */
#include "reports/DepreciableReturnReport.h"

#include "reports/DepreciableDeclarant.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "export/CsvFile.h"
#include "lib/DateFormat.h"
#include "platform/report/ReportFileRecorder.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/TemplateCells.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qpn {

using report::ReportColumn;
using report::ReportTable;
using report::ReportTemplate;
using report::ReportValue;

namespace {

// The key falls back to the display text itself, and the value carries no amount, so no sum cell
// adds it up.
ReportValue textValue(const QString &text, const QString &key = {})
{
    return ReportValue{text, key.isEmpty() ? text : key, Currency(), false};
}

ReportValue yenValue(std::int64_t yen)
{
    // Shows the yen with grouping commas whatever the system locale (1234567 prints "1,234,567"),
    // keeps the plain digits "1234567" as the key, and carries the amount so that SumCell footers
    // can total it.
    return ReportValue{QLocale(QLocale::English).toString(static_cast<qlonglong>(yen)), QString::number(yen), Currency::fromYen(yen),
                       true};
}

QString thousandths(int value)
{
    // Zero prints blank; otherwise the integer part and three zero-padded decimals, so 536 gives
    // "0.536", 1000 gives "1.000" and 5 gives "0.005".
    return value == 0 ? QString()
                      : QStringLiteral("%1.%2").arg(value / 1000).arg(value % 1000, 3, 10, QLatin1Char('0'));
}

QString municipalityText(const QString &code, const QString &name)
{
    // An asset without a code prints under the unset name; otherwise the name comes first with the
    // code in full-width brackets.
    return code.isEmpty() ? DepreciableReturn::UnsetMunicipality() : QStringLiteral("%1（%2）").arg(name, code);
}

// 取得年月 as the lists print it: "2024/03", or "令和06/03" when dates show in
// era style. The era is that of the month's last day, so a month an era
// began in (January 1989) reads in the new era.
QString acquiredText(int year, int month, bool era)
{
    // Without era style, or with a year or month the date functions cannot take, the plain
    // "year/zero-padded month" form is printed, so 2024 and 3 give "2024/03".
    if (!era || year <= 0 || month < 1 || month > 12)
        return QStringLiteral("%1/%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    return FormatDateTime(QStringLiteral("ggee/mm"), EncodeDate(year, month, DaysInMonth(year, month)));
}

// Groups sort by municipality in the rows' own order; the key only has to change.
QString municipalityKey(const QString &code)
{
    // "~" stands for the missing code so that unset rows form a group of their own, apart from
    // every coded municipality.
    return code.isEmpty() ? QStringLiteral("~") : code;
}

using templates::AmountCell;
using templates::Caption;
using templates::FieldCell;
using templates::SumCell;
using templates::Unframed;
using templates::VariableCell;

// One column of a 種類別明細書: its caption, the ReportTable field it reads, its width, and whether it
// is a yen amount (an AmountCell with footer sums) or text aligned by `align`.
struct ListColumn
{
    const char *caption;
    const char *field;
    double width;
    bool amount = false;
    report::HAlign align = report::HAlign::Left;
};

std::vector<ListColumn> listColumns(DepreciableList list)
{
    using report::HAlign;
    // The eight columns shared by both forms are 128 wide (10+30+16+46+10+16 before 取得価額);
    // listTemplate's 小計 and 合計 captions rely on that width.
    std::vector<ListColumn> columns{
        {"行番号", "行番号", 10, false, HAlign::Right},  {"資産の種類", "資産の種類", 30},
        {"資産コード", "資産コード", 16, false, HAlign::Right}, {"資産の名称等", "資産の名称等", 46},
        {"数量", "数量", 10, false, HAlign::Right},       {"取得年月", "取得年月", 16, false, HAlign::Center},
        {"取得価額", "取得価額", 24, true},                 {"耐用年数", "耐用年数", 12, false, HAlign::Right},
    };
    // Both tails bring the total width to 277 (128+24+12 plus 20+16+77, or plus
    // 14+22+12+22+20+23), so both lists fill the same landscape page.
    if (list == DepreciableList::Decrease) {
        columns.push_back({"減少の事由", "減少の事由", 20, false, HAlign::Center});
        // The caption has a middle dot that the field name leaves out; listTable names its column
        // after the field.
        columns.push_back({"全部・一部", "全部一部", 16, false, HAlign::Center});
        columns.push_back({"摘要", "摘要", 77});
    } else {
        columns.push_back({"減価残存率", "減価残存率", 14, false, HAlign::Right});
        columns.push_back({"価額", "価額", 22, true});
        columns.push_back({"特例率", "特例率", 12, false, HAlign::Center});
        columns.push_back({"課税標準額", "課税標準額", 22, true});
        columns.push_back({"増加事由", "増加事由", 20, false, HAlign::Center});
        columns.push_back({"摘要", "摘要", 23});
    }
    return columns;
}

report::ReportBand titleBand(const QString &title, double width)
{
    // A 22-high band: the title on top, the declarant's name on the left and the 年度 text on the
    // right at 10, then the municipality field at 16.
    report::ReportBand band(QStringLiteral("PageTitle"), 22);
    report::ReportCell heading = Unframed(Caption(0, 0, width, 8, title, 15.75));
    band.cells.push_back(heading);
    band.cells.push_back(Unframed(VariableCell(0, 10, width / 2, 5, QStringLiteral("meisyou"), 9, report::HAlign::Left)));
    band.cells.push_back(Unframed(VariableCell(width / 2, 10, width / 2, 5, QStringLiteral("年度"), 9, report::HAlign::Right)));
    band.cells.push_back(Unframed(FieldCell(0, 16, width, 5, QStringLiteral("市町村"), 10)));
    return band;
}

// The declarant's particulars in two columns, then the form's other items as
// empty boxes to fill in by hand, then the exemption note.
report::ReportBand declarantBand(double width)
{
    // Caption and variable name pairs, laid out left, right, left, right, so they fill five rows
    // of two.
    const char *const particulars[][2] = {
        {"郵便番号", "yuubin"},   {"事業種目", "事業種目"},   {"住所", "jyuusyo"},
        {"事業開始年月", "事業開始年月"}, {"氏名（名称）", "meisyou"}, {"担当者", "担当者"},
        {"代表者", "代表者"},      {"担当者の電話", "担当者電話"}, {"法人番号", "法人番号"},
        {"電話", "denwa"},
    };
    const char *const byHand[] = {
        "短縮耐用年数の承認", "増加償却の届出", "非課税該当資産", "課税標準の特例", "特別償却又は圧縮記帳",
        "税務会計上の償却方法", "青色申告", "資産の所在地", "借用資産", "事業所用家屋の所有区分", "備考",
    };
    const double half = width / 2;
    const double caption = 30;
    const double line = 7;
    report::ReportBand band(QStringLiteral("Declarant"), 0);
    double y = 4;
    int i = 0;
    // The y step is zero after a left item and one line after a right item, so each pair shares a
    // row: the ten particulars run from y 4 to y 39.
    for (const auto &item : particulars) {
        const double x = (i % 2) * half;
        band.cells.push_back(Caption(x, y, caption, line, QString::fromUtf8(item[0]), 8));
        band.cells.push_back(VariableCell(x + caption, y, half - caption, line, QString::fromUtf8(item[1]), 9,
                                          report::HAlign::Left));
        y += (i++ % 2) * line;
    }
    y += 3;
    i = 0;
    for (const char *item : byHand) {
        const double x = (i % 2) * half;
        // The captions here are 10 wider than in the particulars, and the box beside them shrinks
        // by the same 10 so each half stays `half` wide.
        band.cells.push_back(Caption(x, y, caption + 10, line, QString::fromUtf8(item), 8));
        band.cells.push_back(Caption(x + caption + 10, y, half - caption - 10, line, QString(), 8));
        y += (i++ % 2) * line;
    }
    // After 11 items the last one sits alone on the left, so its row still has to be closed: y
    // goes from 42 through five full rows to 77, then 7 more for that row and 3 of gap give 87;
    // the note goes at 87 and the band ends at 93.
    y += (i % 2) * line + 3;
    band.cells.push_back(Unframed(FieldCell(0, y, width, 6, QStringLiteral("免税点"), 9)));
    band.height = y + 6;
    return band;
}

} // namespace

// Any value other than Increase or Decrease, All included, falls through to the all-assets title.
QString DepreciableReturnReport::listTitle(DepreciableList list)
{
    switch (list) {
    case DepreciableList::Increase: return QStringLiteral("種類別明細書（増加資産用）");
    case DepreciableList::Decrease: return QStringLiteral("種類別明細書（減少資産用）");
    case DepreciableList::All: break;
    }
    return QStringLiteral("種類別明細書（全資産用）");
}

ReportTemplate DepreciableReturnReport::listTemplate(DepreciableList list)
{
    ReportTemplate t;
    t.name = QStringLiteral("DepreciableAssets");
    t.title = listTitle(list);
    t.page.landscape = true;
    // The width is taken after the page is set to landscape, so the title band spans the landscape
    // page.
    const double width = t.page.printableWidth();
    t.pageHeader.push_back(titleBand(t.title, width));

    const std::vector<ListColumn> columns = listColumns(list);
    report::ReportBand captions(QStringLiteral("Captions"), 8);
    report::ReportBand row(QStringLiteral("Row"), 6);
    report::ReportBand kindFooter(QStringLiteral("KindFooter"), 6);
    report::ReportBand municipalityFooter(QStringLiteral("MunicipalityFooter"), 6);
    double x = 0;
    for (const ListColumn &c : columns) {
        const QString field = QString::fromUtf8(c.field);
        captions.cells.push_back(Caption(x, 0, c.width, 8, QString::fromUtf8(c.caption), 8));
        // Amount columns also get a SumCell in both footers, so each kind gets a 小計 and each
        // municipality a 合計 of the same columns.
        row.cells.push_back(c.amount ? AmountCell(x, 0, c.width, 6, field, 8) : FieldCell(x, 0, c.width, 6, field, 8, c.align));
        if (c.amount) {
            kindFooter.cells.push_back(SumCell(x, 0, c.width, 6, field, 8));
            municipalityFooter.cells.push_back(SumCell(x, 0, c.width, 6, field, 8));
        }
        x += c.width;
    }
    // The caption spans the columns before 取得価額.
    const double captionWidth = 128;
    // The footers' captions overlay the first 128 width, where no SumCell sits, since sums start
    // at 取得価額.
    kindFooter.cells.push_back(Caption(0, 0, captionWidth, 6, QStringLiteral("小計"), 8));
    municipalityFooter.cells.push_back(Caption(0, 0, captionWidth, 6, QStringLiteral("合計"), 8));
    t.pageHeader.push_back(captions);
    t.masterData.push_back(row);

    report::ReportGroup municipality;
    municipality.field = QStringLiteral("市町村キー");
    municipality.header = report::ReportBand(QStringLiteral("MunicipalityHeader"), 0);
    municipality.footer = municipalityFooter;
    // Municipality is the outer group and opens a new page, kind the inner one; the header bands
    // are 0 high, so only the footers print.
    municipality.startNewPage = true;
    report::ReportGroup kind;
    kind.field = QStringLiteral("種類キー");
    kind.header = report::ReportBand(QStringLiteral("KindHeader"), 0);
    kind.footer = kindFooter;
    t.groups = {municipality, kind};
    t.pageFooter.push_back(templates::PageNumberFooter(width));
    return t;
}

ReportTable DepreciableReturnReport::listTable(const QList<DepreciableRow> &rows, DepreciableList list, bool era)
{
    std::vector<ReportColumn> columns;
    // Three grouping columns come before the printed ones: the page-breaking key, the text for the
    // title band's 市町村 field, and the kind number used as the kind group's key.
    for (const char *name : {"市町村キー", "市町村", "種類キー"})
        columns.push_back({QString::fromUtf8(name), {}});
    for (const ListColumn &c : listColumns(list))
        columns.push_back({QString::fromUtf8(c.field), {}});
    ReportTable table(columns);
    int line = 0;
    // The marker starts as "-", unlike "~" or a code of digits, so the first row opens a group and
    // line numbers restart at 1 for each municipality, not for each kind.
    QString municipality = QStringLiteral("-");
    for (const DepreciableRow &r : rows) {
        const QString key = municipalityKey(r.municipalityCode);
        if (key != municipality) {
            municipality = key;
            line = 0;
        }
        // The values must follow the table's columns one for one: the three keys, then listColumns
        // in order; a column added there needs its value added here in the same place.
        std::vector<ReportValue> values{
            textValue(key), textValue(municipalityText(r.municipalityCode, r.municipalityName)),
            textValue(QString::number(r.kind)), textValue(QString::number(++line)),
            textValue(DepreciableReturn::KindName(r.kind)), textValue(QString::number(r.id)), textValue(r.name),
            textValue(QString::number(r.quantity)),
            textValue(acquiredText(r.acquiredYear, r.acquiredMonth, era)),
            yenValue(r.acquisitionYen), textValue(QString::number(r.life)),
        };
        if (list == DepreciableList::Decrease) {
            values.push_back(textValue(DepreciableReturn::DecreaseReasonName(r.decreaseReason)));
            values.push_back(textValue(r.decrease == DepreciableRow::Decrease::Whole ? QStringLiteral("全部")
                                                                                      : QStringLiteral("一部")));
            values.push_back(textValue(r.remark));
        } else {
            values.push_back(textValue(thousandths(r.residualThousandths)));
            values.push_back(yenValue(r.valueYen));
            // A rate whose numerator equals its denominator is no special rate and prints blank;
            // otherwise it prints as a fraction such as "1/3".
            values.push_back(textValue(r.rateNumerator == r.rateDenominator
                                           ? QString()
                                           : QStringLiteral("%1/%2").arg(r.rateNumerator).arg(r.rateDenominator)));
            values.push_back(yenValue(r.taxableYen));
            values.push_back(textValue(DepreciableReturn::IncreaseReasonName(r.increaseReason)));
            values.push_back(textValue(r.remark));
        }
        table.appendRow(std::move(values));
    }
    return table;
}

ReportTemplate DepreciableReturnReport::summaryTemplate()
{
    ReportTemplate t;
    t.name = QStringLiteral("DepreciableSummary");
    t.title = QStringLiteral("償却資産申告書（総括表）");
    // The page keeps the template's default orientation, unlike the lists; the eight columns below
    // total 190 wide.
    const double width = t.page.printableWidth();
    t.pageHeader.push_back(titleBand(t.title, width));

    struct Column { const char *caption; const char *field; double width; bool amount; };
    const Column columns[] = {
        {"資産の種類", "資産の種類", 34, false},  {"前年前に取得したもの（イ）", "イ", 24, true},
        {"前年中に減少したもの（ロ）", "ロ", 24, true}, {"前年中に取得したもの（ハ）", "ハ", 24, true},
        {"計（（イ）−（ロ）＋（ハ））（ニ）", "ニ", 24, true}, {"評価額", "評価額", 22, true},
        {"決定価格", "決定価格", 16, false},      {"課税標準額", "課税標準額", 22, true},
    };
    report::ReportBand captions(QStringLiteral("Captions"), 12);
    report::ReportBand row(QStringLiteral("Row"), 8);
    double x = 0;
    for (const Column &c : columns) {
        const QString field = QString::fromUtf8(c.field);
        captions.cells.push_back(Caption(x, 0, c.width, 12, QString::fromUtf8(c.caption), 7.5));
        if (c.amount) {
            report::ReportCell cell = AmountCell(x, 0, c.width, 8, field, 9);
            // Each amount column gets its own sumFormat, set here on the cell after AmountCell
            // builds it.
            cell.sumFormat = QStringLiteral("%2.0n");
            row.cells.push_back(cell);
        } else {
            row.cells.push_back(FieldCell(x, 0, c.width, 8, field, 9));
        }
        x += c.width;
    }
    t.pageHeader.push_back(captions);
    t.masterData.push_back(row);

    // The declarant and the exemption note close each municipality's page.
    report::ReportBand declarant = declarantBand(width);
    // One page run per municipality, closed by the declarant band in place of a sum footer.
    report::ReportGroup municipality;
    municipality.field = QStringLiteral("市町村キー");
    municipality.header = report::ReportBand(QStringLiteral("MunicipalityHeader"), 0);
    municipality.footer = declarant;
    municipality.startNewPage = true;
    t.groups = {municipality};
    t.pageFooter.push_back(templates::PageNumberFooter(width));
    return t;
}

ReportTable DepreciableReturnReport::summaryTable(const QList<DepreciableSummary> &summaries)
{
    std::vector<ReportColumn> columns;
    for (const char *name : {"市町村キー", "市町村", "資産の種類", "イ", "ロ", "ハ", "ニ", "評価額", "決定価格", "課税標準額",
                             "免税点"})
        columns.push_back({QString::fromUtf8(name), {}});
    ReportTable table(columns);
    for (const DepreciableSummary &s : summaries) {
        // The exemption note goes on every row of the municipality, so the declarant footer's 免税点
        // field can show it whichever row it reads.
        const QString note = s.belowExemption
                                 ? QStringLiteral("課税標準額の合計額が免税点（150万円）未満です。")
                                 : QString();
        auto add = [&](const QString &kindName, const DepreciableSummaryLine &line) {
            table.appendRow({textValue(municipalityKey(s.municipalityCode)),
                             textValue(municipalityText(s.municipalityCode, s.municipalityName)), textValue(kindName),
                             yenValue(line.previous), yenValue(line.decrease), yenValue(line.increase),
                             yenValue(line.total), yenValue(line.value), textValue(QString()), yenValue(line.taxable),
                             textValue(note)});
        };
        // Seven rows per municipality: kinds 1 to 6 from s.kinds, indexed from zero, then the
        // total line; 決定価格 is always left blank.
        for (int kind = 1; kind <= 6; ++kind)
            add(DepreciableReturn::KindName(kind), s.kinds[static_cast<size_t>(kind - 1)]);
        add(QStringLiteral("合計"), s.total);
    }
    return table;
}

QString DepreciableReturnReport::unsetWarning(const QList<DepreciableRow> &rows)
{
    int unset = 0;
    for (const DepreciableRow &row : rows)
        if (row.municipalityCode.isEmpty())
            ++unset;
    // The count and the unset name are filled in, so three assets without a code give a message
    // naming 3 and the name they print under.
    return unset == 0 ? QString()
                      : QStringLiteral("市町村が設定されていない部門・拠点の資産が %1 件あります（%2 として最後に出力します）。")
                            .arg(unset)
                            .arg(DepreciableReturn::UnsetMunicipality());
}

namespace {

void warnUnset(const DepreciableReturnOptions &options, const QList<DepreciableRow> &rows)
{
    const QString warning = DepreciableReturnReport::unsetWarning(rows);
    // Nothing is reported when every row has a municipality or no callback is set.
    if (!warning.isEmpty() && options.warn)
        options.warn(warning);
}

void applyYear(ReportTable &table, const ReportHeader &header, int year)
{
    header.applyTo(table);
    // Set after the header's own variables; 2025 gives "2025年度（賦課期日 2025年1月1日）".
    table.setVariable(QStringLiteral("年度"), QStringLiteral("%1年度（賦課期日 %1年1月1日）").arg(year));
}

} // namespace

report::ReportDocument DepreciableReturnReport::layoutList(const QString &dataFolder, const ReportHeader &header,
                                                           const DepreciableReturnOptions &options,
                                                           report::ReportFonts &fonts,
                                                           const report::ReportProgress &progress)
{
    // The filing answers the filed rows when the year is filed, else computed ones, narrowed to
    // options.municipality when one is given.
    const QList<DepreciableRow> rows =
        DepreciableReturnFiling(dataFolder).list(options.year, options.list, options.municipality);
    warnUnset(options, rows);
    // Era style for 取得年月 only when eraDisplay is exactly 1.
    ReportTable table = listTable(rows, options.list, header.eraDisplay == 1);
    applyYear(table, header, options.year);
    ReportTemplate t = listTemplate(options.list);
    // A page setup from the preview replaces the template's, orientation included.
    if (options.page)
        t.page = *options.page;
    return report::ReportLayout::run(t, table, fonts, progress);
}

report::ReportDocument DepreciableReturnReport::layoutSummary(const QString &dataFolder, const ReportHeader &header,
                                                              const DepreciableReturnOptions &options,
                                                              report::ReportFonts &fonts,
                                                              const report::ReportProgress &progress)
{
    const DepreciableReturnYear year =
        DepreciableReturnFiling(dataFolder).year(options.year).only(options.municipality);
    warnUnset(options, year.all);
    ReportTable table = summaryTable(year.summaries());
    applyYear(table, header, options.year);
    // The declarant is read from the folder that holds the data folder: cleanPath drops a trailing
    // slash, so "/x/data/" gives "/x". Here any nonzero eraDisplay selects era style.
    DepreciableDeclarant::read(QFileInfo(QDir::cleanPath(dataFolder)).path()).applyTo(table, header.eraDisplay != 0);
    ReportTemplate t = summaryTemplate();
    if (options.page)
        t.page = *options.page;
    return report::ReportLayout::run(t, table, fonts, progress);
}

int DepreciableReturnReport::writeCsv(const QString &dataFolder, const DepreciableReturnOptions &options,
                                      const QString &path)
{
    const QList<DepreciableRow> rows =
        DepreciableReturnFiling(dataFolder).list(options.year, options.list, options.municipality);
    warnUnset(options, rows);
    QStringList lines{DepreciableReturn::csvHeader()};
    for (const DepreciableRow &row : rows)
        lines << DepreciableReturn::csvLine(row, options.list);
    for (int i = 0; i < lines.size(); ++i)
        CsvFile::checkEncodable(lines.at(i), i + 1, QString());
    // On the record once created and before it is written, from the form as from qpn.
    CsvFile::write(path, lines, [&] { report::RecordReportFile(QStringLiteral("ＣＳＶ出力"), path); });
    // Answers the number of asset rows, without the header line.
    return static_cast<int>(rows.size());
}

} // namespace qpn
