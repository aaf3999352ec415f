// What the dual oil gauge must be, written down once for the tests, the
// review pictures and the artwork's tests: the two engines' modules, its
// bitmaps and positions, its two scales, and the raw host values that make it
// read a given value. Plain data: the native artwork tests include it too.
#pragma once

#include <cstdint>

#include "layout_types.h"

namespace expected::lubedual {

struct Engine {
    const char* module;
    const char* gauge_name;
    std::int32_t oil_temperature_var, oil_pressure_var;
};
inline constexpr Engine engines[] = {
    {"LubeDual1", "Corvane_op_ot_ms", 147, 148},
    {"LubeDual2", "Corvane_op_ot_e2_ms", 182, 183},
};

inline constexpr layout::Bitmap dial = {102, {302, 302}};
inline constexpr layout::Bitmap needle = {101, {125, 47}};
inline constexpr layout::Bitmap hub_disc = {103, {71, 72}};  // carried, drawn by no element

inline constexpr const char* temperature_needle = "root.next_list[0]";
inline constexpr const char* pressure_needle = "root.next_list[0].next_list[0]";

// Both needles: where the pivot stands on the gauge, and the pivot and the
// tip in the needle bitmap.
inline constexpr layout::Point pivot = {151, 151};
inline constexpr layout::Point needle_origin = {23, 23};
inline constexpr layout::Point needle_tip = {124, 23};

inline constexpr layout::CalibrationPoint temperature_table[] = {
    {102, 261, 0}, {56, 228, 40}, {33, 174, 80}, {32, 144, 90}, {66, 67, 120}};
inline constexpr layout::CalibrationPoint pressure_table[] = {
    {238, 67, 100}, {268, 118, 80}, {274, 148, 60}, {260, 208, 40}, {217, 253, 0}};

// The raw host values the dial shows as a reading (degrees Celsius = raw *
// 5/598, psi = raw / 298).
constexpr double raw_celsius(double celsius) { return celsius * 598.0 / 5.0; }
constexpr double raw_psi(double psi) { return psi * 298.0; }

// The largest raw temperature that still reads 120, the top of the scale:
// one more step converts past 120 and reads 250.
inline constexpr double raw_celsius_120 = 14351.999999999998;

}  // namespace expected::lubedual
