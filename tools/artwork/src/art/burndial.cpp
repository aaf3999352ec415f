/*
 * Paints the fuel flow dial and its needle, taking the upper limit of the green band and the place
 * of the red mark from the shared red line constant. Everything on the scale goes through a
 * DialScale built from the layout's pivot and calibration table, which turns a flow value into an
 * angle and a radius. The face callback is a plain function without state, while the needle
 * callback carries its own copy of the outline.
 */
#include <cmath>
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "burndial/layout.h"
#include "fonts.h"
#include "red_lines.h"

namespace {

constexpr double face_radius = 128;
constexpr double hub_radius = 35.5;  // 71 pixels across
constexpr Rgb hub_grey{57, 57, 65};
constexpr Rgb needle_base_grey{49, 49, 57};
constexpr double short_mark_length = 12, long_mark_length = 19;

// Decides both the longer mark and the numeral, so the two cannot disagree.
bool is_numbered(int gph) { return gph % 5 == 0; }

// The bezel's shadow on the left side is deep enough at its outer edge to
// read as transparent: a crescent a pixel wide along the middle of the left.
OutsideMask face_outside()
{
    const OutsideMask ring = dial_outside();
    // With the centre moved to x 152, pixel (0, 150) is about 151.5 away and counts as outside,
    // while (1, 150) is about 150.5 away and stays in.
    return [ring](int x, int y) {
        return ring(x, y) ||
               (x < 24 && std::hypot(x + 0.5 - (ring_centre.x + 1.0), y + 0.5 - ring_centre.y) > ring_radius);
    };
}

void paint_face(cairo_t* cr)
{
    paint_dial_body(cr, face_radius, 0x0222);
    const DialScale s(burndial::pivot, burndial::fuel_flow_calibration);
    auto outer = [&](double v) { return s.radius_at(v) + 1.0; };

    const double red_line = gaugekit::red_line::fuel_flow;
    scale_band(
        cr, s, 7, red_line, [&](double v) { return outer(v) - short_mark_length; }, outer, gauge_green);
    radial_mark(cr, s, s.angle_at(red_line), outer(red_line) - short_mark_length, outer(red_line), 3.0, gauge_red);
    // Marks run from 3 to 30, with long ones at 5, 10 and so on up to 30. A numeral is centred 33
    // pixels in from the outer end, 14 beyond the inner end of its 19-pixel mark.
    for (int gph = 3; gph <= 30; ++gph) {
        const bool long_mark = is_numbered(gph);
        radial_mark(cr,
                    s,
                    s.angle_at(gph),
                    outer(gph) - (long_mark ? long_mark_length : short_mark_length),
                    outer(gph),
                    long_mark ? 3.4 : 2.6,
                    white);
        if (long_mark)
            text_centred(
                cr, Typeface::condensed_bold, 22, std::to_string(gph), s.at(s.angle_at(gph), outer(gph) - 33), white);
    }

    text_centred(cr, Typeface::sans_bold, 17, "FUEL", {76, 136}, white);
    text_centred(cr, Typeface::sans_bold, 17, "FLOW", {76, 157}, white);
    text_centred(cr, Typeface::sans, 10, "GAL/HR", {76, 176}, white, Hinting::crisp);

    const Point pivot = s.centre();
    // The centre disc belongs to the face, not the needle, and is painted after the scale and
    // lettering so that it lies on top.
    fill_disc(cr, pivot, hub_radius, hub_grey);
    cairo_new_path(cr);
    cairo_arc(cr, pivot.x, pivot.y, hub_radius - 0.8, 0, 2 * 3.14159265358979);
    set_colour(cr, mix(hub_grey, Rgb{0, 0, 0}, 0.3));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

}  // namespace

Drawing burndial_face()
{
    return {burndial::face.size.width,
            burndial::face.size.height,
            paint_face,
            face_outside(),
            {dial_face, white, gauge_green, gauge_red, hub_grey}};
}

Drawing burndial_needle()
{
    // Pointer from x 66 to its tip, 43 px beyond the pivot, which lies in the
    // black surround just like the face's centre disc edge.
    const Polygon pointer = pointer_outline(66, burndial::needle_tip.x);
    return {burndial::needle.size.width,
            burndial::needle.size.height,
            [pointer](cairo_t* cr) {
                fill_polygon_bleeding(cr, pointer, white);
                // The strip's right end is fixed at 125, while the outline ends one past
                // needle_tip.x, so the two meet when the tip is at 124. Moving the tip means
                // changing these points too.
                fill_polygon(cr, {{66, 24}, {125, 24}, {125, 25}, {66, 31.5}}, Rgb{230, 230, 236});
                cairo_rectangle(cr, 65, 16, 3, 16);
                set_colour(cr, needle_base_grey);
                cairo_fill(cr);
            },
            outside_polygons({pointer}),
            {white, needle_base_grey}};
}
