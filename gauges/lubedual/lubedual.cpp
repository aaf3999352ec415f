// The dual oil gauge of one engine: oil temperature on the left half of the
// dial, oil pressure on the right, two needles on a common pivot. Built once
// per engine from that engine's design row.
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "needle_table.h"
#include "standard_routines.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

// All that differs between the two engines' gauges. The build names the row
// it is built from (GAUGE_DESIGN).
struct LubeDualDesign {
    const char* gauge_name;
    std::int32_t oil_temperature_var;
    std::int32_t oil_pressure_var;
};

constexpr LubeDualDesign engine_1 = {
    .gauge_name = "Corvane_op_ot_ms",
    .oil_temperature_var = host_var::oil_temperature_1,
    .oil_pressure_var = host_var::oil_pressure_1,
};

constexpr LubeDualDesign engine_2 = {
    .gauge_name = "Corvane_op_ot_e2_ms",
    .oil_temperature_var = host_var::oil_temperature_2,
    .oil_pressure_var = host_var::oil_pressure_2,
};

constexpr const LubeDualDesign& design = GAUGE_DESIGN;

// The factors are applied one at a time in this order (together the host's
// 5/598); merging them would change the last bit of the result.
static_assert(has_factor(design.oil_temperature_var, 9.0 * 25.0, 117.0 * 5.0 * 46.0));
double oil_temperature_of(double raw)
{
    const double celsius = raw * (1.0 / 117.0) * 9.0 * 0.2 * (25.0 / 46.0);
    if (celsius > 120.0) return 250.0;
    if (!(celsius >= 50.0)) return 50.0;  // not a number reads cold too
    return celsius;
}

constexpr double raw_per_psi = 298.0;
static_assert(has_factor(design.oil_pressure_var, 1.0, raw_per_psi));
double oil_pressure_of(double raw)
{
    const double psi = raw * (1.0 / raw_per_psi);
    if (psi > 100.0) return 100.0;
    if (psi >= 5.0) return psi;
    return 0.0;  // below 5, or not a number
}

// Degrees Celsius, from 50 (a cold engine reads 50, never less) up to 120;
// anything hotter shows 250, past the table's last point.
double __stdcall oil_temperature_value(ModuleVar* source) { return in_standard_x87(source->value, oil_temperature_of); }

// Psi: 0 below 5, then as converted up to 100.
double __stdcall oil_pressure_value(ModuleVar* source) { return in_standard_x87(source->value, oil_pressure_of); }

// Tooltips only: the temperature half and the pressure half of the dial,
// inside two whole-gauge parents. Each half needs its own end record even
// though it holds no children.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(),
    mouse_rect::whole_gauge(),
    mouse_rect::parent(0, 0, 150, 299, tooltip::oil_temperature),
    mouse_rect::end_of_parent,
    mouse_rect::parent(150, 0, 150, 299, tooltip::oil_pressure),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_parent,
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

constinit auto oil_temperature_table = needle_table(lubedual::oil_temperature_calibration);
constinit auto oil_pressure_table = needle_table(lubedual::oil_pressure_calibration);

// Shared by both needles.
constinit FailureRecord oil_failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = 0},
};

constinit NeedleElement oil_pressure_needle = {
    .header = {.type = element_needle,
               .resource_id = lubedual::needle.id,
               .position = lubedual::pivot,
               .image_origin = lubedual::needle_pivot,
               .gauge = &gauge_header,
               .failures = oil_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = design.oil_pressure_var},
    .callback = oil_pressure_value,
    .reference_point = lubedual::needle_tip,
    .table = oil_pressure_table.data(),
    .table_size = std::int32_t(oil_pressure_table.size()),
    .slew_limit = 2,
};

constinit ElementHeader* over_temperature_needle[] = {&oil_pressure_needle.header, nullptr};

constinit NeedleElement oil_temperature_needle = {
    .header = {.type = element_needle,
               .resource_id = lubedual::needle.id,
               .position = lubedual::pivot,
               .image_origin = lubedual::needle_pivot,
               .gauge = &gauge_header,
               .next_list = over_temperature_needle,
               .failures = oil_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = design.oil_temperature_var},
    .callback = oil_temperature_value,
    .reference_point = lubedual::needle_tip,
    .table = oil_temperature_table.data(),
    .table_size = std::int32_t(oil_temperature_table.size()),
    .slew_limit = 6,
};

constinit ElementHeader* over_dial[] = {&oil_temperature_needle.header, nullptr};

constinit StaticImageElement dial = {
    .header = {.type = element_static_image,
               .resource_id = lubedual::dial.id,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = over_dial,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &dial.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header(design.gauge_name, &root_element, 100);
