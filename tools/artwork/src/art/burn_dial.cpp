/*
 * Draws the fuel flow dial: a face with its scale, lettering and centre disc, and a separate
 * needle. The scale is not assumed to be a true circle, so marks, band and numerals are all
 * measured inwards from the radius that the calibration table gives for their value. Both public
 * functions return a Drawing that pairs a paint callback with the mask of pixels lying outside the
 * shape.
 */
#include <cmath>
#include <string>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "burndial/layout.h"
#include "fonts.h"

namespace {

constexpr double kFaceRadius = 128;
constexpr double kHubRadius = 35.5;  // 71 pixels across
constexpr Rgb kHubGrey{57, 57, 65};
constexpr Rgb kNeedleBaseGrey{49, 49, 57};
constexpr double kShortMark = 12, kLongMark = 19;

bool is_numbered(int gph) { return gph % 5 == 0; }

// The bezel's shadow on the left side is deep enough at its outer edge to
// read as transparent: a crescent a pixel wide along the middle of the left.
OutsideMask face_outside()
{
    const OutsideMask ring = dial_outside();
    // The local ring mask is captured by copy, because the returned mask outlives this function.
    // The second test measures from a centre one pixel further right, and x < 24 keeps that shift
    // to the left edge.
    return [ring](int x, int y) {
        return ring(x, y) ||
               (x < 24 && std::hypot(x + 0.5 - (kRingCentre.x + 1.0), y + 0.5 - kRingCentre.y) > kRingRadius);
    };
}

void paint_face(cairo_t* cr)
{
    paint_dial_body(cr, kFaceRadius, 0x0222);
    const DialScale s(burndial::pivot, burndial::fuel_flow_calibration);
    // The outer radius for a value, one pixel past the table's own radius. The band, marks and
    // numerals all use it and so stay aligned where the radius changes along the scale.
    auto outer = [&](double v) { return s.radius_at(v) + 1.0; };

    scale_band(
        cr, s, 7, 24.5, [&](double v) { return outer(v) - kShortMark; }, outer, kGaugeGreen);
    // At 24.5 the red mark falls between the whole-number marks 24 and 25, and it is as long as a
    // short mark.
    radial_mark(cr, s, s.angle_at(24.5), outer(24.5) - kShortMark, outer(24.5), 3.0, kGaugeRed);
    for (int gph = 3; gph <= 30; ++gph) {
        const bool long_mark = is_numbered(gph);
        radial_mark(cr,
                    s,
                    s.angle_at(gph),
                    outer(gph) - (long_mark ? kLongMark : kShortMark),
                    outer(gph),
                    long_mark ? 3.4 : 2.6,
                    kWhite);
        if (long_mark)
            text_centred(
                cr, Typeface::CondensedBold, 22, std::to_string(gph), s.at(s.angle_at(gph), outer(gph) - 33), kWhite);
    }

    text_centred(cr, Typeface::SansBold, 17, "FUEL", {76, 136}, kWhite);
    text_centred(cr, Typeface::SansBold, 17, "FLOW", {76, 157}, kWhite);
    text_centred(cr, Typeface::Sans, 10, "GAL/HR", {76, 176}, kWhite, Hinting::Crisp);

    const Point pivot = s.centre();
    fill_disc(cr, pivot, kHubRadius, kHubGrey);
    cairo_new_path(cr);
    // A 1.4 pixel line at radius 34.7 covers 34.0 to 35.4, so the dark rim stays just inside the
    // disc's edge at 35.5.
    cairo_arc(cr, pivot.x, pivot.y, kHubRadius - 0.8, 0, 2 * 3.14159265358979);
    set_colour(cr, mix(kHubGrey, Rgb{0, 0, 0}, 0.3));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

}  // namespace

Drawing burn_dial_face()
{
    return {burndial::face.size.width,
            burndial::face.size.height,
            paint_face,
            face_outside(),
            {kDialFace, kWhite, kGaugeGreen, kGaugeRed, kHubGrey}};
}

Drawing burn_dial_needle()
{
    // Pointer from x 66 to its tip, 43 px beyond the pivot, which lies in the
    // black surround just like the face's centre disc edge.
    const Polygon pointer = pointer_outline(66, burndial::needle_tip.x);
    return {burndial::needle.size.width,
            burndial::needle.size.height,
            [pointer](cairo_t* cr) {
                fill_polygon_bleeding(cr, pointer, kWhite);
                fill_polygon(cr, {{66, 24}, {125, 24}, {125, 25}, {66, 31.5}}, Rgb{230, 230, 236});
                // Painted last to cover the pointer's blunt end: it spans y 16 to 32 where the
                // pointer spans 17 to 31.
                cairo_rectangle(cr, 65, 16, 3, 16);
                set_colour(cr, kNeedleBaseGrey);
                cairo_fill(cr);
            },
            outside_polygons({pointer}),
            {kWhite, kNeedleBaseGrey}};
}
