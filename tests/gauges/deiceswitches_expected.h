// What the switch panel must be, written down once for its tests, the
// review pictures and the artwork's tests: the module and its header, the
// strip and each switch's column, on picture, click area and host path,
// the pitot heat's host variable and key event, the windshield switch's
// notice, and the click sound. Plain data: the native artwork tests include
// it too.
#pragma once

#include <cstdint>

#include "layout_types.h"

namespace expected::deiceswitches {

inline constexpr const char* module = "DeiceSwitches";
inline constexpr const char* gauge_name = "QVTR_TARNA5_THAWBRD";
inline constexpr std::uint32_t size_mm = 100;

// The background: every switch in the off position.
inline constexpr layout::Bitmap strip_off = {4096, {140, 49}};
inline constexpr int gauge_width = strip_off.size.width;
inline constexpr int gauge_height = strip_off.size.height;
inline constexpr int switch_width = 28;

struct Switch {
    const char* name;
    int column;           // 28-pixel column of the strip, left to right
    const char* element;  // host path of its icon
    layout::Bitmap on;    // its on picture, drawn at the column's top-left corner
    layout::Box area;     // its click area: the whole column
};

inline constexpr Switch srf = {"SRF", 0, "root.next_list[0]", {4112, {28, 49}}, {0, 0, 28, 49}};
inline constexpr Switch prop_heat = {"PROP HEAT", 1, "root.next_list[1]", {4128, {28, 49}}, {28, 0, 28, 49}};
inline constexpr Switch wsld_heat = {"WSLD HEAT", 2, "root.next_list[2]", {4144, {28, 49}}, {56, 0, 28, 49}};
inline constexpr Switch ice_light = {"ICE LIGHT", 3, "root.next_list[3]", {4160, {28, 49}}, {84, 0, 28, 49}};
inline constexpr Switch pitot_heat = {"PITOT HEAT", 4, "root.next_list[4]", {4176, {28, 49}}, {112, 0, 28, 49}};
inline constexpr Switch own_switches[] = {srf, prop_heat, wsld_heat, ice_light};
inline constexpr Switch all_switches[] = {srf, prop_heat, wsld_heat, ice_light, pitot_heat};

// The pitot heat is the host's: its icon shows this variable, and its area
// names the host's toggle instead of a callback.
inline constexpr std::int32_t pitot_heat_variable = 13;
inline constexpr std::uint32_t pitot_heat_toggle = 65858;

// What the windshield switch hands panel_notify after each click.
inline constexpr std::uint32_t wsld_heat_notice = 44;

// The click sound: the committed file's size, and the bytes of its samples
// that the module copies into its sound buffer.
inline constexpr const char* click_file = "DeiceSwitches/KLICK1.wav";
inline constexpr std::uint32_t click_file_bytes = 8510;
inline constexpr std::uint32_t click_sample_bytes = 8384;

}  // namespace expected::deiceswitches
