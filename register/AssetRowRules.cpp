/*
 * Checks an asset row before it is saved or imported. Field values are read into AssetValues, with
 * null and absent fields left empty, and passed to the shared AssetRules. The special-rate pair is
 * checked next, then every text and memo field. The first failure found is returned. importCheck
 * wraps the same check as the CSV importer's row check, so each imported line meets the same rules
 * as Register.
 */
#include "register/AssetRowRules.h"

#include "engine/Dataset.h"
#include "engine/Field.h"
#include "engine/Table.h"

namespace qpn {

namespace {

// A field missing from the dataset and a null field both give nullptr, so the readers below treat
// them alike as empty.
const engine::Field *present(const engine::Dataset &assets, const char *name)
{
    const engine::Field *field = assets.findField(QString::fromUtf8(name));
    return field && !field->isNull() ? field : nullptr;
}

std::optional<int> integerOf(const engine::Dataset &assets, const char *name)
{
    const engine::Field *field = present(assets, name);
    return field ? std::optional<int>(field->asInteger()) : std::nullopt;
}

std::optional<Currency> moneyOf(const engine::Dataset &assets, const char *name)
{
    const engine::Field *field = present(assets, name);
    return field ? std::optional<Currency>(field->asCurrency()) : std::nullopt;
}

std::optional<QDate> dateOf(const engine::Dataset &assets, const char *name)
{
    const engine::Field *field = present(assets, name);
    return field ? std::optional<QDate>(ToQDate(field->asDateTime())) : std::nullopt;
}

// The special rate of the depreciable-asset return: both parts or neither,
// a fraction of at most 1 (a larger one would raise the taxable amount).
std::optional<AssetRuleFailure> checkSpecialRate(const engine::Dataset &assets)
{
    const std::optional<int> numerator = integerOf(assets, "特例率分子");
    const std::optional<int> denominator = integerOf(assets, "特例率分母");
    // Both parts empty passes. A rate of 1/3 passes; 0/3, 4/3, or only one part given fails.
    if (!numerator && !denominator)
        return std::nullopt;
    if (numerator && denominator && *numerator >= 1 && *numerator <= *denominator)
        return std::nullopt;
    return AssetRuleFailure{QStringLiteral("特例率分子"),
                            QStringLiteral("【課税標準の特例率】は分子と分母を1以上の整数で、分子が分母以下になるように"
                                           "入力してください。")};
}

} // namespace

AssetValues AssetRowRules::valuesOf(const engine::Dataset &assets)
{
    AssetValues values;
    values.ID = integerOf(assets, "ID");
    values.購入価格 = moneyOf(assets, "購入価格");
    values.国補積立金 = moneyOf(assets, "国補積立金");
    values.houhou_ID = integerOf(assets, "houhou_ID");
    values.houhou2_ID = integerOf(assets, "houhou2_ID");
    // 残率 stays unset when it is null or absent, like the other values.
    if (const engine::Field *rate = present(assets, "残率"))
        values.残率 = rate->asFloat();
    values.購入日 = dateOf(assets, "購入日");
    values.廃棄日 = dateOf(assets, "廃棄日");
    values.一部除却日 = dateOf(assets, "一部除却日");
    values.一部除却額 = moneyOf(assets, "一部除却額");
    return values;
}

std::optional<AssetRuleFailure> AssetRowRules::check(const engine::Dataset &assets)
{
    // The order decides which message shows: the general rules first, then the special rate, then
    // the text fields in field order.
    if (std::optional<AssetRuleFailure> failure = AssetRules::check(valuesOf(assets)))
        return failure;
    if (std::optional<AssetRuleFailure> failure = checkSpecialRate(assets))
        return failure;
    for (int i = 0; i < assets.fieldCount(); ++i) {
        const engine::Field &field = assets.field(i);
        const engine::FieldType type = field.dataType();
        // Only Char and Memo fields are text-checked, and the memo flag tells checkText which kind
        // it has.
        if (type != engine::FieldType::Char && type != engine::FieldType::Memo)
            continue;
        if (std::optional<AssetRuleFailure> failure =
                AssetRules::checkText(field.fieldName(), field.asString(), type == engine::FieldType::Memo))
            return failure;
    }
    return std::nullopt;
}

CsvImport::RowCheck AssetRowRules::importCheck()
{
    return [](const engine::Table &row) -> std::optional<CsvImport::RowFault> {
        // The failure's column and message become the CsvImport row fault; a row that passes gives
        // none.
        if (std::optional<AssetRuleFailure> failure = check(row))
            return CsvImport::RowFault{failure->column, failure->message};
        return std::nullopt;
    };
}

} // namespace qpn
