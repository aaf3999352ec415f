// What the manifold pressure dial and the tachometer must be, written down
// once for the tests, the review pictures and the artwork's tests: the two
// modules, the bitmaps and positions they share, their scales, and the raw
// host values that make each read a given value. Plain data: the native
// artwork tests include it too.
#pragma once

#include <array>
#include <cstdint>

#include "layout_types.h"

namespace expected::boosttach {

// The outer ends of the seven numbered marks on the face bitmap: both dials'
// table points.
inline constexpr layout::Point mark_ends[7] = {
    {235, 71}, {267, 168}, {210, 254}, {112, 262}, {44, 198}, {45, 102}, {108, 43}};

constexpr std::array<layout::CalibrationPoint, 7> at_marks(const double (&values)[7])
{
    std::array<layout::CalibrationPoint, 7> table{};
    for (int i = 0; i < 7; ++i) table[i] = {mark_ends[i].x, mark_ends[i].y, values[i]};
    return table;
}

struct Dial {
    const char* module;
    const char* gauge_name;
    std::int32_t variable;
    std::uint32_t help_id;
    std::int32_t failure_terminator_action;
    std::array<layout::CalibrationPoint, 7> table;
};
inline constexpr Dial boost_dial = {
    "BoostDial", "Halvenor.Manifold_Pressure.1", 152, 0xa021, 0, at_marks({0, 10, 15, 20, 25, 30, 35})};
inline constexpr Dial tach_dial = {
    "TachDial", "Halvenor.RPM.2", 170, 0xa020, 2, at_marks({0, 500, 1000, 1500, 2000, 2500, 3000})};

inline constexpr layout::Bitmap face = {4096, {302, 302}};
inline constexpr layout::Bitmap needle = {8192, {125, 47}};
inline constexpr layout::Bitmap centre_cap = {12288, {71, 72}};

inline constexpr const char* needle_path = "root.next_list[0]";
inline constexpr const char* cap_path = "root.next_list[0].next_list[0]";

inline constexpr layout::Point face_position = {9, 0};
inline constexpr layout::Point cap_position = {122, 115};
// The needle: its pivot on the gauge, and the pivot and the reference point
// in the needle bitmap.
inline constexpr layout::Point pivot = {154, 150};
inline constexpr layout::Point needle_origin = {21, 24};
inline constexpr layout::Point needle_reference = {117, 24};

// The raw host values the dials show as a reading (inches of mercury = raw /
// 1024, RPM = raw * 2650 / 16384).
constexpr double raw_inches(double inches) { return inches * 1024.0; }
constexpr double raw_rpm(double rpm) { return rpm * 16384.0 / 2650.0; }

}  // namespace expected::boosttach
