/*
 * Draws a dial with two scales, temperature on the left and pressure on the right, together with
 * its needle and hub disc. Each scale is plain data in a Scale, built by temperature() or
 * pressure(), and paint_scale turns either into bands, marks, numbers and captions. A DialScale
 * converts a value to an angle and a radius, so the tables hold readings rather than pixels. The
 * dial and the separate disc share paint_oil_hub and therefore look alike.
 */
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "fonts.h"
#include "lubedual/layout.h"

namespace {

constexpr double kFaceRadius = 130;
constexpr double kHubRadius = 35.5;  // 71 pixels across
constexpr Rgb kHubGrey{52, 52, 58};
constexpr Rgb kNeedleEdgeGrey{150, 150, 158};

enum class Tick { Short, Long, RedLine };

struct Mark {
    double value;
    Tick tick;
};

// Both ends are readings on the scale, not angles.
struct Band {
    double from, to;
    Rgb colour;
};

// Everything that differs between the two scales. A value in numbered only gets its figure; its
// tick needs an entry of its own in marks.
struct Scale {
    DialScale dial;
    std::vector<Band> bands;
    std::vector<Mark> marks;
    std::vector<double> numbered;
    const char* title;
    Point title_at;
    const char* unit;
    double unit_angle;  // placed just inside the scale's low end
};

// Each mark's outer end lies one pixel beyond its table radius, so the
// table pixel itself is fully covered by the mark.
double mark_outer(const DialScale& s, double v) { return s.radius_at(v) + 1.0; }

// Later layers cover earlier ones, so marks lie over the bands. Where radius_at gives 120, a band
// spans 107 to 116, a short mark 109 to 121, a long one 102 to 121, and a number is centred at 87.
void paint_scale(cairo_t* cr, const Scale& scale)
{
    const DialScale& s = scale.dial;
    for (const Band& b : scale.bands)
        scale_band(
            cr,
            s,
            b.from,
            b.to,
            [&](double v) { return s.radius_at(v) - 13; },
            [&](double v) { return s.radius_at(v) - 4; },
            b.colour);
    for (const Mark& m : scale.marks) {
        const double outer = mark_outer(s, m.value);
        switch (m.tick) {
        case Tick::Short: radial_mark(cr, s, s.angle_at(m.value), outer - 12, outer, 2.6, kWhite); break;
        case Tick::Long: radial_mark(cr, s, s.angle_at(m.value), outer - 19, outer, 3.4, kWhite); break;
        case Tick::RedLine: radial_mark(cr, s, s.angle_at(m.value), outer - 19, outer, 3.6, kGaugeRed); break;
        }
    }
    for (double v : scale.numbered)
        text_centred(cr,
                     Typeface::CondensedBold,
                     21,
                     std::to_string(static_cast<int>(v)),
                     s.at(s.angle_at(v), s.radius_at(v) - 33),
                     kWhite);
    text_centred(cr, Typeface::SansBold, 11, scale.title, scale.title_at, kWhite);
    text_centred(cr, Typeface::SansBold, 12, scale.unit, s.at(scale.unit_angle, 80), kWhite);
}

// No band covers 0 to 20, and the green one stops at 117, just short of the red line at 120.
Scale temperature()
{
    return {DialScale(lubedual::pivot, lubedual::oil_temperature_calibration),
            {{20, 40, kGaugeYellow}, {40, 117, kGaugeGreen}},
            {{0, Tick::Long},
             {40, Tick::Long},
             {60, Tick::Short},
             {80, Tick::Long},
             {90, Tick::Short},
             {100, Tick::Short},
             {110, Tick::Short},
             {120, Tick::RedLine}},
            {40, 80, 120},
            "TEMP",
            {104, 181},
            "°C",
            196};
}

// Yellow begins at the lower red line, 5, and meets green at 40; above 60 there is no band up to
// the red line at 100.
Scale pressure()
{
    return {DialScale(lubedual::pivot, lubedual::oil_pressure_calibration),
            {{5, 40, kGaugeYellow}, {40, 60, kGaugeGreen}},
            {{0, Tick::Long},
             {5, Tick::RedLine},
             {40, Tick::Long},
             {60, Tick::Short},
             {80, Tick::Long},
             {90, Tick::Short},
             {100, Tick::RedLine}},
            {40, 80, 100},
            "PRESS",
            {196, 181},
            "PSI",
            156};
}

void paint_oil_hub(cairo_t* cr, Point centre) { paint_hub(cr, centre, kHubRadius, kHubGrey); }

}  // namespace

Drawing lube_dual_dial()
{
    return {lubedual::dial.size.width,
            lubedual::dial.size.height,
            [](cairo_t* cr) {
                paint_dial_body(cr, kFaceRadius, 0x0119);
                const Scale left = temperature(), right = pressure();
                paint_scale(cr, left);
                paint_scale(cr, right);
                text_centred(cr, Typeface::SansBold, 26, "OIL", {151.5, 70}, kWhite);
                // Both scales are built on the same pivot, so either could supply it. The screws
                // sit 52 to each side, clear of the hub's 35.5 radius.
                const Point pivot = left.dial.centre();
                paint_oil_hub(cr, pivot);
                paint_screw(cr, {pivot.x - 52, pivot.y}, 4.5, 35);
                paint_screw(cr, {pivot.x + 52, pivot.y}, 4.5, -20);
            },
            dial_outside(),
            {kDialFace, kWhite, kGaugeGreen, kGaugeRed, kGaugeYellow}};
}

Drawing lube_dual_needle()
{
    // The wedge runs from x 66 to its tip; the pivot lies in the black
    // surround.
    const Polygon wedge = pointer_outline(66, lubedual::needle_tip.x);
    return {lubedual::needle.size.width,
            lubedual::needle.size.height,
            [wedge](cairo_t* cr) {
                fill_polygon_bleeding(cr, wedge, kWhite);
                fill_polygon(cr, {{66, 24}, {125, 24}, {125, 25}, {66, 31.5}}, Rgb{228, 228, 234});
                // Covers x 65 to 68 and y 16 to 32, so the wedge's blunt end at x 66 lies within
                // it. It comes last, over both fills.
                cairo_rectangle(cr, 65, 16, 3, 16);
                set_colour(cr, kNeedleEdgeGrey);
                cairo_fill(cr);
            },
            outside_polygons({wedge}),
            {kWhite, kNeedleEdgeGrey}};
}

Drawing lube_dual_hub_disc()
{
    // The centre equals the radius, so the circle spans exactly 0 to 71 in both directions.
    const Point centre{35.5, 35.5};
    return {lubedual::hub_disc.size.width,
            lubedual::hub_disc.size.height,
            [centre](cairo_t* cr) { paint_oil_hub(cr, centre); },
            outside_circle(centre.x, centre.y, kHubRadius),
            {}};
}
