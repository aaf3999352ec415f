// The fuel flow dial of engine 2: one needle over a face that has the hub
// painted in, 0 to 31 gallons per hour clockwise from the upper left.
#include "identifiers.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"

using namespace gaugekit;

namespace {

namespace bitmap {
constexpr std::int32_t needle = 101;
constexpr std::int32_t face = 102;
}  // namespace bitmap

// Gallons per hour as the host gives them, held to 31 at the top; a flow of
// 1 or less (or not a number) shows 0, so the needle jumps from 0 to just
// above 1 and never rests in between. Only comparisons and values passed
// through: the result cannot depend on the x87 precision the host left set.
double __stdcall fuel_flow_value(ModuleVar* source)
{
    const double flow = source->value;
    if (flow > 31.0) return 31.0;
    if (flow > 1.0) return flow;
    return 0.0;
}

// A 0 x 0 parent: the host sizes it to the whole gauge.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(tooltip::fuel_flow),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

// The angles are the host's: it works them out from the points at install.
// The first step is short (0 to 3 takes 13 degrees); from 3 up each gallon
// per hour takes about 9.7 degrees.
constinit NonlinearityPoint fuel_flow_table[9] = {
    {.x = 60, .y = 82, .value = 0.0, .angle = 0.0},
    {.x = 81, .y = 68, .value = 3.0, .angle = 0.0},
    {.x = 115, .y = 46, .value = 5.0, .angle = 0.0},
    {.x = 209, .y = 50, .value = 10.0, .angle = 0.0},
    {.x = 267, .y = 128, .value = 15.0, .angle = 0.0},
    {.x = 245, .y = 218, .value = 20.0, .angle = 0.0},
    {.x = 167, .y = 261, .value = 25.0, .angle = 0.0},
    {.x = 80, .y = 232, .value = 30.0, .angle = 0.0},
    {.x = 67, .y = 219, .value = 31.0, .angle = 0.0},
};

// The list ends at key 0; the 10 beside it is carried as it stands.
constinit FailureRecord needle_failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = 10},
};

// The pointer starts 43 px out from the pivot, clear of the face's hub.
constinit NeedleElement needle = {
    .header = {.type = element_needle,
               .resource_id = bitmap::needle,
               .position = {151, 151},
               .image_origin = {23, 23},
               .gauge = &gauge_header,
               .failures = needle_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = host_var::fuel_flow_2},
    .callback = fuel_flow_value,
    .reference_point = {124, 23},
    .table = fuel_flow_table,
    .table_size = 9,
    .slew_limit = 6,
};

constinit ElementHeader* over_face[] = {&needle.header, nullptr};

constinit StaticImageElement face = {
    .header = {.type = element_static_image,
               .resource_id = bitmap::face,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = over_face,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &face.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header("Corvane_fulfl_e2_ms", &root_element, 100);
