// The engine data monitor: two text windows of three lines each and a
// selector knob between them. A click on a label next to the knob selects
// one of five pages (INST, ELEC, PWR %, TEMP, FUEL; EXCD selects nothing),
// a click on SEL switches every temperature between degrees Celsius and
// Fahrenheit, and each of them clicks. The page and the unit are the
// module's own and outlive kill; the texts are made from twenty host
// variables of the gauge's own, looked up after the elements are updated,
// so every text shows the values of the update before.
#include "gauge_click.h"
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"
#include "text_format.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

using enginereadout::page_count;

// The host shows image i of the knob icon as its first bitmap + 3 i.
static_assert(enginereadout::selector_knob[page_count - 1].id ==
              enginereadout::selector_knob[0].id + 3 * (page_count - 1));

// ---- Module state ------------------------------------------------------

// 1 INST, 2 ELEC, 3 PWR %, 4 TEMP, 5 FUEL: written by the page areas only.
constinit std::int32_t monitor_page = 1;

enum TemperatureUnit : std::int32_t { celsius = 0, fahrenheit = 1 };
constinit std::int32_t temperature_unit = celsius;  // written by the SEL area only

// ---- The click -------------------------------------------------------------

// The module's own "KLICK1" resource.
constinit clicksound::GaugeClick click_sound;

void play_click() { click_sound.play(); }

// ---- The host variables the texts read ---------------------------------

// In the order they are bound and looked up.
enum EngineVar {
    rpm_raw_1,
    rpm_raw_2,
    rpm_scale_1,
    rpm_scale_2,
    throttle_1,
    throttle_2,
    manifold_1,
    manifold_2,
    tit_1,
    tit_2,
    tank_capacity_a,
    tank_capacity_b,
    tank_capacity_c,
    tank_capacity_d,
    fuel_quantity_a,
    fuel_quantity_b,
    fuel_flow_1,
    fuel_flow_2,
    battery_charge_raw,
    outside_air_raw,
    engine_var_count
};

constinit ModuleVar engine_vars[engine_var_count] = {
    {.id = host_var::engine_speed_raw_1},
    {.id = host_var::engine_speed_raw_2},
    {.id = host_var::engine_speed_scale_1},
    {.id = host_var::engine_speed_scale_2},
    {.id = host_var::throttle_lever_1},
    {.id = host_var::throttle_lever_2},
    {.id = host_var::manifold_pressure_1},
    {.id = host_var::manifold_pressure_2},
    {.id = host_var::turbine_inlet_temperature_1},
    {.id = host_var::turbine_inlet_temperature_2},
    {.id = host_var::tank_capacity_a},
    {.id = host_var::tank_capacity_b},
    {.id = host_var::tank_capacity_c},
    {.id = host_var::tank_capacity_d},
    {.id = host_var::fuel_quantity_a},
    {.id = host_var::fuel_quantity_b},
    {.id = host_var::fuel_flow_1},
    {.id = host_var::fuel_flow_2},
    {.id = host_var::battery_charge_current},
    {.id = host_var::outside_air_temperature},
};

// ---- What each field shows on each page ----------------------------------

enum Field { l1, l2, l3, r1, r2, r3, field_count };

enum class Reading {
    fixed,  // a text that depends on no value; the field returns its argument
    manifold_1,
    manifold_2,
    rpm_1,
    rpm_2,
    throttle_1,
    throttle_2,
    tit_1,
    tit_2,
    battery_charge,
    outside_air,
    endurance,
    fuel_remaining,
    fuel_used,
};

struct FieldText {
    Reading reading;
    const char* text;                       // the format, or the fixed text
    const char* fahrenheit_text = nullptr;  // where the text differs in degrees Fahrenheit
};

// The degree sign is byte 0xB0 of code page 1252.
constexpr FieldText page_texts[page_count][field_count] = {
    {
        // INST
        {Reading::manifold_1, "%4.1f  MAP"},
        {Reading::rpm_1, "%4d  RPM"},
        {Reading::tit_1, "%4.0f  TIT"},
        {Reading::manifold_2, "%4.1f  MAP"},
        {Reading::rpm_2, "%4d  RPM"},
        {Reading::tit_2, "%4.0f  TIT"},
    },
    {
        // ELEC
        {Reading::fixed, "  28  AMP"},
        {Reading::fixed, " SYS  VLT"},
        {Reading::fixed, " BAT  CHG"},
        {Reading::fixed, "  28  AMP"},
        {Reading::fixed, "28.5  VLT"},
        {Reading::battery_charge, "  %2d  AMP"},
    },
    {
        // PWR %
        {Reading::throttle_1, " %3d  %%"},
        {Reading::rpm_1, "%4d  RPM"},
        {Reading::manifold_1, "%4.1f  MAP"},
        {Reading::throttle_2, " %3d  %%"},
        {Reading::rpm_2, "%4d  RPM"},
        {Reading::manifold_2, "%4.1f  MAP"},
    },
    {
        // TEMP: the cabin temperature is a fixed text in either unit
        {Reading::fixed, "TEMP     "},
        {Reading::fixed, "CABIN    "},
        {Reading::fixed, "OUTSIDE   "},
        {Reading::fixed, ""},
        {Reading::fixed,
         "  22  \xB0"
         "C  ",
         "  72  \xB0"
         "F  "},
        {Reading::outside_air,
         " %3d  \xB0"
         "C ",
         " %3d  \xB0"
         "F "},
    },
    {
        // FUEL
        {Reading::fixed, "FUEL     "},
        {Reading::fixed, "REMAIN   "},
        {Reading::fixed, "USED     "},
        {Reading::endurance, "%02d:%02d END"},
        {Reading::fuel_remaining, "%4d  GAL"},
        {Reading::fuel_used, "%4d  GAL"},
    },
};

// More than 59 hours 59 minutes of fuel: no hours and minutes are shown.
constexpr double endurance_limit_seconds = 215940.0;
constexpr const char* endurance_beyond_limit = "* * * END";

// ---- Conversions ---------------------------------------------------------

// The conversions read the host's values where it wrote them.
using HostValues = ModuleVar[engine_var_count];

// A reading as the text shows it: value (after its limit) is what the field
// returns; the text is made from arguments.
struct Shown {
    double value;
    double arguments[2];
    bool beyond_limit;  // the endurance text without hours and minutes
};

double rpm(double raw, double scale)
{
    const double speed = raw / (65535.0 / scale);  // a scale of 0 makes it 0
    return speed > 9999.0 ? 9999.0 : speed;
}

double throttle_percent(double raw)
{
    const double percent = raw * 0.006103515;
    return percent > 99.5 ? 100.0 : percent;
}

double in_unit(double celsius_value, std::int32_t unit)
{
    return unit == fahrenheit ? celsius_value * 9.0 / 5.0 + 32.0 : celsius_value;
}

// Hours and minutes from fuel on board over fuel flow. Fuel with no flow is
// an endless endurance; no fuel is none, with or without flow, and so is an
// endurance below zero (fuel and flow of opposite signs).
Shown endurance(const HostValues& v)
{
    const double fuel = v[fuel_quantity_a].value + v[fuel_quantity_b].value;
    const double flow = v[fuel_flow_1].value + v[fuel_flow_2].value;
    const double seconds = fuel / flow * 3600.0;
    if (seconds > endurance_limit_seconds) return {.value = seconds, .beyond_limit = true};
    if (!(seconds >= 0.0)) return {.value = seconds, .arguments = {0.0, 0.0}};
    const double hours = double(truncated_int32(seconds / 3600.0));
    const double minutes = double(truncated_int32((seconds - hours * 3600.0) / 60.0));
    return {.value = seconds, .arguments = {hours, minutes}};
}

// The factors the monitor shares with the host's table. Its manifold
// pressure (0.000976577 for the host's 1/1024) and throttle percentage are
// its own.
constexpr double celsius_per_tit_raw = 0.052490234;
constexpr double raw_per_ampere = 655.35;
constexpr double celsius_per_outside_air_raw = 256.0;
static_assert(has_factor(host_var::turbine_inlet_temperature_1, celsius_per_tit_raw, 1.0));
static_assert(has_factor(host_var::turbine_inlet_temperature_2, celsius_per_tit_raw, 1.0));
static_assert(has_factor(host_var::battery_charge_current, 1.0, raw_per_ampere));
static_assert(has_factor(host_var::outside_air_temperature, celsius_per_outside_air_raw, 1.0));

// One copy, for every field and for both sides of the x87 guard.
[[gnu::noinline]] Shown converted(Reading reading, std::int32_t unit, const HostValues& v)
{
    auto shown = [](double value) { return Shown{.value = value, .arguments = {value, 0.0}}; };
    switch (reading) {
    case Reading::fixed: break;
    case Reading::manifold_1: return shown(v[manifold_1].value * 0.000976577);
    case Reading::manifold_2: return shown(v[manifold_2].value * 0.000976577);
    case Reading::rpm_1: return shown(rpm(v[rpm_raw_1].value, v[rpm_scale_1].value));
    case Reading::rpm_2: return shown(rpm(v[rpm_raw_2].value, v[rpm_scale_2].value));
    case Reading::throttle_1: return shown(throttle_percent(v[throttle_1].value));
    case Reading::throttle_2: return shown(throttle_percent(v[throttle_2].value));
    case Reading::tit_1: return shown(in_unit(v[tit_1].value * celsius_per_tit_raw, unit));
    case Reading::tit_2: return shown(in_unit(v[tit_2].value * celsius_per_tit_raw, unit));
    case Reading::battery_charge: return shown(v[battery_charge_raw].value / raw_per_ampere);
    case Reading::outside_air: return shown(in_unit(v[outside_air_raw].value * celsius_per_outside_air_raw, unit));
    case Reading::endurance: return endurance(v);
    case Reading::fuel_remaining: return shown(v[fuel_quantity_a].value + v[fuel_quantity_b].value);
    case Reading::fuel_used:
        return shown((v[tank_capacity_c].value + v[tank_capacity_d].value) +
                     (v[tank_capacity_a].value + v[tank_capacity_b].value) -
                     (v[fuel_quantity_a].value + v[fuel_quantity_b].value));
    }
    return {};
}

// ---- Text fields ---------------------------------------------------------

extern StringElement text_fields[field_count];

// Rewrites the field's whole text for the page and unit selected, and
// returns the number the text was made from, or argument for a fixed text.
// Writes nothing but the text buffer, and never past its text_buffer_size.
// Made inside each field's callback, where the field is a constant.
[[gnu::always_inline]] inline double show_field(Field field, double argument)
{
    const FieldText& row = page_texts[monitor_page - 1][field];
    const std::int32_t unit = temperature_unit;
    const char* text = unit == fahrenheit && row.fahrenheit_text ? row.fahrenheit_text : row.text;
    char* buffer = text_fields[field].text;
    if (row.reading == Reading::fixed) {
        copy_text(buffer, text);
        return argument;
    }
    const Shown shown =
        in_standard_x87(engine_vars, [&](const HostValues& v) { return converted(row.reading, unit, v); });
    if (shown.beyond_limit)
        copy_text(buffer, endurance_beyond_limit);
    else
        format_text(buffer, text, shown.arguments, 2);
    return shown.value;
}

template <Field field>
double __stdcall field_text(double argument)
{
    return show_field(field, argument);
}

// ---- The knob and the mouse areas --------------------------------------

// The host shows knob image monitor_page - 1.
double __stdcall selector_icon(ModuleVar*) { return double(monitor_page - 1); }

template <std::int32_t page>
std::int32_t __stdcall select_page(MousePosition*, std::uint32_t)
{
    monitor_page = page;
    play_click();
    return 0;
}

std::int32_t __stdcall toggle_temperature_unit(MousePosition*, std::uint32_t)
{
    temperature_unit = temperature_unit == celsius ? fahrenheit : celsius;
    play_click();
    return 1;
}

constexpr MouseRect click_area(const layout::Box& box, MouseCallback callback)
{
    return mouse_rect::child(box.x, box.y, box.width, box.height, mouse_bits::click, callback);
}

// The page labels in page order, then SEL. EXCD and the two arrow buttons
// have no area.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(),
    click_area(enginereadout::page_areas[0], select_page<1>),
    click_area(enginereadout::page_areas[1], select_page<2>),
    click_area(enginereadout::page_areas[2], select_page<3>),
    click_area(enginereadout::page_areas[3], select_page<4>),
    click_area(enginereadout::page_areas[4], select_page<5>),
    click_area(enginereadout::unit_toggle_area, toggle_temperature_unit),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

// ---- Elements --------------------------------------------------------------

// Shared by the knob and the six text fields.
constinit FailureRecord display_failures[] = {
    {.key = failure::key, .action = failure::display_action},
    {.key = failure::end_of_list, .action = 0},
};

// Red text on black, centred on one line in the field's box.
constexpr StringElement text_field(Field field, TextCallback callback)
{
    const layout::Point& position = enginereadout::text_field_positions[field];
    return {.header = {.type = element_string,
                       .resource_id = -1,
                       .position = {position.x, position.y},
                       .gauge = &gauge_header,
                       .failures = display_failures,
                       .draw_flags = draw_bits::follows_value | draw_bits::text},
            .sources = {{.id = host_var::text_field_source}, {.id = 0}, {.id = 0}},
            .callback = callback,
            .box_size = {enginereadout::text_field_size.width, enginereadout::text_field_size.height},
            .text_color = 0x000000FF,
            .back_color = 0x00000000,
            .highlight_color = 0x005C5C5C,
            .font_name = "Courier New",
            .font_weight = 400,
            .font_charset = 1,
            .text_format = 0x25,  // centred across and down, one line
            .max_chars = 9};
}

constinit StringElement text_fields[field_count] = {
    text_field(l1, field_text<l1>),
    text_field(l2, field_text<l2>),
    text_field(l3, field_text<l3>),
    text_field(r1, field_text<r1>),
    text_field(r2, field_text<r2>),
    text_field(r3, field_text<r3>),
};

constinit IconElement selector_knob = {
    .header = {.type = element_icon,
               .resource_id = enginereadout::selector_knob[0].id,
               .position = {enginereadout::selector_position.x, enginereadout::selector_position.y},
               .gauge = &gauge_header,
               .failures = display_failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value | draw_bits::selector},
    .source = {.id = 0},
    .callback = selector_icon,
    .icon_count = page_count,
};

constinit ElementHeader* over_face[] = {
    &selector_knob.header,
    &text_fields[l1].header,
    &text_fields[l2].header,
    &text_fields[l3].header,
    &text_fields[r1].header,
    &text_fields[r2].header,
    &text_fields[r3].header,
    nullptr,
};

constinit StaticImageElement face = {
    .header = {.type = element_static_image,
               .resource_id = enginereadout::face.id,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = over_face,
               .draw_flags = draw_bits::bitmap},
};

// ---- Gauge routines ------------------------------------------------------

using Routines = StandardRoutines<gauge_header, mouse_list>;

// The gauge's own host variables are bound once the elements are installed,
// before the mouse list.
void __stdcall install(std::uint32_t resource_handle)
{
    forward_install_elements(gauge_header, resource_handle);
    for (ModuleVar& var : engine_vars) services().initialize_var(&var);
    forward_install_mouse_list(gauge_header, mouse_list);
}

// The texts are made inside update_elements, from the values looked up by
// the update before.
void __stdcall update()
{
    services().update_elements(root_of(gauge_header));
    for (ModuleVar& var : engine_vars) services().lookup_var(&var);
}

constexpr GaugeHeader with_own_routines(GaugeHeader header)
{
    header.install = install;
    header.update = update;
    return header;
}

constinit ElementHeader* root_element = &face.header;

}  // namespace

constinit GaugeHeader gauge_header = clicksound::with_click<Routines, click_sound>(
    with_own_routines(Routines::header("QVTR_TARNA5_KRDU", &root_element, 133)));
