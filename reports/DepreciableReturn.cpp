/*
 * Builds the depreciable-asset return from the asset ledger. read() loads each asset once with its
 * account and municipality. list() picks the rows of the full, increase or decrease list for a
 * year and municipality, valuing them through MunicipalValuation. previous() and carriedForward()
 * give last year's acquisition totals, and summarise() folds everything into one summary per
 * municipality, with a line per asset kind. Lists and summaries are ordered by municipality code,
 * with the unset municipality last. csvHeader() and csvLine() write the rows as comma-separated
 * text.
 */
#include "reports/DepreciableReturn.h"

#include "depreciation/MunicipalValuation.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "export/CsvText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace qpn {

namespace {

ValuationInput valuationInput(const DepreciableAsset &asset)
{
    // Passes MunicipalValuation only the price, dates, life, partial disposal, rate and
    // taxability. Kind, municipality and reasons stay in the row.
    ValuationInput input;
    input.price = asset.price;
    input.purchaseDate = asset.purchase;
    input.life = asset.life;
    input.partialDisposalDate = asset.partialDate;
    input.partialDisposalAmount = asset.partialAmount;
    input.rateNumerator = asset.rateNumerator;
    input.rateDenominator = asset.rateDenominator;
    input.taxable = asset.taxable;
    return input;
}

bool inMunicipality(const DepreciableAsset &asset, const QString &municipality)
{
    // An empty municipality selects every asset, including the ones without a code.
    return municipality.isEmpty() || asset.municipalityCode == municipality;
}

// The window of the year's changes: from 2 January Y − 1 to 1 January Y.
bool inChangeWindow(DateTime date, int year)
{
    // A date of 0 means none and is never in the window. For 2025, a disposal on 2025-01-01
    // counts, and one on 2024-01-01 does not.
    return date != 0 && date > EncodeDate(year - 1, 1, 1) && date <= EncodeDate(year, 1, 1);
}

DepreciableRow baseRow(const DepreciableAsset &asset)
{
    DepreciableRow row;
    row.kind = asset.kind;
    row.id = asset.id;
    row.name = asset.name;
    row.quantity = asset.quantity;
    row.life = asset.life;
    row.rateNumerator = asset.rateNumerator;
    row.rateDenominator = asset.rateDenominator;
    row.municipalityCode = asset.municipalityCode;
    row.municipalityName = asset.municipalityName;
    // Only non-taxable assets get a remark: "非課税", followed by the ground when one is recorded.
    if (!asset.taxable)
        row.remark = asset.ground.isEmpty() ? QStringLiteral("非課税") : QStringLiteral("非課税 %1").arg(asset.ground);
    return row;
}

DepreciableRow valuedRow(const DepreciableAsset &asset, int year)
{
    DepreciableRow row = baseRow(asset);
    // Valued for the given year. The increase reason is copied for the increase list and the CSV.
    const Valuation v = MunicipalValuation::Value(valuationInput(asset), year);
    row.acquiredYear = v.acquiredYear;
    row.acquiredMonth = v.acquiredMonth;
    row.acquisitionYen = v.acquisitionYen;
    row.residualThousandths = v.residualThousandths;
    row.valueYen = v.valueYen;
    row.taxableYen = v.taxableYen;
    row.increaseReason = asset.increaseReason;
    return row;
}

QList<DepreciableRow> decreaseRows(const DepreciableAsset &asset, int year)
{
    QList<DepreciableRow> rows;
    // Only an asset declared on 1 January of last year can decrease, so one bought and disposed
    // within the window never appears.
    if (!DepreciableReturn::declared(asset, year - 1))
        return rows;
    DepreciableRow row = baseRow(asset);
    MunicipalValuation::CountedAcquisition(asset.purchase, row.acquiredYear, row.acquiredMonth);
    row.decreaseReason = asset.decreaseReason;
    // A whole disposal in the window wins over a partial one, so an asset gives at most one
    // decrease row.
    if (inChangeWindow(asset.disposal, year)) {
        // The whole asset as declared last year, any part disposed since included.
        row.acquisitionYen = MunicipalValuation::Value(valuationInput(asset), year - 1).acquisitionYen;
        row.decrease = DepreciableRow::Decrease::Whole;
        rows << row;
    } else if (inChangeWindow(asset.partialDate, year)) {
        // The partial amount goes from currency units to whole yen by integer division, dropping
        // any fraction.
        row.acquisitionYen = asset.partialAmount.units() / Currency::UnitsPerYen;
        row.decrease = DepreciableRow::Decrease::Part;
        rows << row;
    }
    return rows;
}

// Municipalities in code order, the assets without one last.
bool municipalityBefore(const QString &a, const QString &b)
{
    // When exactly one code is empty, the non-empty one comes first. Two empty codes compare
    // equal, which keeps this a strict ordering for sorting and for map keys.
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty();
    return a < b;
}

bool rowBefore(const DepreciableRow &a, const DepreciableRow &b)
{
    if (a.municipalityCode != b.municipalityCode)
        return municipalityBefore(a.municipalityCode, b.municipalityCode);
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.id != b.id)
        return a.id < b.id;
    // The decrease kind only breaks ties between rows of the same asset.
    return a.decrease < b.decrease;
}

} // namespace

QString DepreciableReturn::UnsetMunicipality()
{
    return QStringLiteral("市町村未設定");
}

QString DepreciableReturn::KindName(int kind)
{
    static const char *const names[] = {"", "構築物", "機械及び装置", "船舶", "航空機", "車両及び運搬具",
                                        "工具、器具及び備品"};
    // Index 0 is a placeholder so the kind indexes the table directly. A kind outside 1 to 6 gives
    // an empty text.
    return kind >= 1 && kind <= 6 ? QString::fromUtf8(names[kind]) : QString();
}

QString DepreciableReturn::IncreaseReasonName(int reason)
{
    static const char *const names[] = {"", "新品取得", "中古品取得", "移動による受入れ", "その他"};
    // As with kinds, entry 0 is a placeholder, and a reason outside 1 to 4 gives an empty text.
    return reason >= 1 && reason <= 4 ? QString::fromUtf8(names[reason]) : QString();
}

QString DepreciableReturn::DecreaseReasonName(int reason)
{
    static const char *const names[] = {"", "売却", "滅失", "移動", "その他"};
    return reason >= 1 && reason <= 4 ? QString::fromUtf8(names[reason]) : QString();
}

int DepreciableReturn::KindForAccountName(const QString &accountName)
{
    static const QHash<QString, int> defaults{
        {QStringLiteral("構築物"), 1},       {QStringLiteral("機械及び装置"), 2},
        {QStringLiteral("器具及び備品"), 6}, {QStringLiteral("教育機器備品"), 6},
        {QStringLiteral("その他機器備品"), 6},
    };
    // The account's name is trimmed before the lookup. A name not listed gives 0, which declared()
    // rejects, so the asset is left out.
    return defaults.value(accountName.trimmed(), 0);
}

QList<DepreciableAsset> DepreciableReturn::read(const QString &dataFolder)
{
    engine::Query query;
    query.setDatabaseName(dataFolder);
    query.setSql(QStringLiteral(
        "SELECT daicyoA.ID, 品名, 数量, 購入日, 廃棄日, 購入価格, 償却年数, houhou_ID, 一部除却日, 一部除却額,"
        " 償却資産種類, 非課税, 非課税根拠, 特例率分子, 特例率分母, 増加事由, 減少事由,"
        " kamokumei, 償却資産区分, BsityosonCD, Bsityosonmei, sityosonCD, sityosonmei"
        " FROM daicyoA"
        " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
        " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
        " LEFT JOIN kyoten ON Bumon.kyoten_ID = kyoten.kyotenID"
        " ORDER BY daicyoA.ID"));
    query.open();
    // Each field is looked up once, not once a row: 20 000 assets read 460 000 values.
    auto field = [&query](const char *name) -> const engine::Field & {
        return query.fieldByName(QString::fromUtf8(name));
    };
    // intOr gives the fallback for a null field.
    auto intOr = [](const engine::Field &f, int fallback) { return f.isNull() ? fallback : f.asInteger(); };
    const engine::Field &id = field("ID"), &name = field("品名"), &quantity = field("数量"),
                        &purchase = field("購入日"), &disposal = field("廃棄日"), &partialDate = field("一部除却日"),
                        &price = field("購入価格"), &partialAmount = field("一部除却額"), &life = field("償却年数"),
                        &method = field("houhou_ID"), &accountName = field("kamokumei"),
                        &accountKind = field("償却資産区分"), &ownKind = field("償却資産種類"),
                        &exempt = field("非課税"), &ground = field("非課税根拠"), &numerator = field("特例率分子"),
                        &denominator = field("特例率分母"), &increase = field("増加事由"),
                        &decrease = field("減少事由"), &departmentCode = field("BsityosonCD"),
                        &departmentName = field("Bsityosonmei"), &locationCode = field("sityosonCD"),
                        &locationName = field("sityosonmei");
    QList<DepreciableAsset> assets;
    assets.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next()) {
        DepreciableAsset a;
        a.id = id.asInteger();
        a.name = name.asString();
        a.quantity = quantity.asInteger();
        a.purchase = purchase.asDateTime();
        // A null disposal or partial date becomes 0, which the holding and window checks read as
        // no date.
        a.disposal = disposal.isNull() ? 0 : disposal.asDateTime();
        a.partialDate = partialDate.isNull() ? 0 : partialDate.asDateTime();
        a.price = price.asCurrency();
        a.partialAmount = partialAmount.asCurrency();
        // 償却年数 is read as a float and truncated to whole years.
        a.life = static_cast<int>(life.asFloat());
        // A null method becomes -1, which declared() never accepts.
        a.method = intOr(method, -1);
        // The asset's own kind wins over its account's 償却資産区分, which wins over the default for the
        // account's name.
        a.kind = intOr(ownKind, intOr(accountKind, KindForAccountName(accountName.asString())));
        // Only a non-null, true 非課税 makes the asset non-taxable.
        a.taxable = exempt.isNull() || !exempt.asBoolean();
        a.ground = ground.asString();
        a.rateNumerator = intOr(numerator, 1);
        a.rateDenominator = intOr(denominator, 1);
        // A zero or negative part resets both to 1/1; for example, 1/0 becomes 1/1, so the rate is
        // always two positive numbers.
        if (a.rateNumerator <= 0 || a.rateDenominator <= 0) {
            a.rateNumerator = 1;
            a.rateDenominator = 1;
        }
        // Null reasons default to 1 (新品取得) for an increase and 4 (その他) for a decrease.
        a.increaseReason = intOr(increase, 1);
        a.decreaseReason = intOr(decrease, 4);
        // The department's own municipality wins over its location's.
        const QString own = departmentCode.asString().trimmed();
        a.municipalityCode = own.isEmpty() ? locationCode.asString().trimmed() : own;
        // The name comes from the same side as the code, so a department's code is never paired
        // with a location's name.
        a.municipalityName = (own.isEmpty() ? locationName : departmentName).asString().trimmed();
        assets << a;
    }
    return assets;
}

QStringList DepreciableReturn::municipalityCodes(const QString &dataFolder)
{
    QSet<QString> codes;
    // Both tables feed one set, so a code used by a department and a location appears once. Empty
    // codes are skipped and the result is sorted.
    const QString statements[] = {QStringLiteral("SELECT BsityosonCD AS CD FROM Bumon"),
                                  QStringLiteral("SELECT sityosonCD AS CD FROM kyoten")};
    for (const QString &sql : statements) {
        engine::Query query;
        query.setDatabaseName(dataFolder);
        query.setSql(sql);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const QString code = query.fieldByName(QStringLiteral("CD")).asString().trimmed();
            if (!code.isEmpty())
                codes.insert(code);
        }
    }
    QStringList sorted(codes.cbegin(), codes.cend());
    sorted.sort();
    return sorted;
}

bool DepreciableReturn::heldOn(const DepreciableAsset &asset, int year)
{
    const DateTime day = EncodeDate(year, 1, 1);
    // A purchase on 1 January counts as held, but a disposal must fall after that day. For 2025,
    // an asset disposed on 2025-01-01 is not held; one disposed on 2025-01-02 is.
    return asset.purchase <= day && (asset.disposal == 0 || asset.disposal > day);
}

bool DepreciableReturn::declared(const DepreciableAsset &asset, int year)
{
    // Only kinds 1 to 6 with method 0 or 1 are declared, and only while held on 1 January of the
    // year.
    return asset.kind >= 1 && asset.kind <= 6 && (asset.method == 0 || asset.method == 1) && heldOn(asset, year);
}

QList<DepreciableRow> DepreciableReturn::list(const QList<DepreciableAsset> &assets, int year, DepreciableList which,
                                              const QString &municipality)
{
    QList<DepreciableRow> rows;
    for (const DepreciableAsset &asset : assets) {
        if (!inMunicipality(asset, municipality))
            continue;
        switch (which) {
        case DepreciableList::All:
            if (declared(asset, year))
                rows << valuedRow(asset, year);
            break;
        case DepreciableList::Increase:
            if (declared(asset, year)) {
                DepreciableRow row = valuedRow(asset, year);
                // An increase is a declared asset whose counted acquisition year is the one before
                // the return; in the 2025 return, that means assets acquired in 2024.
                if (row.acquiredYear == year - 1)
                    rows << row;
            }
            break;
        case DepreciableList::Decrease:
            // decreaseRows checks last year's declaration itself, so no declared() test is needed
            // here.
            rows << decreaseRows(asset, year);
            break;
        }
    }
    // Orders the rows by municipality, kind, ID and then decrease kind, whatever order the assets
    // came in.
    std::stable_sort(rows.begin(), rows.end(), rowBefore);
    return rows;
}

QList<DepreciableSummary> DepreciableReturn::summaries(const QList<DepreciableAsset> &assets, int year,
                                                       const QString &municipality)
{
    // Runs list() three times over the same assets, once per list, plus previous() for last year's
    // totals.
    return summarise(previous(assets, year, municipality), list(assets, year, DepreciableList::All, municipality),
                     list(assets, year, DepreciableList::Increase, municipality),
                     list(assets, year, DepreciableList::Decrease, municipality));
}

QList<DepreciablePrevious> DepreciableReturn::previous(const QList<DepreciableAsset> &assets, int year,
                                                       const QString &municipality)
{
    // Summed per municipality and kind, in the order the 総括表 prints them.
    auto before = [](const DepreciablePrevious &a, const DepreciablePrevious &b) {
        if (a.municipalityCode != b.municipalityCode)
            return municipalityBefore(a.municipalityCode, b.municipalityCode);
        return a.kind < b.kind;
    };
    // The comparator sees only code and kind. Assets of one municipality and kind therefore sum
    // into one entry, which keeps the name of the first asset met. The key's yen stays 0, and the
    // sum is the mapped value.
    std::map<DepreciablePrevious, std::int64_t, decltype(before)> sums(before);
    for (const DepreciableAsset &asset : assets) {
        if (inMunicipality(asset, municipality) && declared(asset, year - 1)) {
            // Valued as of last year, so the sum is last year's total acquisition price.
            const DepreciableRow row = valuedRow(asset, year - 1);
            sums[DepreciablePrevious{row.municipalityCode, row.municipalityName, row.kind, 0}] += row.acquisitionYen;
        }
    }
    QList<DepreciablePrevious> result;
    for (const auto &[key, yen] : sums)
        result << DepreciablePrevious{key.municipalityCode, key.municipalityName, key.kind, yen};
    return result;
}

QList<DepreciablePrevious> DepreciableReturn::carriedForward(const QList<DepreciableSummary> &lastYear)
{
    QList<DepreciablePrevious> result;
    for (const DepreciableSummary &s : lastYear) {
        // The name as last year's rows gave it; the unset group has none.
        const QString name = s.municipalityCode.isEmpty() ? QString() : s.municipalityName;
        for (int kind = 1; kind <= 6; ++kind)
            result << DepreciablePrevious{s.municipalityCode, name, kind, s.kinds[static_cast<size_t>(kind - 1)].total};
    }
    return result;
}

QList<DepreciableSummary> DepreciableReturn::summarise(const QList<DepreciablePrevious> &previous,
                                                       const QList<DepreciableRow> &all,
                                                       const QList<DepreciableRow> &increase,
                                                       const QList<DepreciableRow> &decrease)
{
    std::map<QString, DepreciableSummary, decltype(&municipalityBefore)> byCode(&municipalityBefore);
    auto summaryOf = [&byCode](const QString &code, const QString &name) -> DepreciableSummary & {
        // operator[] creates a summary the first time a code appears. The name is rewritten on
        // every call, so the last entry seen for a code decides it, and an empty code is always
        // named 市町村未設定.
        DepreciableSummary &s = byCode[code];
        s.municipalityCode = code;
        s.municipalityName = code.isEmpty() ? UnsetMunicipality() : name;
        return s;
    };
    auto lineOf = [&summaryOf](const DepreciableRow &row) -> DepreciableSummaryLine & {
        // row.kind − 1 indexes kinds, so every row needs a kind from 1 to 6. declared() ensures
        // this for the rows list() returns.
        return summaryOf(row.municipalityCode, row.municipalityName).kinds[static_cast<size_t>(row.kind - 1)];
    };
    // Previous totals go in first, then decreases, increases, and the full list's value and
    // taxable amounts. The order matters only for which name is kept.
    for (const DepreciablePrevious &p : previous)
        summaryOf(p.municipalityCode, p.municipalityName).kinds[static_cast<size_t>(p.kind - 1)].previous += p.yen;
    for (const DepreciableRow &row : decrease)
        lineOf(row).decrease += row.acquisitionYen;
    for (const DepreciableRow &row : increase)
        lineOf(row).increase += row.acquisitionYen;
    for (const DepreciableRow &row : all) {
        DepreciableSummaryLine &line = lineOf(row);
        line.value += row.valueYen;
        line.taxable += row.taxableYen;
    }
    QList<DepreciableSummary> result;
    for (auto &[code, summary] : byCode) {
        for (DepreciableSummaryLine &line : summary.kinds) {
            // Example: a previous total of 1,000,000, a decrease of 200,000 and an increase of
            // 300,000 give 1,100,000. Every kind's line also adds into the municipality's total
            // line.
            line.total = line.previous - line.decrease + line.increase;
            summary.total.previous += line.previous;
            summary.total.decrease += line.decrease;
            summary.total.increase += line.increase;
            summary.total.total += line.total;
            summary.total.value += line.value;
            summary.total.taxable += line.taxable;
        }
        // Set when the municipality's taxable total falls below ExemptionPoint.
        summary.belowExemption = summary.total.taxable < ExemptionPoint;
        result << summary;
    }
    return result;
}

QString DepreciableReturn::csvHeader()
{
    // Sixteen columns; csvLine writes sixteen items for either layout.
    return QStringLiteral("資産の種類,資産コード,資産の名称等,数量,取得年月,取得価額,耐用年数,減価残存率,価額,"
                          "課税標準の特例率,課税標準額,増加事由,減少の事由,全部一部,市町村コード,摘要");
}

QString DepreciableReturn::csvLine(const DepreciableRow &row, DepreciableList which)
{
    // Only the decrease list is unvalued; the full and increase lists share the valued layout.
    const bool valued = which != DepreciableList::Decrease;
    QStringList items;
    // The name and the remark go through QuoteItem, and the numbers are written as they are. The
    // acquisition is zero-padded: 2019 and 4 give "2019/04".
    items << QString::number(row.kind) << QString::number(row.id) << QuoteItem(row.name)
          << QString::number(row.quantity)
          << QStringLiteral("%1/%2").arg(row.acquiredYear, 4, 10, QLatin1Char('0')).arg(row.acquiredMonth, 2, 10, QLatin1Char('0'))
          << QString::number(row.acquisitionYen) << QString::number(row.life);
    if (valued) {
        // The residual rate is written from thousandths with three decimals: 123 gives "0.123" and
        // 1000 gives "1.000". A rate of n/n is written as "1", any other as numerator/denominator,
        // such as "1/3".
        items << QStringLiteral("%1.%2").arg(row.residualThousandths / 1000).arg(row.residualThousandths % 1000, 3, 10, QLatin1Char('0'))
              << QString::number(row.valueYen)
              << (row.rateNumerator == row.rateDenominator
                      ? QStringLiteral("1")
                      : QStringLiteral("%1/%2").arg(row.rateNumerator).arg(row.rateDenominator))
              << QString::number(row.taxableYen) << QString::number(row.increaseReason) << QString() << QString();
    } else {
        // Decrease rows leave the five value columns empty, the increase reason included, then
        // give the decrease reason and 全部 or 一部.
        items << QString() << QString() << QString() << QString() << QString()
              << QString::number(row.decreaseReason)
              << (row.decrease == DepreciableRow::Decrease::Whole ? QStringLiteral("全部") : QStringLiteral("一部"));
    }
    items << row.municipalityCode << QuoteItem(row.remark);
    return items.join(QLatin1Char(','));
}

} // namespace qpn
