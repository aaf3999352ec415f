// The twin lever quadrant: three pairs of knobs (propellers, throttles,
// mixtures; engine 1 left of engine 2) that stand where the host's lever
// variables put them. The module keeps no state: a drag only sends the
// lever's key event, and the knob follows the host's variable.
#include <bit>

#include "identifiers.h"
#include "lever_mouse_list.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"

using namespace gaugekit;

namespace {

namespace bitmap {
constexpr std::int32_t background = 101;
constexpr std::int32_t throttle_knob = 102;
constexpr std::int32_t propeller_knob = 103;
constexpr std::int32_t mixture_knob = 104;
}  // namespace bitmap

// Pixels per lever unit, y downward: full travel (16383) lifts a knob 41.99 px.
constexpr double knob_shift_per_unit = -0.002563;
static_assert(std::bit_cast<std::uint64_t>(knob_shift_per_unit) == 0xbf64ff0025bfad2aull);

// A knob at lever value 0 stands at position; the host uses the lever
// variable unconverted (no callback) and never moves it sideways.
constexpr SliderElement knob(std::int32_t resource_id, PixelPoint position, std::int32_t lever)
{
    return {.header = {.type = element_slider,
                       .resource_id = resource_id,
                       .position = position,
                       .gauge = &gauge_header,
                       .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
            .y_source = {.id = lever},
            .y_scale = knob_shift_per_unit};
}

using Routines = StandardRoutines<gauge_header, leverbank::mouse_list>;

}  // namespace

extern ElementHeader* root_element;

constinit SliderElement propeller_knob_1 = knob(bitmap::propeller_knob, {1, 42}, host_var::propeller_lever_1);
constinit SliderElement propeller_knob_2 = knob(bitmap::propeller_knob, {26, 42}, host_var::propeller_lever_2);
constinit SliderElement throttle_knob_1 = knob(bitmap::throttle_knob, {54, 44}, host_var::throttle_lever_1);
constinit SliderElement throttle_knob_2 = knob(bitmap::throttle_knob, {94, 44}, host_var::throttle_lever_2);
constinit SliderElement mixture_knob_1 = knob(bitmap::mixture_knob, {137, 42}, host_var::mixture_lever_1);
constinit SliderElement mixture_knob_2 = knob(bitmap::mixture_knob, {164, 42}, host_var::mixture_lever_2);

constinit ElementHeader* knobs[] = {
    &propeller_knob_1.header,
    &propeller_knob_2.header,
    &throttle_knob_1.header,
    &throttle_knob_2.header,
    &mixture_knob_1.header,
    &mixture_knob_2.header,
    nullptr,
};

constinit StaticImageElement background = {
    .header = {.type = element_static_image,
               .resource_id = bitmap::background,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = knobs,
               .draw_flags = draw_bits::bitmap},
};

constinit GaugeHeader gauge_header = Routines::header("Falcar_Twin_Quadrant", &root_element, 161);

constinit ElementHeader* root_element = &background.header;
