#include "lever_mouse_list.h"

#include "identifiers.h"
#include "lever_drags.h"
#include "mouse_rects.h"

namespace leverbank {

namespace {

using namespace gaugekit;

constexpr std::int32_t quadrant_height = 68;

constexpr MouseRect pair(std::int32_t x, std::int32_t width, std::uint32_t help)
{
    return mouse_rect::parent(x, 0, width, quadrant_height, help);
}

// x counts from the pair's parent. The host calls the callback with its
// drag bit for a press and for every move until release.
constexpr MouseRect column(std::int32_t x, std::int32_t width, MouseCallback drag)
{
    return mouse_rect::child(x, 0, width, quadrant_height, mouse_bits::drag, drag);
}

}  // namespace

// The one-pixel gaps between a pair's columns (gauge x 23, 92, 160) and the
// strips between and after the pairs belong to no column.
constinit MouseRect mouse_list[mouse_record_count] = {
    mouse_rect::whole_gauge(),
    pair(0, 47, tooltip::propeller_levers),
    column(0, 23, drag_prop_1),
    column(24, 23, drag_prop_2),
    mouse_rect::end_of_parent,
    pair(54, 77, tooltip::throttles),
    column(0, 38, drag_throttle_1),
    column(39, 38, drag_throttle_2),
    mouse_rect::end_of_parent,
    pair(137, 47, tooltip::mixture_levers),
    column(0, 23, drag_mixture_1),
    column(24, 23, drag_mixture_2),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

}  // namespace leverbank
