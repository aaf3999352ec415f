// The lever value a drag sets: the pointer's height in its column, from
// full travel at the top of the quadrant to 0 at its bottom edge.
#pragma once

#include <cstdint>

namespace leverbank {

inline constexpr std::int32_t lever_full_travel = 16383;

// (height - y) * 16383 / height, truncated toward zero and held within
// 0 .. 16383. Exact for every y the host can pass: the product is formed in
// 64 bits, where it cannot overflow. height must be positive.
std::int32_t lever_value(std::int32_t height, std::int32_t y);

}  // namespace leverbank
