/*
 * Draws the face, needle and centre cap of a round gauge that shows either manifold pressure or
 * engine speed. Two builder functions put everything that differs between the scales into a
 * FaceDesign, and a single painter turns either design into a face, so both share one geometry.
 * The public functions do not paint: each returns a Drawing made of a bitmap size, a cairo
 * callback, an outside mask and a colour list. The callbacks capture by value, since the locals
 * they use end with the function.
 */
#include <numbers>
#include <span>
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "boosttach/layout.h"
#include "fonts.h"

namespace {

constexpr double kFaceRadius = 127;
constexpr double kMarkInner = 100;   // every mark starts here
constexpr double kShortOuter = 110;  // long marks reach their table point
constexpr Rgb kNeedleHub{22, 24, 42};
constexpr Rgb kCapGrey{36, 36, 42};

// The table is only a view, so copies of a design still read the layout's own points, which must
// outlive them. The painter indexes numerals by table position, so a table point without a numeral
// would read past the end.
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
                 33,
                 {"0", "10", "15", "20", "25", "30", "35"},
                 "MAP",
                 "IN.HG"};
    // Adds 11 to 34 but leaves out 15, 20, 25 and 30, which get long marks, and 33, where the red
    // line goes. The 33 has to match the red_line value given above.
    for (int inches = 11; inches < 35; ++inches)
        if (inches % 5 != 0 && inches != 33) d.short_marks.push_back(inches);
    return d;
}

FaceDesign engine_speed()
{
    FaceDesign d{
        boosttach::engine_speed_calibration, {}, 2575, {"0", "5", "10", "15", "20", "25", "30"}, "RPM", "X100"};
    // Values are in rpm and numerals in hundreds, so 500 reads 5. The steps 100 to 2900 without
    // the five multiples of 500 give 24 short marks.
    for (int rpm = 100; rpm < 3000; rpm += 100)
        if (rpm % 500 != 0) d.short_marks.push_back(rpm);
    return d;
}

void paint_face(cairo_t* cr, const FaceDesign& d)
{
    paint_dial_body(cr, kFaceRadius, 0x4096);
    const DialScale s(boosttach::face_centre, d.table);
    const double first = d.table.front().value;

    // The band covers radii 96 to 104. Marks start at 100 and are painted later, so they lie over
    // its outer half.
    scale_band(
        cr,
        s,
        first,
        d.red_line,
        [](double) { return kMarkInner - 4; },
        [](double) { return kMarkInner + 4; },
        kGaugeGreen);
    for (double v : d.short_marks) radial_mark(cr, s, s.angle_at(v), kMarkInner, kShortOuter, 2.6, kWhite);
    for (std::size_t i = 0; i < d.table.size(); ++i) {
        const double v = d.table[i].value;
        // One pixel past the table point, so the point's pixel is fully white.
        radial_mark(cr, s, s.angle_at(v), kMarkInner, s.radius_at(v) + 1.0, 3.4, kWhite);
        text_centred(cr, Typeface::CondensedBold, 21, d.numerals[i], s.at(s.angle_at(v), 84), kWhite);
    }
    // Runs from 95 to 112, past the band on the inside and the short marks on the outside, and is
    // painted after them so that nothing white covers it.
    radial_mark(cr, s, s.angle_at(d.red_line), kMarkInner - 5, kShortOuter + 2, 3.2, kGaugeRed);

    // Between the last numeral and the first, at the upper right.
    const double label_angle = (s.angle_at(d.table.back().value) + s.angle_at(first) + 360) / 2;
    // The 360 moves the first angle one turn on, so the average falls in the gap after the last
    // numeral. With a last angle of 350 and a first of 100 it gives 405, which is 45; without the
    // 360 it would be 225, on the opposite side.
    const Point label = s.at(label_angle, 62);
    text_centred(cr, Typeface::SansBold, 15, d.label_top, {label.x, label.y - 7}, kWhite);
    text_centred(cr, Typeface::SansBold, 10, d.label_bottom, {label.x, label.y + 9}, kWhite, Hinting::Crisp);

    // A small dark index mark below the centre.
    const Point index{s.centre().x, s.centre().y + 52};
    fill_disc(cr, index, 5.5, Rgb{70, 70, 78});
    fill_disc(cr, index, 4.2, Rgb{10, 10, 14});
}

}  // namespace

Drawing round_dial_face(RoundDial dial)
{
    // Any value other than ManifoldPressure selects the engine speed design.
    const FaceDesign design = dial == RoundDial::ManifoldPressure ? manifold_pressure() : engine_speed();
    return {boosttach::face.size.width,
            boosttach::face.size.height,
            [design](cairo_t* cr) { paint_face(cr, design); },
            dial_outside(),
            {kDialFace, kWhite, kGaugeGreen, kGaugeRed}};
}

Drawing round_dial_needle()
{
    // The hub disc is centred on (23.5, 23.5) and holds the needle's pivot; a
    // dark neck carries the white pointer out from x 55 to its tip at x 124.
    const Point hub{23.5, 23.5};
    constexpr double kHubRadius = 23.5;  // 47 pixels across
    const Polygon neck{{40, 16}, {56, 17}, {56, 31}, {40, 32}};
    const Polygon pointer = pointer_outline(55, 124);
    return {boosttach::needle.size.width,
            boosttach::needle.size.height,
            [=](cairo_t* cr) {
                // Order matters: the hub covers the neck's left end, and the pointer, starting at
                // x 55, covers the last pixel of the neck, which ends at 56, so no gap shows.
                fill_polygon_bleeding(cr, neck, kNeedleHub);
                paint_hub(cr, hub, kHubRadius, kNeedleHub);
                fill_disc(cr, hub, 3.5, Rgb{10, 10, 18});
                fill_polygon_bleeding(cr, pointer, kWhite);
                fill_polygon(cr, {{55, 24}, {125, 24}, {125, 25}, {55, 31.5}}, Rgb{228, 228, 234});
            },
            outside_polygons({neck, pointer}, {{hub, kHubRadius}}),
            {kWhite}};
}

Drawing round_dial_cap()
{
    const Point centre{35.5, 35.5};
    constexpr double kRadius = 35.5;
    return {boosttach::centre_cap.size.width,
            boosttach::centre_cap.size.height,
            [=](cairo_t* cr) {
                // The dome comes first because the ring, white at 6 percent and at radius 26.5, is
                // blended over it.
                paint_hub(cr, centre, kRadius, kCapGrey);
                cairo_new_path(cr);
                cairo_arc(cr, centre.x, centre.y, kRadius - 9, 0, 2 * std::numbers::pi);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            },
            outside_circle(centre.x, centre.y, kRadius),
            {}};
}
