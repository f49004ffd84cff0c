/*
 * Checks AssetEntryFlow::target, which takes the field being left, the key pressed and an
 * EntryFlowState, and returns the field that gets focus next or nothing. Each case starts from a
 * fresh state whose method, residual text and two shown flags default to 0, "0" and shown, so a
 * case spells out only what it changes. The cases cover life and rate moves that depend on the
 * method and on what is hidden, and the list fields handing on to the next code.
 */
#include "register/AssetEntryFlow.h"

#include <gtest/gtest.h>

namespace qpn
{
namespace
{

using F = EntryField;
using K = EntryKey;

TEST(AssetEntryFlow, FollowsTheTableRatherThanTheTabOrder)
{
    struct Case {
        const char *name;
        F from;
        K key;
        // An empty optional is what target returns when focus stays on the field, as in "nothing
        // above the number".
        std::optional<F> to;
        // Method codes as the case names read them: 0 straight-line, the default, 1 declining
        // balance, 2 no depreciation and 3 consumables.
        int method = 0;
        // A UTF-16 literal so it converts with QString::fromUtf16; the text, not its value, is
        // compared, so "0" and "0.0" are separate cases.
        const char16_t *residual = u"0";
        bool memorandumShown = true;
        bool residualShown = true;
    };
    const Case cases[] = {
        {"number to name", F::Id, K::Enter, F::Name},
        {"nothing above the number", F::Id, K::Up, std::nullopt},
        {"date back to name", F::Purchased, K::Up, F::Name},
        {"partial amount on to subsidy", F::PartialAmount, K::Down, F::Subsidy},
        {"management number on to the class", F::SubId, K::Enter, F::KamokuCode},
        {"supplier on to the life", F::SupplierCode, K::Enter, F::Life},
        {"life to the rate for straight-line", F::Life, K::Enter, F::Residual},
        {"life back to the number for declining balance", F::Life, K::Enter, F::Id, 1},
        {"life stays for no depreciation", F::Life, K::Enter, std::nullopt, 2},
        {"life stays for consumables", F::Life, K::Down, std::nullopt, 3},
        {"life up to the supplier", F::Life, K::Up, F::SupplierCode},
        {"rate Down to the memorandum value on 0", F::Residual, K::Down, F::Memorandum},
        {"rate Down stays on 0.0", F::Residual, K::Down, std::nullopt, 0, u"0.0", false},
        {"rate Enter to the memorandum value when shown", F::Residual, K::Enter, F::Memorandum},
        {"rate Enter to the name when it is hidden", F::Residual, K::Enter, F::Name, 0, u"0.1",
         false},
        {"memorandum value back to the name", F::Memorandum, K::Enter, F::Name},
        {"class 1 up to the memorandum value", F::Master1Code, K::Up, F::Memorandum},
        {"class 1 up to the rate when the memorandum is hidden", F::Master1Code, K::Up, F::Residual,
         0, u"0.1", false},
        {"class 1 up to the life when both are hidden", F::Master1Code, K::Up, F::Life, 1, u"0",
         false, false},
        {"class 3 on to the management number", F::Master3Code, K::Down, F::SubId},
        {"quantity Enter to the date", F::Quantity, K::Enter, F::Purchased},
        {"quantity Down stays", F::Quantity, K::Down, std::nullopt},
        {"department list Enter to the class code", F::BumonList, K::Enter, F::KamokuCode},
        {"class list Enter to the supplier", F::KamokuList, K::Enter, F::SupplierCode},
        {"list 2 Enter to class 3", F::Master2List, K::Enter, F::Master3Code},
        {"list 3 Enter to the management number", F::Master3List, K::Enter, F::SubId},
    };
    // A new EntryFlowState per case, so no setting carries over from one case to the next.
    for (const Case &c : cases) {
        EntryFlowState state;
        state.method = c.method;
        state.residualText = QString::fromUtf16(c.residual);
        state.memorandumShown = c.memorandumShown;
        state.residualShown = c.residualShown;
        // The case name goes into the failure message, which is how a failing row of the table is
        // told apart.
        EXPECT_EQ(AssetEntryFlow::target(c.from, c.key, state), c.to) << c.name;
    }
}

} // namespace
} // namespace qpn
