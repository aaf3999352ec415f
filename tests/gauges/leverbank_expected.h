// What the lever quadrant must be, written down once for the tests and the
// review pictures: each lever's column, key event, host variable and knob,
// and the lever value a drag sends from each height.
#pragma once

#include <climits>
#include <cstdint>

namespace expected::leverbank {

// One lever as the quadrant shows it and sets it.
struct Lever {
    const char* name;
    int column_left, column_right;  // gauge x of its drag column, inclusive
    std::uint32_t key_event;
    std::int32_t variable;
    const char* element;  // host path of its knob
    std::int32_t knob_bitmap;
    int knob_x, knob_y;  // where the knob stands at value 0
    int knob_width, knob_height;
};

inline constexpr Lever levers[] = {
    {"propeller 1", 0, 22, 65923, 129, "root.next_list[0]", 103, 1, 42, 23, 29},
    {"propeller 2", 24, 46, 65924, 164, "root.next_list[1]", 103, 26, 42, 23, 29},
    {"throttle 1", 54, 91, 65820, 128, "root.next_list[2]", 102, 54, 44, 38, 25},
    {"throttle 2", 93, 130, 65821, 163, "root.next_list[3]", 102, 94, 44, 38, 25},
    {"mixture 1", 137, 159, 65919, 130, "root.next_list[4]", 104, 137, 42, 25, 29},
    {"mixture 2", 161, 183, 65920, 165, "root.next_list[5]", 104, 164, 42, 25, 29},
};

inline constexpr std::int32_t background_bitmap = 101;
inline constexpr int gauge_width = 190;
inline constexpr int gauge_height = 68;
inline constexpr int full_travel = 16383;

struct HeightCase {
    std::int32_t y;
    std::uint32_t value;
};

// What a drag sends at each pointer height, the column being 68 high: the
// top row is full travel, the bottom edge 0, and a pointer dragged beyond
// either end holds the lever at that end.
inline constexpr HeightCase lever_values[] = {
    {0, 16383},
    {1, 16142},
    {17, 12287},
    {34, 8191},  // 8191.5 truncated
    {51, 4095},
    {67, 240},
    {68, 0},
    {-10, 16383},
    {69, 0},
    {80, 0},
    {-1000000, 16383},
    {1000000, 0},
    {INT_MIN, 16383},
    {INT_MAX, 0},
    {INT_MIN + 68, 16383},
};

// The value a drag sends from height y, as the table above gives it; a
// height the table lacks is an error (at compile time where y is constant).
constexpr std::uint32_t lever_value_at(std::int32_t y)
{
    for (const HeightCase& c : lever_values)
        if (c.y == y) return c.value;
    throw "no such height in the table";
}

}  // namespace expected::leverbank
