// The fuel flow dial of engine 2: one needle over a face that has the hub
// painted in, 0 to 31 gallons per hour clockwise from the upper left.
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "needle_table.h"
#include "standard_routines.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

// Gallons per hour as the host gives them, held to 31 at the top; a flow of
// 1 or less (or not a number) shows 0, so the needle jumps from 0 to just
// above 1 and never rests in between.
double fuel_flow_of(double flow)
{
    if (flow > 31.0) return 31.0;
    if (flow > 1.0) return flow;
    return 0.0;
}

// Only comparisons and the value passed through, so no precision or
// rounding counts; but a comparison with a number that is not one raises
// the invalid operation, which the host may have unmasked.
double __stdcall fuel_flow_value(ModuleVar* source) { return in_standard_x87(source->value, fuel_flow_of); }

// A 0 x 0 parent: the host sizes it to the whole gauge.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(tooltip::fuel_flow),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

constinit auto fuel_flow_table = needle_table(burndial::fuel_flow_calibration);

// The list ends at key 0; the 10 beside it is carried as it stands.
constinit FailureRecord needle_failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = 10},
};

constinit NeedleElement needle = {
    .header = {.type = element_needle,
               .resource_id = burndial::needle.id,
               .position = burndial::pivot,
               .image_origin = burndial::needle_pivot,
               .gauge = &gauge_header,
               .failures = needle_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = host_var::fuel_flow_2},
    .callback = fuel_flow_value,
    .reference_point = burndial::needle_tip,
    .table = fuel_flow_table.data(),
    .table_size = std::int32_t(fuel_flow_table.size()),
    .slew_limit = 6,
};

constinit ElementHeader* over_face[] = {&needle.header, nullptr};

constinit StaticImageElement face = {
    .header = {.type = element_static_image,
               .resource_id = burndial::face.id,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = over_face,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &face.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header("Corvane_fulfl_e2_ms", &root_element, 100);
