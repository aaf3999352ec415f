// TemplateGauge: a needle on one host variable over a face that the artwork
// generator draws from face.txt, the reading in digits below it, a tooltip
// over the whole gauge and a click on the reading that sends a key event.
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "needle_table.h"
#include "standard_routines.h"
#include "text_format.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

// The host variable the needle shows, by its name in the host's table
// (gaugekit/host_variables.h); a name the table lacks does not compile.
constexpr HostVariableRef variable = host_variable("oil_temperature_1");

// What the gauge shows when its mouse area is pointed at, and what a click
// on the reading sends.
constexpr std::uint32_t help_id = tooltip::oil_temperature;
constexpr std::uint32_t click_event = key_event::pitot_heat_toggle;

// The raw value as the host's table reads it, held to the face's scale; a
// reading that is not a number shows the scale's start.
double reading_of(double raw)
{
    const double reading = raw * variable.row.raw.multiplier / variable.row.raw.divisor;
    if (reading > face::high) return face::high;
    if (!(reading >= face::low)) return face::low;
    return reading;
}

double __stdcall needle_value(ModuleVar* source) { return in_standard_x87(source->value, reading_of); }

constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(help_id),
    mouse_rect::child(template_gauge::click_box.x, template_gauge::click_box.y, template_gauge::click_box.width,
                      template_gauge::click_box.height, mouse_bits::click, nullptr, click_event),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

constinit auto table = needle_table(face::calibration);

constinit FailureRecord failures[] = {
    {.key = failure::key, .action = failure::needle_action},
    {.key = failure::end_of_list, .action = 0},
};

extern StringElement reading_text;

// The field's own source holds the raw value; the text is the reading in
// whole units.
double __stdcall reading_digits(double)
{
    const double reading = in_standard_x87(reading_text.sources[0].value, reading_of);
    format_text(reading_text.text, "%.0f", &reading, 1);
    return reading;
}

constinit StringElement reading_text = {
    .header = {.type = element_string,
               .resource_id = -1,
               .position = {template_gauge::reading_box.x, template_gauge::reading_box.y},
               .gauge = &gauge_header,
               .failures = failures,
               .draw_flags = draw_bits::follows_value | draw_bits::text},
    .sources = {{.id = variable.id()}, {.id = 0}, {.id = 0}},
    .callback = reading_digits,
    .box_size = {template_gauge::reading_box.width, template_gauge::reading_box.height},
    .text_color = 0x00FFFFFF,
    .back_color = 0x00181010,  // the dial face
    .highlight_color = 0x005C5C5C,
    .font_name = "Courier New",
    .font_weight = 700,
    .font_charset = 1,
    .text_format = 0x25,  // centred across and down, one line
    .max_chars = 5};

constinit NeedleElement needle = {
    .header = {.type = element_needle,
               .resource_id = face::needle.id,
               .position = template_gauge::pivot,
               .image_origin = face::needle_pivot,
               .gauge = &gauge_header,
               .failures = failures,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
    .source = {.id = variable.id()},
    .callback = needle_value,
    .reference_point = face::needle_tip,
    .table = table.data(),
    .table_size = std::int32_t(table.size()),
    .slew_limit = 6,
};

constinit ElementHeader* over_face[] = {&reading_text.header, &needle.header, nullptr};

constinit StaticImageElement dial = {
    .header = {.type = element_static_image,
               .resource_id = face::dial.id,
               .position = template_gauge::face_position,
               .gauge = &gauge_header,
               .next_list = over_face,
               .draw_flags = draw_bits::bitmap},
};

constinit ElementHeader* root_element = &dial.header;

}  // namespace

constinit GaugeHeader gauge_header = Routines::header("TemplateGauge", &root_element, 80);
