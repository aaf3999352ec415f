// What the engine data monitor must be, written down once for its tests,
// the review pictures and the artwork's tests: the module and its header,
// the face, the selector knob, the six text fields and their windows, the
// labels and click areas, the host variables the texts read, the fixed
// texts, and the click sound. Plain data: the native artwork tests include
// it too.
#pragma once

#include <cstdint>

#include "layout_types.h"

namespace expected::enginereadout {

inline constexpr const char* module = "EngineReadout";
inline constexpr const char* gauge_name = "QVTR_TARNA5_KRDU";
inline constexpr std::uint32_t size_mm = 133;

inline constexpr layout::Bitmap face = {4096, {271, 102}};

// The host variables the texts read, in the order the gauge binds them.
namespace var {
inline constexpr std::int32_t rpm_raw_1 = 136, rpm_raw_2 = 171, rpm_scale_1 = 154, rpm_scale_2 = 189;
inline constexpr std::int32_t throttle_1 = 128, throttle_2 = 163, manifold_1 = 152, manifold_2 = 187;
inline constexpr std::int32_t tit_1 = 144, tit_2 = 179;
inline constexpr std::int32_t tank_capacity_a = 292, tank_capacity_b = 298, tank_capacity_c = 294,
                              tank_capacity_d = 300;
inline constexpr std::int32_t fuel_quantity_a = 304, fuel_quantity_b = 303, fuel_flow_1 = 137, fuel_flow_2 = 172;
inline constexpr std::int32_t battery_charge_raw = 352, outside_air_raw = 350;
}  // namespace var

inline constexpr std::int32_t engine_vars[20] = {
    var::rpm_raw_1,       var::rpm_raw_2,       var::rpm_scale_1,        var::rpm_scale_2,
    var::throttle_1,      var::throttle_2,      var::manifold_1,         var::manifold_2,
    var::tit_1,           var::tit_2,           var::tank_capacity_a,    var::tank_capacity_b,
    var::tank_capacity_c, var::tank_capacity_d, var::fuel_quantity_a,    var::fuel_quantity_b,
    var::fuel_flow_1,     var::fuel_flow_2,     var::battery_charge_raw, var::outside_air_raw,
};

enum Page { inst = 1, elec, power, temp, fuel };
enum Unit { celsius = 0, fahrenheit = 1 };
enum Field { l1, l2, l3, r1, r2, r3 };

inline constexpr Page all_pages[] = {inst, elec, power, temp, fuel};
inline constexpr const char* field_names[] = {"L1", "L2", "L3", "R1", "R2", "R3"};
inline constexpr const char* page_names[] = {"", "INST", "ELEC", "PWR %", "TEMP", "FUEL"};
// The page names in file names of the review pictures.
inline constexpr const char* page_file_names[] = {"", "inst", "elec", "pwr", "temp", "fuel"};

// The selector knob: a five-image icon, image i showing page i + 1.
inline constexpr const char* knob_path = "root.next_list[0]";
inline constexpr layout::Bitmap knob_images[5] = {
    {4112, {29, 29}}, {4115, {29, 29}}, {4118, {29, 29}}, {4121, {29, 29}}, {4124, {29, 29}}};
inline constexpr layout::Point knob_position = {121, 34};

// The six text fields over the face, by field, and the two near-black
// windows they lie in: L1 to L3 in the left, R1 to R3 in the right.
inline constexpr layout::Point field_positions[6] = {{28, 19}, {28, 41}, {28, 63}, {163, 19}, {163, 41}, {163, 63}};
inline constexpr layout::Size field_size = {80, 18};
inline constexpr layout::Box left_window = {27, 15, 82, 70};
inline constexpr layout::Box right_window = {163, 15, 81, 70};

// The click areas over the page labels, by page (none for page 0), and over
// SEL; a click in the middle of one selects its page or switches the unit.
inline constexpr layout::Box page_areas[] = {
    {0, 0, 0, 0}, {126, 18, 17, 6}, {139, 26, 20, 6}, {125, 72, 25, 6}, {111, 64, 20, 6}, {111, 26, 18, 6}};
inline constexpr layout::Box sel_area = {248, 36, 11, 25};

constexpr layout::Point middle_of(const layout::Box& box) { return {box.x + box.width / 2, box.y + box.height / 2}; }

// The light marks on the face: the page labels by page, EXCD (which selects
// nothing), the two arrows (which have no click area) and the three letters
// of SEL.
inline constexpr layout::Box page_labels[] = {
    {0, 0, 0, 0}, {128, 19, 15, 5}, {141, 27, 17, 5}, {127, 73, 23, 5}, {113, 65, 17, 5}, {112, 27, 17, 5}};
inline constexpr layout::Box excd_label = {142, 65, 18, 5};
inline constexpr layout::Box up_arrow = {10, 28, 12, 8};
inline constexpr layout::Box down_arrow = {10, 63, 12, 8};
inline constexpr layout::Box sel_letters[] = {{250, 38, 10, 10}, {250, 44, 10, 7}, {250, 50, 10, 10}};

// The texts that do not depend on any variable, on each page in each unit.
struct FixedText {
    Page page;
    Field field;
    const char* celsius_text;
    const char* fahrenheit_text;
};
inline constexpr FixedText fixed_texts[] = {
    {elec, l1, "  28  AMP", "  28  AMP"},
    {elec, l2, " SYS  VLT", " SYS  VLT"},
    {elec, l3, " BAT  CHG", " BAT  CHG"},
    {elec, r1, "  28  AMP", "  28  AMP"},
    {elec, r2, "28.5  VLT", "28.5  VLT"},
    {temp, l1, "TEMP     ", "TEMP     "},
    {temp, l2, "CABIN    ", "CABIN    "},
    {temp, l3, "OUTSIDE   ", "OUTSIDE   "},
    {temp, r1, "", ""},
    {temp,
     r2,
     "  22  \xB0"
     "C  ",
     "  72  \xB0"
     "F  "},
    {fuel, l1, "FUEL     ", "FUEL     "},
    {fuel, l2, "REMAIN   ", "REMAIN   "},
    {fuel, l3, "USED     ", "USED     "},
};

// The fixed text of a field; a field the table lacks is an error (at
// compile time where the arguments are constant).
constexpr const char* fixed_text(Page page, Field field, Unit unit)
{
    for (const FixedText& f : fixed_texts)
        if (f.page == page && f.field == field) return unit == celsius ? f.celsius_text : f.fahrenheit_text;
    throw "no such fixed text in the table";
}

// A turbine inlet temperature whose text on INST tells the unit shown.
struct TitReading {
    double raw;
    const char* celsius_text;
    const char* fahrenheit_text;
};
inline constexpr TitReading tit_28000 = {28000, "1470  TIT", "2678  TIT"};

// The click sound: the committed file's size, and the bytes of its samples
// that the module copies into its sound buffer.
inline constexpr const char* click_file = "EngineReadout/KLICK1.wav";
inline constexpr std::uint32_t click_file_bytes = 11646;
inline constexpr std::uint32_t click_sample_bytes = 11520;

}  // namespace expected::enginereadout
