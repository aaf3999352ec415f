/*
 * Scales the pointer's height before dividing, then clamps: at height 68, y 34 gives 8191, y -5
 * gives 16383 and y 70 gives 0.
 */
#include "lever_value.h"

namespace leverbank {

std::int32_t lever_value(std::int32_t height, std::int32_t y)
{
    // |height - y| < 2^32, so |travel| < 2^46.
    const std::int64_t travel = (std::int64_t(height) - y) * lever_full_travel;
    std::int64_t value = travel / height;
    if (value > lever_full_travel) value = lever_full_travel;
    if (value < 0) value = 0;
    return std::int32_t(value);
}

}  // namespace leverbank
