#pragma once

#include <QString>

#include <optional>

namespace qpn
{

// The controls of the asset entry page that take part in its keyboard flow.
enum class EntryField {
    Id,
    Name,
    Purchased,
    Price,
    Subsidy,
    BumonCode,
    KamokuCode,
    SupplierCode,
    Life,
    Quantity,
    Residual,
    Memorandum,
    Master1Code,
    Master2Code,
    Master3Code,
    SubId,
    PartialAmount,
    PartialSubsidy,
    BumonList,
    KamokuList,
    SupplierList,
    Master1List,
    Master2List,
    Master3List,
};

enum class EntryKey { Enter, Down, Up };

// What the flow needs to know of the page at the moment of the key.
struct EntryFlowState {
    int method = 0;              // 0 定額法, 1 定率法, 2 無償却, 3 消耗備品
    QString residualText;        // the residual rate as typed
    bool residualShown = true;   // the 償却残存率 panel
    bool memorandumShown = true; // the 残存簿価 panel
};

// The entry page's keyboard flow: Enter and Down move forward, Up moves back,
// by a fixed table rather than the tab order, so the ordinary path of a new
// straight-line asset is number, name, date, price, subsidy, department,
// class, life, residual rate, memorandum value and back to the name.
class AssetEntryFlow
{
public:
    // The control the key moves to; empty when the key leaves the focus where it is.
    static std::optional<EntryField> target(EntryField from, EntryKey key,
                                            const EntryFlowState &state);
};

} // namespace qpn
