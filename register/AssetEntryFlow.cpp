/*
 * Computes where focus goes on the entry page: target() sends Up to backward() and Enter or Down
 * to forward(), each a fixed table from one control to the next. Only a few steps depend on the
 * page state: the depreciation method after the life, the residual text and the memorandum panel
 * after the residual rate, and the shown panels before the first master code. An empty result
 * leaves the focus where it is.
 */
#include "register/AssetEntryFlow.h"

namespace qpn
{
namespace
{

// The values of EntryFlowState::method that the flow tells apart; methods 2 and 3 keep the focus
// on the life field.
constexpr int StraightLine = 0;
constexpr int DecliningBalance = 1;

using F = EntryField;

std::optional<F> forward(F from, EntryKey key, const EntryFlowState &state)
{
    switch (from) {
    case F::Id:
        return F::Name;
    case F::Name:
        return F::Purchased;
    case F::Purchased:
        return F::Price;
    case F::Price:
    case F::PartialAmount:
    case F::PartialSubsidy:
        return F::Subsidy;
    case F::Subsidy:
        return F::BumonCode;
    case F::BumonCode:
    case F::SubId:
        return F::KamokuCode;
    case F::KamokuCode:
    case F::SupplierCode:
        return F::Life;
    case F::Life:
        // A straight-line asset goes on to its residual rate, a declining-balance asset wraps
        // round to the number, and any other method stops here.
        if (state.method == StraightLine)
            return F::Residual;
        if (state.method == DecliningBalance)
            return F::Id;
        return std::nullopt;
    case F::Residual:
        // Down moves on only when the residual text is exactly "0", so "0.0" keeps the focus;
        // Enter goes to the memorandum value when its panel is shown, else back to the name.
        if (key == EntryKey::Down)
            return state.residualText == QStringLiteral("0") ? std::optional(F::Memorandum)
                                                             : std::nullopt;
        return state.memorandumShown ? F::Memorandum : F::Name;
    case F::Memorandum:
        return F::Name;
    case F::Master1Code:
        return F::Master2Code;
    case F::Master2Code:
        return F::Master3Code;
    case F::Master3Code:
        return F::SubId;
    case F::Quantity:
        // Down over the quantity or a list gives no target, so the focus stays.
        return key == EntryKey::Enter ? std::optional(F::Purchased) : std::nullopt;
    case F::BumonList:
        return key == EntryKey::Enter ? std::optional(F::KamokuCode) : std::nullopt;
    case F::KamokuList:
    case F::SupplierList:
        return key == EntryKey::Enter ? std::optional(F::SupplierCode) : std::nullopt;
    case F::Master1List:
        return key == EntryKey::Enter ? std::optional(F::Master2Code) : std::nullopt;
    case F::Master2List:
        return key == EntryKey::Enter ? std::optional(F::Master3Code) : std::nullopt;
    case F::Master3List:
        return key == EntryKey::Enter ? std::optional(F::SubId) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<F> backward(F from, const EntryFlowState &state)
{
    switch (from) {
    case F::Purchased:
        return F::Name;
    case F::Price:
    case F::PartialAmount:
    case F::PartialSubsidy:
        return F::Purchased;
    case F::Subsidy:
        return F::Price;
    case F::BumonCode:
    case F::SubId:
        return F::Subsidy;
    case F::KamokuCode:
        return F::BumonCode;
    case F::SupplierCode:
        return F::KamokuCode;
    case F::Life:
        return F::SupplierCode;
    case F::Residual:
        return F::Life;
    case F::Memorandum:
        return F::Residual;
    case F::Master1Code:
        // Aimed at the memorandum value; while its panel is hidden, the
        // nearest shown field before it.
        if (state.memorandumShown)
            return F::Memorandum;
        return state.residualShown ? F::Residual : F::Life;
    case F::Master2Code:
        return F::Master1Code;
    case F::Master3Code:
        return F::Master2Code;
    // The number, the name, the quantity and every list have no backward target, so Up leaves the
    // focus on them.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<EntryField> AssetEntryFlow::target(EntryField from, EntryKey key,
                                                 const EntryFlowState &state)
{
    return key == EntryKey::Up ? backward(from, state) : forward(from, key, state);
}

} // namespace qpn
