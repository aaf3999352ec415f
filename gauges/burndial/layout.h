// The fuel flow dial as its records and its artwork both need it: the
// bitmaps, the pivot the needle turns about and the dial's scale.
#pragma once

#include <array>

#include "layout_types.h"

namespace burndial {

inline constexpr layout::Bitmap needle = {101, {125, 47}};  // drawn pointing right
inline constexpr layout::Bitmap face = {102, {302, 302}};   // the needle's hub painted in

// The needle turns about the face's centre. In the needle bitmap the pivot
// lies in the black surround left of the pointer and the tip on row 23; the
// pointer starts 43 px out from the pivot, clear of the face's hub.
inline constexpr layout::Point pivot = {151, 151};
inline constexpr layout::Point needle_pivot = {23, 23};
inline constexpr layout::Point needle_tip = {124, 23};

// Gallons per hour, clockwise from the upper left over the top down to the
// lower left. 3 to 30 are the marks; 0 and 31 lie beyond the first and the
// last mark and have none. The first step is short (0 to 3 takes 13
// degrees); from 3 up each gallon per hour takes about 9.7 degrees.
inline constexpr std::array<layout::CalibrationPoint, 9> fuel_flow_calibration = {{
    {60, 82, 0.0},
    {81, 68, 3.0},
    {115, 46, 5.0},
    {209, 50, 10.0},
    {267, 128, 15.0},
    {245, 218, 20.0},
    {167, 261, 25.0},
    {80, 232, 30.0},
    {67, 219, 31.0},
}};

}  // namespace burndial
