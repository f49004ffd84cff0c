#pragma once

#include "export/CsvImport.h"
#include "lib/AssetRules.h"

#include <optional>

namespace qpn::engine {
class Dataset;
}

namespace qpn {

// The asset rules over the current row of an asset dataset (daicyoA): what
// the entry window's Register and the CSV import check before a row is saved.
class AssetRowRules
{
public:
    // The values the rules read; a column the dataset lacks reads as null.
    static AssetValues valuesOf(const engine::Dataset &assets);
    // The first rule the row breaks: the values first, then the text columns
    // in column order.
    static std::optional<AssetRuleFailure> check(const engine::Dataset &assets);
    // The same as the check of each line of an asset import.
    static CsvImport::RowCheck importCheck();
};

} // namespace qpn
