// The records a mouse list is written with. Parents carry tooltips, children
// the actions; end records carry nothing but their kind and no cursor.
#pragma once

#include <cstdint>

#include "identifiers.h"
#include "records.h"

namespace gaugekit::mouse_rect {

// A parent of 0 x 0 covers what encloses it; the outermost one the whole
// gauge, which the host sizes from the background image.
constexpr MouseRect parent(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::uint32_t help_id = tooltip::none)
{
    return {.kind = mouse_parent,
            .x = x,
            .y = y,
            .width = width,
            .height = height,
            .cursor = cursor::none,
            .help_id = help_id};
}

constexpr MouseRect whole_gauge(std::uint32_t help_id = tooltip::none) { return parent(0, 0, 0, 0, help_id); }

// x and y count from the enclosing parent. The host calls the callback for
// the events in mouse_flags, or performs event_id itself when there is none.
constexpr MouseRect child(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::uint32_t mouse_flags, MouseCallback callback, std::uint32_t event_id = 0)
{
    return {.kind = mouse_child,
            .x = x,
            .y = y,
            .width = width,
            .height = height,
            .cursor = cursor::hand,
            .mouse_flags = mouse_flags,
            .event_id = event_id,
            .callback = callback};
}

inline constexpr MouseRect end_of_parent = {.kind = mouse_end_of_parent, .cursor = cursor::none};
inline constexpr MouseRect end_of_list = {.kind = mouse_end_of_list, .cursor = cursor::none};

}  // namespace gaugekit::mouse_rect
