// The twin lever quadrant: three pairs of knobs (propellers, throttles,
// mixtures; engine 1 left of engine 2) that stand where the host's lever
// variables put them. The module keeps no state: a drag only sends the
// lever's key event, and the knob follows the host's variable.
#include <bit>

#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"

using namespace gaugekit;

namespace {

constexpr std::int32_t lever_full_travel = 16383;
static_assert(lever_full_travel == gaugekit::lever_full_travel, "the host's levers travel as far as a drag sets them");

// The lever value a drag sets: the pointer's height in its column, from full
// travel at the top of the quadrant to 0 at its bottom edge. That is
// (height - y) * 16383 / height, truncated toward zero and held within
// 0 .. 16383; exact for every y the host can pass. height must be positive.
std::int32_t lever_value(std::int32_t height, std::int32_t y)
{
    if (y <= 0) return lever_full_travel;  // at or above the top: the quotient is full travel or more
    if (y >= height) return 0;             // at or below the bottom edge: 0 or less
    // Here 0 < height - y < height < 2^31: the product fits 64 bits and the
    // quotient is below full travel, so the processor's one 64-by-32-bit
    // division gives it, with no call into the compiler's 64-bit routines.
    const std::uint64_t travel = std::uint64_t(std::uint32_t(height - y)) * lever_full_travel;
    std::uint32_t value, remainder;
    __asm__("divl %4"
            : "=a"(value), "=d"(remainder)
            : "a"(std::uint32_t(travel)), "d"(std::uint32_t(travel >> 32)), "rm"(std::uint32_t(height)));
    return std::int32_t(value);
}

// The column spans the background's full height, so the height the host
// loaded the background at is the scale of the drag; it is read at every
// call. Only y is read: the whole width of a column acts alike, whatever
// the event flags. The host's answer to the key event is not examined.
std::int32_t send_lever(std::uint32_t event, const MousePosition* position)
{
    const std::int32_t height = image_size_of(root_of(gauge_header))->height;
    // An image record that reports no height gives nothing to measure the
    // pointer against: the lever is left where it is.
    if (height > 0) services().send_key_event(event, std::uint32_t(lever_value(height, position->y)));
    return 0;
}

// A lever column's mouse callback: a drag in the column sets its lever from
// the pointer's height through the lever's key event.
template <std::uint32_t lever_event>
std::int32_t __stdcall drag_lever(MousePosition* position, std::uint32_t)
{
    return send_lever(lever_event, position);
}

constexpr std::int32_t quadrant_height = leverbank::background.size.height;

// A lever pair's tooltip area, the quadrant's full height.
constexpr MouseRect pair(const leverbank::Span& span, std::uint32_t help)
{
    return mouse_rect::parent(span.x, 0, span.width, quadrant_height, help);
}

// x counts from the pair's parent. The host calls the callback with its
// drag bit for a press and for every move until release.
constexpr MouseRect column(const leverbank::Span& span, MouseCallback drag)
{
    return mouse_rect::child(span.x, 0, span.width, quadrant_height, mouse_bits::drag, drag);
}

// Three full-height parents, one per lever pair, each with its pair's two
// drag columns.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(),
    pair(leverbank::propeller_pair, tooltip::propeller_levers),
    column(leverbank::propeller_columns[0], drag_lever<key_event::propeller_1_set>),
    column(leverbank::propeller_columns[1], drag_lever<key_event::propeller_2_set>),
    mouse_rect::end_of_parent,
    pair(leverbank::throttle_pair, tooltip::throttles),
    column(leverbank::throttle_columns[0], drag_lever<key_event::throttle_1_set>),
    column(leverbank::throttle_columns[1], drag_lever<key_event::throttle_2_set>),
    mouse_rect::end_of_parent,
    pair(leverbank::mixture_pair, tooltip::mixture_levers),
    column(leverbank::mixture_columns[0], drag_lever<key_event::mixture_1_set>),
    column(leverbank::mixture_columns[1], drag_lever<key_event::mixture_2_set>),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

// Pixels per lever unit, y downward: full travel (16383) lifts a knob 41.99 px.
constexpr double knob_shift_per_unit = -0.002563;
static_assert(std::bit_cast<std::uint64_t>(knob_shift_per_unit) == 0xbf64ff0025bfad2aull);

// A knob at lever value 0 stands at position; the host uses the lever
// variable unconverted (no callback) and never moves it sideways.
constexpr SliderElement knob(const layout::Bitmap& bitmap, PixelPoint position, std::int32_t lever)
{
    return {.header = {.type = element_slider,
                       .resource_id = bitmap.id,
                       .position = position,
                       .gauge = &gauge_header,
                       .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
            .y_source = {.id = lever},
            .y_scale = knob_shift_per_unit};
}

constinit SliderElement propeller_slider_1 =
    knob(leverbank::propeller_knob, leverbank::propeller_knob_1, host_var::propeller_lever_1);
constinit SliderElement propeller_slider_2 =
    knob(leverbank::propeller_knob, leverbank::propeller_knob_2, host_var::propeller_lever_2);
constinit SliderElement throttle_slider_1 =
    knob(leverbank::throttle_knob, leverbank::throttle_knob_1, host_var::throttle_lever_1);
constinit SliderElement throttle_slider_2 =
    knob(leverbank::throttle_knob, leverbank::throttle_knob_2, host_var::throttle_lever_2);
constinit SliderElement mixture_slider_1 =
    knob(leverbank::mixture_knob, leverbank::mixture_knob_1, host_var::mixture_lever_1);
constinit SliderElement mixture_slider_2 =
    knob(leverbank::mixture_knob, leverbank::mixture_knob_2, host_var::mixture_lever_2);

constinit ElementHeader* knobs[] = {
    &propeller_slider_1.header,
    &propeller_slider_2.header,
    &throttle_slider_1.header,
    &throttle_slider_2.header,
    &mixture_slider_1.header,
    &mixture_slider_2.header,
    nullptr,
};

constinit StaticImageElement quadrant = {
    .header = {.type = element_static_image,
               .resource_id = leverbank::background.id,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = knobs,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &quadrant.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header("Falcar_Twin_Quadrant", &root_element, 161);
