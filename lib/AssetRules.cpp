/*
 * Checks an asset's values against the stored rules in a fixed order and reports the first one
 * broken, with its column and the user's message. An empty amount counts as zero and an empty
 * option index as 0, so a row with nothing in it fails only on its ID. A date order is checked
 * only when both dates are present. checkText looks at text columns separately, one character at a
 * time.
 */
#include "lib/AssetRules.h"

namespace qpn {

namespace {

QString wrongValue(const QString &caption)
{
    return QStringLiteral("【%1】が正しい値ではありませんので、確認してください。").arg(caption);
}

// Strictly before: a disposal on the purchase day passes.
bool before(const std::optional<QDate> &date, const std::optional<QDate> &purchased)
{
    return date && purchased && *date < *purchased;
}

} // namespace

QString AssetRules::residualRateMessage()
{
    return wrongValue(QStringLiteral("償却残存率"));
}

std::optional<AssetRuleFailure> AssetRules::check(const AssetValues &a)
{
    // Both the subsidy and the partial disposal are measured against this price, so with no price
    // a subsidy of 100 fails as exceeding it.
    const Currency price = a.購入価格.value_or(Currency());
    const Currency subsidy = a.国補積立金.value_or(Currency());
    if (!a.ID || *a.ID < 1)
        return AssetRuleFailure{QStringLiteral("ID"), QStringLiteral("登録番号は１以上の番号で入力してください。")};
    if (!amountAllowed(price))
        return AssetRuleFailure{QStringLiteral("購入価格"), wrongValue(QStringLiteral("購入価格"))};
    if (!amountAllowed(subsidy))
        return AssetRuleFailure{QStringLiteral("国補積立金"),
                                QStringLiteral("国庫補助金の額が正しくありませんので、確認してください。")};
    if (subsidy > price)
        return AssetRuleFailure{QStringLiteral("国補積立金"),
                                QStringLiteral("国庫補助金の額が購入価格を超えていますので、確認してください。")};
    // Only methods 0 to 3 and a first-year flag of 0 or 1 are kept; an empty one reads 0.
    if (const int method = a.houhou_ID.value_or(0); method < 0 || method > 3)
        return AssetRuleFailure{QStringLiteral("houhou_ID"), wrongValue(QStringLiteral("減価償却の方法"))};
    if (const int firstYear = a.houhou2_ID.value_or(0); firstYear != 0 && firstYear != 1)
        return AssetRuleFailure{QStringLiteral("houhou2_ID"), wrongValue(QStringLiteral("初年度償却"))};
    if (!residualRateAllowed(a.残率.value_or(0)))
        return AssetRuleFailure{QStringLiteral("残率"), residualRateMessage()};
    if (before(a.廃棄日, a.購入日))
        return AssetRuleFailure{QStringLiteral("廃棄日"),
                                QStringLiteral("廃棄日が購入日より前になっていますので、確認してください。")};
    if (before(a.一部除却日, a.購入日))
        return AssetRuleFailure{QStringLiteral("一部除却日"),
                                QStringLiteral("一部除却日が購入日より前になっていますので、確認してください。")};
    const Currency disposed = a.一部除却額.value_or(Currency());
    if (!amountAllowed(disposed))
        return AssetRuleFailure{QStringLiteral("一部除却額"), wrongValue(QStringLiteral("一部除却額"))};
    if (disposed > price)
        return AssetRuleFailure{QStringLiteral("一部除却額"),
                                QStringLiteral("一部除却額が購入価格を超えていますので、確認してください。")};
    return std::nullopt;
}

std::optional<AssetRuleFailure> AssetRules::checkText(const QString &column, const QString &text, bool memo)
{
    for (const QChar c : text) {
        // A memo lets CR and LF through; any other Other_Control character, tab included, refuses
        // the column.
        if (memo && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            continue;
        if (c.category() == QChar::Other_Control)
            return AssetRuleFailure{column, QStringLiteral("【%1】に使えない制御文字が含まれていますので、確認してください。")
                                                .arg(column)};
    }
    return std::nullopt;
}

} // namespace qpn
