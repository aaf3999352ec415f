// A round single-needle dial with a centre cap over the needle's hub, built
// as the manifold pressure dial (engine 1) or the tachometer (engine 2).
// Everything but the values in DialDesign is the same in both.
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "needle_table.h"
#include "standard_routines.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

struct DialScale {
    double multiplier;
    double divisor;
    double upper_limit;
};

// The raw host variable times the multiplier, divided by the divisor, held to 0
// and the scale's top. The top is tested first and strictly (a reading of
// exactly the top is the same number). A reading that is not a number
// passes that test and shows 0, as a negative one does.
template <DialScale scale>
double scaled_reading(double raw)
{
    const double reading = raw * scale.multiplier / scale.divisor;
    if (reading > scale.upper_limit) return scale.upper_limit;
    if (!(reading >= 0.0)) return 0.0;
    return reading;
}

// All that differs between the two dials. The build names the row it is
// built from (GAUGE_DESIGN).
struct DialDesign {
    const char* gauge_name;
    std::int32_t source_var;
    DialScale scale;
    const std::array<layout::CalibrationPoint, boosttach::numbered_marks>& calibration;
    std::uint32_t help_id;
    std::int32_t failure_terminator_action;  // carried as it stands; the list ends at key 0
};

// Inches of mercury: raw / 1024; held to 0 to 35.
constexpr DialDesign manifold_pressure = {
    .gauge_name = "Halvenor.Manifold_Pressure.1",
    .source_var = host_var::manifold_pressure_1,
    .scale = {.multiplier = 64.0, .divisor = 65536.0, .upper_limit = 35.0},
    .calibration = boosttach::manifold_pressure_calibration,
    .help_id = tooltip::manifold_pressure,
    .failure_terminator_action = 0,
};

// RPM: a raw 16384 is 2650 RPM; held to 0 to 3000.
constexpr DialDesign tachometer = {
    .gauge_name = "Halvenor.RPM.2",
    .source_var = host_var::tachometer_speed_2,
    .scale = {.multiplier = 2650.0, .divisor = 16384.0, .upper_limit = 3000.0},
    .calibration = boosttach::engine_speed_calibration,
    .help_id = tooltip::engine_speed,
    .failure_terminator_action = 2,
};

// Both dials read their variable as the host's table does.
static_assert(has_factor(manifold_pressure.source_var, manifold_pressure.scale.multiplier,
                         manifold_pressure.scale.divisor));
static_assert(has_factor(tachometer.source_var, tachometer.scale.multiplier, tachometer.scale.divisor));

constexpr const DialDesign& design = GAUGE_DESIGN;

// The needle's value callback: the raw host variable on the dial's scale.
double __stdcall dial_reading(ModuleVar* source)
{
    return in_standard_x87(source->value, scaled_reading<design.scale>);
}

// A 0 x 0 parent: the host sizes it to the whole gauge.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(design.help_id),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

// In the face bitmap's own pixels: on the gauge the marks lie as far right of
// the table's points as the face stands from the gauge's left edge.
constinit auto table = needle_table(design.calibration);

// Shared by the face, the needle and the cap.
constinit FailureRecord dial_failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = design.failure_terminator_action},
};

// Drawn after the needle, so the needle's hub never shows over it.
constinit StaticImageElement centre_cap = {
    .header = {.type = element_static_image,
               .resource_id = boosttach::centre_cap.id,
               .position = boosttach::cap_position,
               .gauge = &gauge_header,
               .failures = dial_failures,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* over_needle[] = {&centre_cap.header, nullptr};

constinit NeedleElement needle = {
    .header = {.type = element_needle,
               .resource_id = boosttach::needle.id,
               .position = boosttach::needle_position,
               .image_origin = boosttach::needle_pivot,
               .gauge = &gauge_header,
               .next_list = over_needle,
               .failures = dial_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = design.source_var},
    .callback = dial_reading,
    .reference_point = boosttach::needle_reference,
    .table = table.data(),
    .table_size = std::int32_t(table.size()),
    .slew_limit = 6,
};

constinit ElementHeader* over_face[] = {&needle.header, nullptr};

constinit StaticImageElement face = {
    .header = {.type = element_static_image,
               .resource_id = boosttach::face.id,
               .position = boosttach::face_position,
               .gauge = &gauge_header,
               .next_list = over_face,
               .failures = dial_failures,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &face.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header(design.gauge_name, &root_element, 57);
