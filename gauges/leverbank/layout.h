// The lever quadrant as its records and its artwork both need it: the
// background with its six slots and the three knobs, where each knob
// stands at lever value 0, and the drag columns.
#pragma once

#include "layout_types.h"

namespace leverbank {

// Its height is the height of every drag column.
inline constexpr layout::Bitmap background = {101, {190, 68}};

inline constexpr layout::Bitmap throttle_knob = {102, {38, 25}};   // black
inline constexpr layout::Bitmap propeller_knob = {103, {23, 29}};  // blue
inline constexpr layout::Bitmap mixture_knob = {104, {25, 29}};    // red

// Each knob's top-left corner at lever value 0; engine 1 left of engine 2.
// Each covers its slot of the background: the left knob of a pair near its
// right end, the right knob near its left end.
inline constexpr layout::Point propeller_knob_1 = {1, 42};
inline constexpr layout::Point propeller_knob_2 = {26, 42};
inline constexpr layout::Point throttle_knob_1 = {54, 44};
inline constexpr layout::Point throttle_knob_2 = {94, 44};
inline constexpr layout::Point mixture_knob_1 = {137, 42};
inline constexpr layout::Point mixture_knob_2 = {164, 42};

// A stretch of the quadrant across: its left edge and its width. The drag
// areas are all of the quadrant's full height.
struct Span {
    std::int32_t x;
    std::int32_t width;
};

// Each lever pair's tooltip area, and its two levers' drag columns (engine
// 1, engine 2), x counting from the pair's left edge. The one-pixel gaps
// between a pair's columns (gauge x 23, 92, 160) and the strips between and
// after the pairs belong to no column.
inline constexpr Span propeller_pair = {0, 47};
inline constexpr Span propeller_columns[2] = {{0, 23}, {24, 23}};
inline constexpr Span throttle_pair = {54, 77};
inline constexpr Span throttle_columns[2] = {{0, 38}, {39, 38}};
inline constexpr Span mixture_pair = {137, 47};
inline constexpr Span mixture_columns[2] = {{0, 23}, {24, 23}};

}  // namespace leverbank
