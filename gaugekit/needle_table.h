// A needle's calibration table as the host takes it, made from the points a
// gauge's layout writes down: in the same order, each angle 0 for the host to
// work out at install. The result is the module's writable copy.
#pragma once

#include <array>
#include <cstddef>

#include "layout_types.h"
#include "records.h"

namespace gaugekit {

template <std::size_t count>
constexpr std::array<NonlinearityPoint, count> needle_table(const std::array<layout::CalibrationPoint, count>& points)
{
    std::array<NonlinearityPoint, count> table{};
    for (std::size_t i = 0; i < count; ++i)
        table[i] = {.x = points[i].x, .y = points[i].y, .value = points[i].value, .angle = 0.0};
    return table;
}

}  // namespace gaugekit
