/*
 * Supplies the body, mask, hub shading and pointer shape that the round dials have in common.
 */
#include "art/dial_parts.h"

#include <numbers>

#include "outside_mask.h"

OutsideMask dial_outside() { return outside_circle(ring_centre.x, ring_centre.y, ring_radius); }

void paint_dial_body(cairo_t* cr, double face_radius, std::uint32_t seed)
{
    // The disc reaches one pixel under the bezel, which is painted over it, so no gap shows where
    // they meet.
    fill_disc(cr, ring_centre, face_radius + 1, dial_face);
    paint_bezel(cr, ring_centre, ring_radius, face_radius, seed);
}

void paint_hub(cairo_t* cr, Point c, double radius, Rgb base)
{
    fill_disc_bleeding(cr, c, radius, mix(base, Rgb{0, 0, 0}, 0.25));
    cairo_save(cr);
    cairo_pattern_t* dome =
        cairo_pattern_create_radial(c.x - radius * 0.4, c.y - radius * 0.4, radius * 0.05, c.x, c.y, radius);
    const Rgb lit = mix(base, Rgb{255, 255, 255}, 0.22), shade = mix(base, Rgb{0, 0, 0}, 0.35);
    cairo_pattern_add_color_stop_rgb(dome, 0, lit.r / 255.0, lit.g / 255.0, lit.b / 255.0);
    cairo_pattern_add_color_stop_rgb(dome, 0.7, base.r / 255.0, base.g / 255.0, base.b / 255.0);
    cairo_pattern_add_color_stop_rgb(dome, 1, shade.r / 255.0, shade.g / 255.0, shade.b / 255.0);
    cairo_new_path(cr);
    // The dome stops 1.2 pixels short of the edge, so the darker disc beneath remains as a rim. A
    // radius of 23.5 gives a dome of 22.3.
    cairo_arc(cr, c.x, c.y, radius - 1.2, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    cairo_restore(cr);
}

Polygon pointer_outline(double base_x, double tip_x)
{
    // Pixel column tip_x ends at tip_x + 1, so a tip of 124 puts the end at 125.
    return {{base_x, 17}, {tip_x + 1, 23}, {tip_x + 1, 25}, {base_x, 31}};
}
