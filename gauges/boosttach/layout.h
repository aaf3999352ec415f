// The round dial of the manifold pressure gauge and the tachometer as its
// records and its artwork both need it: the bitmaps, where each element
// stands and the two dials' scales.
#pragma once

#include <array>

#include "layout_types.h"

namespace boosttach {

inline constexpr layout::Bitmap face = {4096, {302, 302}};  // one face per dial
inline constexpr layout::Bitmap needle = {8192, {125, 47}};
inline constexpr layout::Bitmap centre_cap = {12288, {71, 72}};

// The face's own centre, about which its marks are drawn. The face stands at
// (9, 0) on the gauge, so its centre falls at (160, 151) there.
inline constexpr layout::Point face_centre = {151, 151};
inline constexpr layout::Point face_position = {9, 0};

// The needle's pivot lies on the hub drawn into the needle bitmap; the
// reference point is on the pointer's axis, 7 px short of the tip.
inline constexpr layout::Point needle_position = {154, 150};
inline constexpr layout::Point needle_pivot = {21, 24};
inline constexpr layout::Point needle_reference = {117, 24};

// Drawn over the needle's hub, whatever the needle's angle.
inline constexpr layout::Point cap_position = {122, 115};

// The outer ends of the seven numbered marks as they stand on the face
// bitmap, clockwise from the upper right to the upper left. Both dials'
// scales have their points there; only the values differ.
inline constexpr int numbered_marks = 7;
inline constexpr layout::Point numbered_mark_ends[numbered_marks] = {
    {235, 71},
    {267, 168},
    {210, 254},
    {112, 262},
    {44, 198},
    {45, 102},
    {108, 43},
};

constexpr std::array<layout::CalibrationPoint, numbered_marks> at_numbered_marks(const double (&values)[numbered_marks])
{
    std::array<layout::CalibrationPoint, numbered_marks> points{};
    for (int i = 0; i < numbered_marks; ++i) points[i] = {numbered_mark_ends[i].x, numbered_mark_ends[i].y, values[i]};
    return points;
}

// Inches of mercury; the first step (0 to 10) takes about as much of the dial
// as each later step of 5.
inline constexpr auto manifold_pressure_calibration = at_numbered_marks({0.0, 10.0, 15.0, 20.0, 25.0, 30.0, 35.0});

// RPM, 500 at each step.
inline constexpr auto engine_speed_calibration =
    at_numbered_marks({0.0, 500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0});

}  // namespace boosttach
