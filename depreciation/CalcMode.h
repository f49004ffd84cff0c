#pragma once

namespace qpn {

// How a calculation treats the year rows already fixed (F1 = 1): kept as they
// are, or calculated again from the purchase. Its value is the item index of
// the asset entry window's protection choice (保護する, 保護しない).
enum class CalcMode : int { KeepFixedYears = 0, RecalculateAll = 1 };

} // namespace qpn
