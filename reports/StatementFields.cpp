/*
 * Builds the calculated fields that the statements add to each list-query row, as lambdas that
 * read the row's stored fields by name when the row is fetched. Increases and decreases come out
 * in the currency format only when their date falls within the fiscal year, and are blank
 * otherwise. Depreciation amounts use the general number form and read 0 for assets disposed
 * within the year. The classification columns map the row's kubun to its headings and totals. The
 * fiscal bounds are captured by value, so the fields stay tied to the dates passed to make.
 */
#include "reports/StatementFields.h"

#include "engine/Dataset.h"
#include "engine/Field.h"
#include "lib/DisplayFormat.h"

#include <optional>

namespace qpn {

namespace {

// An amount in the currency format, or nothing.
report::ReportValue currency(std::optional<Currency> amount)
{
    // An absent amount becomes a default value: no text, no key, not a number.
    if (!amount)
        return {};
    return {CurrencyText(*amount), PlainText(*amount), *amount, true};
}

// An amount in the general number form, as a floating-point field shows it.
report::ReportValue general(Currency amount)
{
    // Only the printed text goes through double, as a floating-point field would show it; the key
    // and the amount keep the exact currency value.
    return {PlainText(static_cast<double>(amount.toLongDouble())), PlainText(amount), amount, true};
}

} // namespace

StatementFields::Classification StatementFields::classification(int kubun)
{
    // Kinds 2 and 3 share group 2 and its total, so tangible and intangible other fixed assets add
    // up together. Any other kind, 0 included, gives an empty classification with group 0.
    switch (kubun) {
    case 1: return {QStringLiteral("基本財産(有形固定資産)"), QStringLiteral("基本財産合計"), 1, QStringLiteral("基本財産合計")};
    case 2:
        return {QStringLiteral("その他の固定資産(有形固定資産)"), QStringLiteral("その他の固定資産(有形固定資産)計"), 2,
                QStringLiteral("その他の固定資産計")};
    case 3:
        return {QStringLiteral("その他の固定資産(無形固定資産)"), QStringLiteral("その他の固定資産(無形固定資産)計"), 2,
                QStringLiteral("その他の固定資産計")};
    default: return {};
    }
}

std::vector<CalculatedField> StatementFields::make(DateTime fiscalStart, DateTime fiscalEnd)
{
    const auto amount = [](const engine::Dataset &row, const char *name) {
        return row.fieldByName(QString::fromUtf8(name)).asCurrency();
    };
    // Both ends are inclusive and a null date is never within the year, so an asset with no 廃棄日
    // counts as not disposed.
    const auto within = [fiscalStart, fiscalEnd](const engine::Dataset &row, const char *name) {
        const engine::Field &date = row.fieldByName(QString::fromUtf8(name));
        return !date.isNull() && date.asDateTime() >= fiscalStart && date.asDateTime() <= fiscalEnd;
    };
    const auto whenWithin = [amount, within](const char *date, const char *field) {
        return [amount, within, date, field](const engine::Dataset &row) {
            return currency(within(row, date) ? std::optional(amount(row, field)) : std::nullopt);
        };
    };
    const auto unlessDisposed = [amount, within](const char *field) {
        return [amount, within, field](const engine::Dataset &row) {
            // An asset disposed within the year prints 0 rather than blank, because general always
            // yields a number.
            return general(within(row, "廃棄日") ? Currency() : amount(row, field));
        };
    };
    const auto kubun = [](const engine::Dataset &row) {
        // findField lets a query without kubun through; a missing or null kubun reads as 0, which
        // means no classification.
        const engine::Field *field = row.findField(QStringLiteral("kubun"));
        return classification(field && !field->isNull() ? field->asInteger() : 0);
    };
    return {
        {QStringLiteral("当期増加額"), whenWithin("購入日", "購入価格")},
        {QStringLiteral("当期減少額"), whenWithin("廃棄日", "期首簿価")},
        {QStringLiteral("当期増加額国"), whenWithin("購入日", "国補積立金")},
        {QStringLiteral("当期減少額国"), whenWithin("廃棄日", "国補期首簿価")},
        {QStringLiteral("期末取得原価"),
         [amount](const engine::Dataset &row) { return currency(amount(row, "期末簿価") + amount(row, "期末償却累計")); }},
        {QStringLiteral("期末取得原価国"),
         [amount](const engine::Dataset &row) {
             // Closing cost is rebuilt from the closing book value plus the closing accumulated
             // amount: for example, 600,000 and 400,000 print 1,000,000. The subsidy version adds
             // the subsidy's closing balance and its accumulated reversal in the same way.
             return currency(amount(row, "国補期末簿価") + amount(row, "国補期末取崩累計"));
         }},
        {QStringLiteral("kubunmei"), [kubun](const engine::Dataset &row) { return TextValue(kubun(row).total); }},
        {QStringLiteral("kubun2"),
         [kubun](const engine::Dataset &row) {
             const int group = kubun(row).group;
             // Group 0 stays an empty value; 1 or 2 prints as its digit and also carries that
             // number as an amount.
             return group == 0 ? report::ReportValue{} : report::ReportValue{QString::number(group), QString::number(group), Currency::fromYen(group), true};
         }},
        {QStringLiteral("kubun2mei"), [kubun](const engine::Dataset &row) { return TextValue(kubun(row).groupTotal); }},
        {QStringLiteral("kubunmeiA"), [kubun](const engine::Dataset &row) { return TextValue(kubun(row).heading); }},
        {QStringLiteral("減価償却額"), unlessDisposed("償却額")},
        {QStringLiteral("国庫補助金等取崩額"), unlessDisposed("国補取崩額")},
    };
}

} // namespace qpn
