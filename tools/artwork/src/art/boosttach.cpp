/*
 * Builds the artwork of a round gauge with two possible faces, manifold pressure and engine speed,
 * plus the needle and cap. The red lines come from the shared gaugekit constants and the scale
 * tables from the layout header, so a change there moves the band, the red mark and the long marks
 * together. A FaceDesign carries one scale's data into the common painter. Each public function
 * returns a Drawing whose callback paints when it is called with a cairo context, not when the
 * Drawing is made.
 */
#include <numbers>
#include <span>
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "boosttach/layout.h"
#include "fonts.h"
#include "red_lines.h"

namespace {

constexpr double face_radius = 127;
constexpr double mark_inner = 100;   // every mark starts here
constexpr double short_outer = 110;  // long marks reach their table point
constexpr Rgb needle_hub{22, 24, 42};
constexpr Rgb cap_grey{36, 36, 42};

// Values in table, short_marks and red_line share one unit, because all of them go through the
// same DialScale to become angles.
struct FaceDesign {
    std::span<const layout::CalibrationPoint> table;
    std::vector<double> short_marks;
    double red_line;
    std::vector<std::string> numerals;  // one per table point
    const char* label_top;
    const char* label_bottom;
};

FaceDesign manifold_pressure()
{
    FaceDesign d{boosttach::manifold_pressure_calibration,
                 {2, 4, 6, 8},
                 gaugekit::red_line::manifold_pressure,
                 {"0", "10", "15", "20", "25", "30", "35"},
                 "MAP",
                 "IN.HG"};
    // The numbered multiples of 5 are skipped, as is a whole-number red line. The comparison is
    // between int and double, so a red line of 32.5 would match no step and every short mark would
    // stay.
    for (int inches = 11; inches < 35; ++inches)
        if (inches % 5 != 0 && inches != d.red_line) d.short_marks.push_back(inches);
    return d;
}

FaceDesign engine_speed()
{
    FaceDesign d{boosttach::engine_speed_calibration,
                 {},
                 gaugekit::red_line::engine_speed,
                 {"0", "5", "10", "15", "20", "25", "30"},
                 "RPM",
                 "X100"};
    // No test for the red line is needed here: if it fell on a multiple of 100, the red mark,
    // longer and wider than a short mark, would be painted over the white one.
    for (int rpm = 100; rpm < 3000; rpm += 100)
        if (rpm % 500 != 0) d.short_marks.push_back(rpm);
    return d;
}

void paint_face(cairo_t* cr, const FaceDesign& d)
{
    paint_dial_body(cr, face_radius, 0x4096);
    const DialScale s(boosttach::face_centre, d.table);
    const double first = d.table.front().value;

    // Starts at the table's first value and ends at the red line, so the red line should lie
    // within the table's range.
    scale_band(
        cr,
        s,
        first,
        d.red_line,
        [](double) { return mark_inner - 4; },
        [](double) { return mark_inner + 4; },
        gauge_green);
    for (double v : d.short_marks) radial_mark(cr, s, s.angle_at(v), mark_inner, short_outer, 2.6, white);
    // One pass places both the long mark and its numeral. The numeral is centred at radius 84,
    // inside the marks that start at 100, while the outer end follows each point's own radius.
    for (std::size_t i = 0; i < d.table.size(); ++i) {
        const double v = d.table[i].value;
        // One pixel past the table point, so the point's pixel is fully white.
        radial_mark(cr, s, s.angle_at(v), mark_inner, s.radius_at(v) + 1.0, 3.4, white);
        text_centred(cr, Typeface::condensed_bold, 21, d.numerals[i], s.at(s.angle_at(v), 84), white);
    }
    radial_mark(cr, s, s.angle_at(d.red_line), mark_inner - 5, short_outer + 2, 3.2, gauge_red);

    // Between the last numeral and the first, at the upper right.
    const double label_angle = (s.angle_at(d.table.back().value) + s.angle_at(first) + 360) / 2;
    // Both label lines hang on this one point. Since y grows downwards in cairo, the first is set
    // 7 pixels above it and the second 9 below.
    const Point label = s.at(label_angle, 62);
    text_centred(cr, Typeface::sans_bold, 15, d.label_top, {label.x, label.y - 7}, white);
    text_centred(cr, Typeface::sans_bold, 10, d.label_bottom, {label.x, label.y + 9}, white, Hinting::crisp);

    // A small dark index mark below the centre.
    const Point index{s.centre().x, s.centre().y + 52};
    // The larger, lighter disc goes first; the dark one on top leaves a rim 1.3 pixels wide.
    fill_disc(cr, index, 5.5, Rgb{70, 70, 78});
    fill_disc(cr, index, 4.2, Rgb{10, 10, 14});
}

}  // namespace

Drawing round_dial_face(RoundDial dial)
{
    const FaceDesign design = dial == RoundDial::manifold_pressure ? manifold_pressure() : engine_speed();
    return {boosttach::face.size.width,
            boosttach::face.size.height,
            [design](cairo_t* cr) { paint_face(cr, design); },
            dial_outside(),
            {dial_face, white, gauge_green, gauge_red}};
}

Drawing round_dial_needle()
{
    // The hub disc is centred on (23.5, 23.5) and holds the needle's pivot; a
    // dark neck carries the white pointer out from x 55 to its tip at x 124.
    const Point hub{23.5, 23.5};
    constexpr double hub_radius = 23.5;  // 47 pixels across
    const Polygon neck{{40, 16}, {56, 17}, {56, 31}, {40, 32}};
    // The outline ends at x 125, one past the tip, so pixel column 124 is covered.
    const Polygon pointer = pointer_outline(55, 124);
    return {boosttach::needle.size.width,
            boosttach::needle.size.height,
            [=](cairo_t* cr) {
                fill_polygon_bleeding(cr, neck, needle_hub);
                paint_hub(cr, hub, hub_radius, needle_hub);
                fill_disc(cr, hub, 3.5, Rgb{10, 10, 18});
                fill_polygon_bleeding(cr, pointer, white);
                // A slightly darker strip below the axis at y 24 shades the pointer's lower half,
                // so it must follow the white fill.
                fill_polygon(cr, {{55, 24}, {125, 24}, {125, 25}, {55, 31.5}}, Rgb{228, 228, 234});
            },
            outside_polygons({neck, pointer}, {{hub, hub_radius}}),
            {white}};
}

Drawing round_dial_cap()
{
    const Point centre{35.5, 35.5};
    constexpr double radius = 35.5;
    return {boosttach::centre_cap.size.width,
            boosttach::centre_cap.size.height,
            [=](cairo_t* cr) {
                paint_hub(cr, centre, radius, cap_grey);
                // Clears any current point, since cairo_arc would otherwise join it to the ring
                // with a straight line.
                cairo_new_path(cr);
                cairo_arc(cr, centre.x, centre.y, radius - 9, 0, 2 * std::numbers::pi);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            },
            outside_circle(centre.x, centre.y, radius),
            {}};
}
