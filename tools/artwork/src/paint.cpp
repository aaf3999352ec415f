/*
 * Supplies the cairo painting steps from which drawings are composed: colours, filled shapes, dial
 * marks and bands, and the shaded bezel and screw. The shape helpers start a new path, so
 * leftovers on the context cannot join in, and they leave their colour set as the source. The
 * bezel and the screw are built from translucent layers, so their painting order matters, and they
 * save and restore the context around their changes.
 */
#include "paint.h"

#include <cmath>
#include <numbers>

#include "mottle.h"

void set_colour(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

Rgb mix(Rgb a, Rgb b, double t)
{
    // The subtraction is done in int and may be negative: 200 towards 100 at t = 0.25 gives 175.
    // Keep t within 0 to 1, or the narrowing to 8 bits can wrap.
    auto ch = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

void fill_disc(cairo_t* cr, Point centre, double radius, Rgb colour)
{
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void path_polygon(cairo_t* cr, const Polygon& polygon)
{
    cairo_new_path(cr);
    // With no current point, the first cairo_line_to acts as a move, so no special case is needed.
    for (const Point& p : polygon) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

void fill_polygon(cairo_t* cr, const Polygon& polygon, Rgb colour)
{
    path_polygon(cr, polygon);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void fill_polygon_bleeding(cairo_t* cr, const Polygon& polygon, Rgb colour)
{
    path_polygon(cr, polygon);
    set_colour(cr, colour);
    // A stroke is centred on the edge, so a width of 2 adds one pixel outside. The mitre join
    // carries that margin round sharp corners.
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void fill_disc_bleeding(cairo_t* cr, Point centre, double radius, Rgb colour)
{
    fill_disc(cr, centre, radius + 1.0, colour);
}

void radial_mark(cairo_t* cr, const DialScale& scale, double angle_deg, double r_in, double r_out, double width,
                 Rgb colour)
{
    const double a = angle_deg * std::numbers::pi / 180.0;
    // At 0 degrees this offset is horizontal and at 90 vertical, so it is square to the ray only
    // while scale.at measures angles from the vertical in the same sense.
    const double nx = std::cos(a) * width / 2, ny = std::sin(a) * width / 2;  // across the ray
    const Point inner = scale.at(angle_deg, r_in), outer = scale.at(angle_deg, r_out);
    fill_polygon(cr,
                 {{inner.x - nx, inner.y - ny},
                  {outer.x - nx, outer.y - ny},
                  {outer.x + nx, outer.y + ny},
                  {inner.x + nx, inner.y + ny}},
                 colour);
}

void scale_band(cairo_t* cr, const DialScale& scale, double from, double to,
                const std::function<double(double)>& r_inner, const std::function<double(double)>& r_outer, Rgb colour)
{
    // The outline runs along the outer edge and comes back along the inner one; going forwards
    // twice would make it cross itself. Both radius functions receive the scale value, not the
    // angle, so a band can taper along its length.
    constexpr int steps = 120;
    Polygon outline;
    for (int i = 0; i <= steps; ++i) {
        const double v = from + (to - from) * i / steps;
        outline.push_back(scale.at(scale.angle_at(v), r_outer(v)));
    }
    for (int i = steps; i >= 0; --i) {
        const double v = from + (to - from) * i / steps;
        outline.push_back(scale.at(scale.angle_at(v), r_inner(v)));
    }
    fill_polygon(cr, outline, colour);
}

namespace {

// The inner circle runs the opposite way, so cairo's default winding rule leaves it as a hole. The
// new sub-path prevents a line joining the two circles.
void annulus_path(cairo_t* cr, Point c, double r_outer, double r_inner)
{
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r_outer, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, c.x, c.y, r_inner, 2 * std::numbers::pi, 0);
}

// A gradient along the light's direction, upper left to lower right.
cairo_pattern_t* diagonal_light(Point c, double r, Rgb lit, double lit_alpha, Rgb shade, double shade_alpha)
{
    // 0.7 is close to 1/√2, which puts both ends of the gradient almost on the circle of radius r.
    cairo_pattern_t* p = cairo_pattern_create_linear(c.x - r * 0.7, c.y - r * 0.7, c.x + r * 0.7, c.y + r * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, lit.r / 255.0, lit.g / 255.0, lit.b / 255.0, lit_alpha);
    // Full transparency at the midpoint leaves the parts of the ring at right angles to the light
    // unchanged.
    cairo_pattern_add_color_stop_rgba(p, 0.5, lit.r / 255.0, lit.g / 255.0, lit.b / 255.0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, shade.r / 255.0, shade.g / 255.0, shade.b / 255.0, shade_alpha);
    return p;
}

}  // namespace

void paint_bezel(cairo_t* cr, Point c, double r_outer, double r_inner, std::uint32_t seed)
{
    // Leaves room for the 1.5 pixel bleed below: r_outer = 100 gives a 204 pixel texture for a
    // ring 203 across.
    const int size = static_cast<int>(std::ceil(2 * (r_outer + 2)));
    cairo_surface_t* texture = mottled_texture(size, size, Rgb{60, 60, 66}, 0.32, seed);
    cairo_save(cr);
    annulus_path(cr, c, r_outer + 1.5, r_inner);
    cairo_set_source_surface(cr, texture, c.x - size / 2.0, c.y - size / 2.0);
    cairo_fill(cr);
    // The context holds its own reference to its source, so ours can be dropped at once; the same
    // goes for the patterns below.
    cairo_surface_destroy(texture);

    // Sheen: the ring's upper left faces the light.
    cairo_pattern_t* sheen = diagonal_light(c, r_outer, Rgb{255, 255, 255}, 0.16, Rgb{0, 0, 0}, 0.42);
    annulus_path(cr, c, r_outer + 1.5, r_inner);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);

    // Rounded outer edge.
    cairo_new_path(cr);
    // Half the line width inside the edge, so the stroke covers r_outer - 3 to r_outer.
    cairo_arc(cr, c.x, c.y, r_outer - 1.5, 0, 2 * std::numbers::pi);
    cairo_set_line_width(cr, 3);
    cairo_pattern_t* rim = diagonal_light(c, r_outer, Rgb{150, 150, 160}, 0.45, Rgb{0, 0, 0}, 0.35);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    // Inner lip: the face sits lower, so its wall is shaded at the upper left
    // and catches light at the lower right.
    cairo_new_path(cr);
    // Covers r_inner to r_inner + 5, entirely on the ring and not on the face.
    cairo_arc(cr, c.x, c.y, r_inner + 2.5, 0, 2 * std::numbers::pi);
    cairo_set_line_width(cr, 5);
    cairo_pattern_t* lip = diagonal_light(c, r_inner, Rgb{0, 0, 0}, 0.45, Rgb{170, 170, 180}, 0.45);
    cairo_set_source(cr, lip);
    cairo_stroke(cr);
    cairo_pattern_destroy(lip);

    // The lip's shadow on the face.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(c.x, c.y, r_inner - 7, c.x, c.y, r_inner);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0.45);
    // Shades only the outermost 7 pixels of the face, so the face must be painted before the
    // bezel.
    annulus_path(cr, c, r_inner, r_inner - 7);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    cairo_restore(cr);
}

void paint_screw(cairo_t* cr, Point c, double radius, double slot_angle_deg)
{
    cairo_save(cr);
    cairo_pattern_t* head =
        cairo_pattern_create_radial(c.x - radius * 0.35, c.y - radius * 0.35, radius * 0.1, c.x, c.y, radius);
    cairo_pattern_add_color_stop_rgb(head, 0, 0.62, 0.62, 0.65);
    cairo_pattern_add_color_stop_rgb(head, 1, 0.22, 0.22, 0.25);
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, radius, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, head);
    // Keeps the circle as the current path for the dark outline stroked below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(head);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.06, 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    const double a = slot_angle_deg * std::numbers::pi / 180.0;
    // Stops at 0.8 of the radius so the slot's square ends stay within the head. Angle 0 is
    // horizontal here, unlike in radial_mark.
    const double dx = std::cos(a) * radius * 0.8, dy = std::sin(a) * radius * 0.8;
    cairo_move_to(cr, c.x - dx, c.y - dy);
    cairo_line_to(cr, c.x + dx, c.y + dy);
    cairo_set_source_rgb(cr, 0.09, 0.09, 0.1);
    // Keeps the slot visible on small screws: radius 2 would give 0.64 and is raised to 1, while
    // radius 5 gives 1.6.
    cairo_set_line_width(cr, std::max(1.0, radius * 0.32));
    cairo_stroke(cr);
    cairo_restore(cr);
}
