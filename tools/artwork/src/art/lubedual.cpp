/*
 * Paints a twin-scale oil dial and the needle and hub disc that go with it. The readings, bands
 * and captions of each side sit in a Scale, and one routine, paint_scale, draws both sides from
 * that data through the DialScale's angle and radius lookups. Some red lines come from red_lines.h
 * instead of being written in the tables. Each public function returns a Drawing whose lambda does
 * the painting later, so what it needs is either captured by copy or rebuilt inside it.
 */
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "fonts.h"
#include "lubedual/layout.h"
#include "red_lines.h"

namespace {

constexpr double face_radius = 130;
constexpr double hub_radius = 35.5;  // 71 pixels across
constexpr Rgb hub_grey{52, 52, 58};
constexpr Rgb needle_edge_grey{150, 150, 158};

// The kind sets a mark's length, width and colour in paint_scale: 12 long for short_line, 19 for
// the other two. A new kind needs a case there, or it draws nothing.
enum class Tick { short_line, long_line, red_line };

struct Mark {
    double value;
    Tick tick;
};

struct Band {
    double from, to;
    Rgb colour;
};

// Bands, marks and numbers are given as readings and placed through dial, whereas title_at is a
// fixed point on the dial.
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

// Bands go first so that the marks stay visible on top. The radius is looked up for each value
// because it may vary along the scale; at a radius of 100 a band runs from 87 to 96 and a long
// mark from 82 to 101.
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
        case Tick::short_line: radial_mark(cr, s, s.angle_at(m.value), outer - 12, outer, 2.6, white); break;
        case Tick::long_line: radial_mark(cr, s, s.angle_at(m.value), outer - 19, outer, 3.4, white); break;
        case Tick::red_line: radial_mark(cr, s, s.angle_at(m.value), outer - 19, outer, 3.6, gauge_red); break;
        }
    }
    for (double v : scale.numbered)
        text_centred(cr,
                     Typeface::condensed_bold,
                     21,
                     std::to_string(static_cast<int>(v)),
                     s.at(s.angle_at(v), s.radius_at(v) - 33),
                     white);
    text_centred(cr, Typeface::sans_bold, 11, scale.title, scale.title_at, white);
    text_centred(cr, Typeface::sans_bold, 12, scale.unit, s.at(scale.unit_angle, 80), white);
}

// The red mark follows its named constant, but the end of the green band, 117, and the printed 120
// are written out here and must be changed by hand if that constant moves.
Scale temperature()
{
    return {DialScale(lubedual::pivot, lubedual::oil_temperature_calibration),
            {{20, 40, gauge_yellow}, {40, 117, gauge_green}},
            {{0, Tick::long_line},
             {40, Tick::long_line},
             {60, Tick::short_line},
             {80, Tick::long_line},
             {90, Tick::short_line},
             {100, Tick::short_line},
             {110, Tick::short_line},
             {gaugekit::red_line::oil_temperature, Tick::red_line}},
            {40, 80, 120},
            "TEMP",
            {104, 181},
            "°C",
            196};
}

// Both red marks come from constants, while the yellow band's start at 5 and the printed 100 are
// literals that do not follow them.
Scale pressure()
{
    return {DialScale(lubedual::pivot, lubedual::oil_pressure_calibration),
            {{5, 40, gauge_yellow}, {40, 60, gauge_green}},
            {{0, Tick::long_line},
             {gaugekit::red_line::oil_pressure_least, Tick::red_line},
             {40, Tick::long_line},
             {60, Tick::short_line},
             {80, Tick::long_line},
             {90, Tick::short_line},
             {gaugekit::red_line::oil_pressure, Tick::red_line}},
            {40, 80, 100},
            "PRESS",
            {196, 181},
            "PSI",
            156};
}

// Shared by the dial and the hub disc, so a change of colour or radius reaches both.
void paint_oil_hub(cairo_t* cr, Point centre) { paint_hub(cr, centre, hub_radius, hub_grey); }

}  // namespace

Drawing lubedual_dial()
{
    return {lubedual::dial.size.width,
            lubedual::dial.size.height,
            [](cairo_t* cr) {
                // The body must come first, as it is the ground for everything else. The hub
                // follows the scales and covers whatever lies within 35.5 of the pivot.
                paint_dial_body(cr, face_radius, 0x0119);
                const Scale left = temperature(), right = pressure();
                paint_scale(cr, left);
                paint_scale(cr, right);
                text_centred(cr, Typeface::sans_bold, 26, "OIL", {151.5, 70}, white);
                const Point pivot = left.dial.centre();
                paint_oil_hub(cr, pivot);
                paint_screw(cr, {pivot.x - 52, pivot.y}, 4.5, 35);
                paint_screw(cr, {pivot.x + 52, pivot.y}, 4.5, -20);
            },
            dial_outside(),
            {dial_face, white, gauge_green, gauge_red, gauge_yellow}};
}

Drawing lubedual_needle()
{
    // The wedge runs from x 66 to its tip; the pivot lies in the black
    // surround.
    const Polygon wedge = pointer_outline(66, lubedual::needle_tip.x);
    return {lubedual::needle.size.width,
            lubedual::needle.size.height,
            [wedge](cairo_t* cr) {
                fill_polygon_bleeding(cr, wedge, white);
                // A slightly darker strip along the lower side gives the needle some depth. It
                // narrows from 7.5 high at x 66 to 1 at x 125.
                fill_polygon(cr, {{66, 24}, {125, 24}, {125, 25}, {66, 31.5}}, Rgb{228, 228, 234});
                cairo_rectangle(cr, 65, 16, 3, 16);
                set_colour(cr, needle_edge_grey);
                cairo_fill(cr);
            },
            outside_polygons({wedge}),
            {white, needle_edge_grey}};
}

Drawing lubedual_hub_disc()
{
    // Half of the disc's 71 pixels, and equal to hub_radius, so the circle just touches all four
    // sides.
    const Point centre{35.5, 35.5};
    return {lubedual::hub_disc.size.width,
            lubedual::hub_disc.size.height,
            [centre](cairo_t* cr) { paint_oil_hub(cr, centre); },
            outside_circle(centre.x, centre.y, hub_radius),
            {}};
}
