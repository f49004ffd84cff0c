/*
 * Look-ups over one asset's year rows held in a vector sorted by Sub. findOrAppend appends in the
 * common case; otherwise it binary-searches for the row or the place to insert it. The Nendo
 * look-ups scan every row in key order.
 */
#include "depreciation/YearRows.h"

#include <algorithm>
#include <utility>

namespace qpn {

YearRow &YearRows::findOrAppend(std::vector<YearRow> &rows, int assetId, int sub)
{
    // A calculation mostly adds the year after the last one.
    if (rows.empty() || rows.back().Sub < sub) {
        if (rows.capacity() == 0)
            rows.reserve(InitialCapacity);
        YearRow &fresh = rows.emplace_back();
        fresh.ID = assetId;
        fresh.Sub = sub;
        return fresh;
    }
    // Inserting moves later rows, and growth past capacity moves all of them. A reference returned
    // by an earlier call must not be kept across another insert.
    auto it = std::lower_bound(rows.begin(), rows.end(), sub,
                               [](const YearRow &row, int key) { return row.Sub < key; });
    if (it != rows.end() && it->Sub == sub)
        return *it;
    YearRow fresh;
    fresh.ID = assetId;
    fresh.Sub = sub;
    return *rows.insert(it, fresh);
}

const YearRow *YearRows::findNendo(const std::vector<YearRow> &rows, int nendo)
{
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [nendo](const YearRow &row) { return row.Nendo == nendo; });
    return it == rows.end() ? nullptr : &*it;
}

YearRow *YearRows::findNendo(std::vector<YearRow> &rows, int nendo)
{
    // Reuses the const search; casting back is allowed because rows itself is non-const.
    return const_cast<YearRow *>(findNendo(std::as_const(rows), nendo));
}

YearRow YearRows::lastByNendo(const std::vector<YearRow> &rows)
{
    const YearRow *last = nullptr;
    for (const YearRow &row : rows) {
        // A null Nendo sorts first; equal years keep key order.
        if (!last || !(row.Nendo < last->Nendo))
            last = &row;
    }
    // No rows gives a default-constructed YearRow.
    return last ? *last : YearRow();
}

} // namespace qpn
