// The dual oil gauge of one engine: oil temperature on the left half of the
// dial, oil pressure on the right, two needles on a common pivot. Built once
// per engine from that engine's design row.
#include "identifiers.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"
#include "x87_precision.h"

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

namespace bitmap {
constexpr std::int32_t needle = 101;
constexpr std::int32_t dial = 102;
// 103, a disc of the hub's size, is carried in the resources but drawn by no element.
}  // namespace bitmap

// Both needles turn about the dial's centre; in the needle bitmap the pivot
// lies in the black surround left of the pointer and the tip at (124, 23).
constexpr PixelPoint pivot = {151, 151};
constexpr PixelPoint needle_pivot = {23, 23};
constexpr PixelPoint needle_tip = {124, 23};

// The factors are applied one at a time in this order (together 5/598);
// merging them would change the last bit of the result.
double oil_temperature_of(double raw)
{
    const double celsius = raw * (1.0 / 117.0) * 9.0 * 0.2 * (25.0 / 46.0);
    if (celsius > 120.0) return 250.0;
    if (!(celsius >= 50.0)) return 50.0;  // not a number reads cold too
    return celsius;
}

double oil_pressure_of(double raw)
{
    const double psi = raw * (1.0 / 298.0);
    if (psi > 100.0) return 100.0;
    if (psi >= 5.0) return psi;
    return 0.0;  // below 5, or not a number
}

// Degrees Celsius, from 50 (a cold engine reads 50, never less) up to 120;
// anything hotter shows 250, past the table's last point.
double __stdcall oil_temperature_value(ModuleVar* source)
{
    return at_double_precision(source->value, oil_temperature_of);
}

// Psi: 0 below 5, then as converted up to 100.
double __stdcall oil_pressure_value(ModuleVar* source) { return at_double_precision(source->value, oil_pressure_of); }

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

// The angles are the host's: it works them out from the points at install.
constinit NonlinearityPoint oil_temperature_table[5] = {
    {.x = 102, .y = 261, .value = 0.0, .angle = 0.0},
    {.x = 56, .y = 228, .value = 40.0, .angle = 0.0},
    {.x = 33, .y = 174, .value = 80.0, .angle = 0.0},
    {.x = 32, .y = 144, .value = 90.0, .angle = 0.0},
    {.x = 66, .y = 67, .value = 120.0, .angle = 0.0},
};

// Falls along the table: the points still run clockwise, from the top down.
constinit NonlinearityPoint oil_pressure_table[5] = {
    {.x = 238, .y = 67, .value = 100.0, .angle = 0.0},
    {.x = 268, .y = 118, .value = 80.0, .angle = 0.0},
    {.x = 274, .y = 148, .value = 60.0, .angle = 0.0},
    {.x = 260, .y = 208, .value = 40.0, .angle = 0.0},
    {.x = 217, .y = 253, .value = 0.0, .angle = 0.0},
};

// Shared by both needles.
constinit FailureRecord oil_failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = 0},
};

constinit NeedleElement oil_pressure_needle = {
    .header = {.type = element_needle,
               .resource_id = bitmap::needle,
               .position = pivot,
               .image_origin = needle_pivot,
               .gauge = &gauge_header,
               .failures = oil_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = design.oil_pressure_var},
    .callback = oil_pressure_value,
    .reference_point = needle_tip,
    .table = oil_pressure_table,
    .table_size = 5,
    .slew_limit = 2,
};

constinit ElementHeader* over_temperature_needle[] = {&oil_pressure_needle.header, nullptr};

constinit NeedleElement oil_temperature_needle = {
    .header = {.type = element_needle,
               .resource_id = bitmap::needle,
               .position = pivot,
               .image_origin = needle_pivot,
               .gauge = &gauge_header,
               .next_list = over_temperature_needle,
               .failures = oil_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = design.oil_temperature_var},
    .callback = oil_temperature_value,
    .reference_point = needle_tip,
    .table = oil_temperature_table,
    .table_size = 5,
    .slew_limit = 6,
};

constinit ElementHeader* over_dial[] = {&oil_temperature_needle.header, nullptr};

constinit StaticImageElement dial = {
    .header = {.type = element_static_image,
               .resource_id = bitmap::dial,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = over_dial,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &dial.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header(design.gauge_name, &root_element, 100);
