#include "lever_mouse_list.h"

#include "identifiers.h"
#include "lever_drags.h"

namespace leverbank {

namespace {

using namespace gaugekit;

constexpr std::int32_t quadrant_height = 68;

constexpr MouseRect pair(std::int32_t x, std::int32_t width, std::uint32_t help)
{
    return {.kind = mouse_parent, .x = x, .width = width, .height = quadrant_height, .cursor = cursor::none,
            .help_id = help};
}

// x counts from the pair's parent. The host calls the callback with its
// drag bit for a press and for every move until release.
constexpr MouseRect column(std::int32_t x, std::int32_t width, MouseCallback drag)
{
    return {.kind = mouse_child, .x = x, .width = width, .height = quadrant_height, .cursor = cursor::hand,
            .mouse_flags = mouse_bits::drag, .callback = drag};
}

constexpr MouseRect end_of_parent = {.kind = mouse_end_of_parent, .cursor = cursor::none};
constexpr MouseRect end_of_list = {.kind = mouse_end_of_list, .cursor = cursor::none};

}  // namespace

// The one-pixel gaps between a pair's columns (gauge x 23, 92, 160) and the
// strips between and after the pairs belong to no column.
constinit MouseRect mouse_list[mouse_record_count] = {
    {.kind = mouse_parent, .cursor = cursor::none},  // the whole gauge, sized by the host
    pair(0, 47, tooltip::propeller_levers),
    column(0, 23, drag_prop_1),
    column(24, 23, drag_prop_2),
    end_of_parent,
    pair(54, 77, tooltip::throttles),
    column(0, 38, drag_throttle_1),
    column(39, 38, drag_throttle_2),
    end_of_parent,
    pair(137, 47, tooltip::mixture_levers),
    column(0, 23, drag_mixture_1),
    column(24, 23, drag_mixture_2),
    end_of_parent,
    end_of_parent,
    end_of_list,
};

}  // namespace leverbank
