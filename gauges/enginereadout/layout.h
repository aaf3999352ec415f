// Where everything of the engine data monitor stands on its face: the two
// text windows and their three lines each, the selector knob with the labels
// about it, the arrow frame and the SEL button, and the click areas laid over
// the labels and the button. Boxes are gauge pixels of the face.
#pragma once

#include "layout_types.h"

namespace enginereadout {

inline constexpr layout::Bitmap face = {4096, {271, 102}};

// The selector knob turned to each page, in page order (INST, ELEC, PWR %,
// TEMP, FUEL). The icon names the first; the host finds image i 3 ids on
// from the one before.
inline constexpr int page_count = 5;
inline constexpr layout::Bitmap selector_knob[page_count] = {
    {4112, {29, 29}},
    {4115, {29, 29}},
    {4118, {29, 29}},
    {4121, {29, 29}},
    {4124, {29, 29}},
};
inline constexpr layout::Point selector_position = {121, 34};

// The near-black text windows, and the text fields inside them: L1 to L3 in
// the left window, R1 to R3 in the right, each box's top-left corner at its
// position.
inline constexpr layout::Box left_window = {27, 15, 82, 70};
inline constexpr layout::Box right_window = {163, 15, 81, 70};
inline constexpr layout::Point text_field_positions[6] = {
    {28, 19},
    {28, 41},
    {28, 63},
    {163, 19},
    {163, 41},
    {163, 63},
};
inline constexpr layout::Size text_field_size = {80, 18};

// The labels about the knob, clockwise from the top.
inline constexpr layout::Box inst_label = {128, 19, 15, 5};
inline constexpr layout::Box elec_label = {141, 27, 17, 5};
inline constexpr layout::Box excd_label = {142, 65, 18, 5};  // selects nothing
inline constexpr layout::Box power_label = {127, 73, 23, 5};
inline constexpr layout::Box temp_label = {113, 65, 17, 5};
inline constexpr layout::Box fuel_label = {112, 27, 17, 5};

// The labels of the five pages, in page order.
inline constexpr layout::Box page_labels[page_count] = {inst_label, elec_label, power_label, temp_label, fuel_label};

// The arrow frame at the left edge (its arrows have no click area) and the
// SEL button at the right edge.
inline constexpr layout::Box arrow_frame = {10, 25, 12, 48};
inline constexpr layout::Box up_arrow = {10, 28, 12, 8};
inline constexpr layout::Box down_arrow = {10, 63, 12, 8};
inline constexpr layout::Box select_button = {250, 38, 10, 22};

// The click areas: one over each page's label, in page order, and one over
// the SEL button. They reach a little beyond the labels they cover.
inline constexpr layout::Box page_areas[page_count] = {
    {126, 18, 17, 6},
    {139, 26, 20, 6},
    {125, 72, 25, 6},
    {111, 64, 20, 6},
    {111, 26, 18, 6},
};
inline constexpr layout::Box unit_toggle_area = {248, 36, 11, 25};

}  // namespace enginereadout
