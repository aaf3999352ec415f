// The dual oil gauge as its records and its artwork both need it: the
// bitmaps, the pivot the needles turn about and the dial's two scales.
#pragma once

#include <array>

#include "layout_types.h"

namespace lubedual {

inline constexpr layout::Bitmap needle = {101, {125, 47}};  // both needles, drawn pointing right
inline constexpr layout::Bitmap dial = {102, {302, 302}};
inline constexpr layout::Bitmap hub_disc = {103, {71, 72}};  // carried in the resources, drawn by no element

// Both needles turn about the dial's centre. In the needle bitmap the pivot
// lies in the black surround left of the pointer and the tip on row 23.
inline constexpr layout::Point pivot = {151, 151};
inline constexpr layout::Point needle_pivot = {23, 23};
inline constexpr layout::Point needle_tip = {124, 23};

// Degrees Celsius on the left half, from the lower left up round to the
// upper left.
inline constexpr std::array<layout::CalibrationPoint, 5> oil_temperature_calibration = {{
    {102, 261, 0.0},
    {56, 228, 40.0},
    {33, 174, 80.0},
    {32, 144, 90.0},
    {66, 67, 120.0},
}};

// Psi on the right half. The values fall along the table, but the points
// still run clockwise, from the upper right down to the lower right.
inline constexpr std::array<layout::CalibrationPoint, 5> oil_pressure_calibration = {{
    {238, 67, 100.0},
    {268, 118, 80.0},
    {274, 148, 60.0},
    {260, 208, 40.0},
    {217, 253, 0.0},
}};

}  // namespace lubedual
