// What the fuel flow dial must be, written down once for the tests, the
// review pictures and the artwork's tests: its module, bitmaps, positions and
// scale. The host's fuel flow is gallons per hour as it stands, so the raw
// value of a reading is the reading. Plain data: the native artwork tests
// include it too.
#pragma once

#include <cstdint>

#include "layout_types.h"

namespace expected::burndial {

inline constexpr const char* module = "BurnDial2";
inline constexpr const char* gauge_name = "Corvane_fulfl_e2_ms";
inline constexpr std::int32_t fuel_flow_2 = 172;

inline constexpr layout::Bitmap face = {102, {302, 302}};
inline constexpr layout::Bitmap needle = {101, {125, 47}};

inline constexpr const char* needle_path = "root.next_list[0]";
inline constexpr layout::Point pivot = {151, 151};
inline constexpr layout::Point needle_origin = {23, 23};
inline constexpr layout::Point needle_tip = {124, 23};

// The first and the last point (0 and 31) have no mark of their own; the
// others lie on the marks for 3 to 30.
inline constexpr layout::CalibrationPoint table[] = {
    {60, 82, 0},
    {81, 68, 3},
    {115, 46, 5},
    {209, 50, 10},
    {267, 128, 15},
    {245, 218, 20},
    {167, 261, 25},
    {80, 232, 30},
    {67, 219, 31},
};

}  // namespace expected::burndial
