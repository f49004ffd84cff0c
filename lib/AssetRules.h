#pragma once

#include "lib/Currency.h"

#include <QDate>
#include <QString>

#include <optional>

namespace qpn {

// The values of an asset row that the rules read; a null column is empty.
struct AssetValues
{
    std::optional<int> ID;
    std::optional<Currency> 購入価格;
    std::optional<Currency> 国補積立金;
    std::optional<int> houhou_ID;
    std::optional<int> houhou2_ID;
    std::optional<double> 残率;
    std::optional<QDate> 購入日;
    std::optional<QDate> 廃棄日;
    std::optional<QDate> 一部除却日;
    std::optional<Currency> 一部除却額;
};

// The rule an asset broke: the column it is about and the message for the user.
struct AssetRuleFailure
{
    QString column;
    QString message;
    bool operator==(const AssetRuleFailure &) const = default;
};

// What an asset must keep to be stored and calculated, in one place for
// every way an asset comes in (the entry window's Register, the CSV import)
// and for the calculation, which refuses the values its year loop cannot end
// on. The rules are checked in a fixed order and the first one broken is
// reported.
class AssetRules
{
public:
    // A residual rate the straight-line amount can end on: 0 or more, below 1.
    static bool residualRateAllowed(double rate) { return rate >= 0 && rate < 1; }
    // A price, subsidy or disposed amount: 0 or more.
    static bool amountAllowed(Currency amount) { return amount >= Currency(); }

    static QString residualRateMessage();

    // The first rule the asset breaks, none when it keeps them all.
    static std::optional<AssetRuleFailure> check(const AssetValues &asset);
    // A text column holds no control character; a memo may hold line breaks.
    static std::optional<AssetRuleFailure> checkText(const QString &column, const QString &text, bool memo);
};

} // namespace qpn
