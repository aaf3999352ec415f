/*
 * Draws the face of an engine monitor and the pictures of its selector knob, one for each page.
 * Positions come from the layout header, are turned into inclusive pixel boxes, and serve both the
 * painting and the knob's angles, so a moved label also turns the knob that points at it. The face
 * is built from the back forwards: plate, screws, windows, labels, then the knob and buttons. The
 * same knob painter serves the face and the separate pictures and differs only in centre and
 * angle.
 */
#include <cmath>
#include <numbers>

#include "art/gauges.h"
#include "enginereadout/layout.h"
#include "fonts.h"
#include "mottle.h"
#include "outside_mask.h"
#include "paint.h"

namespace {

constexpr int face_width = enginereadout::face.size.width, face_height = enginereadout::face.size.height;
constexpr int corner_notch = 3;  // six pixels cut from each corner
constexpr Rgb window_black{16, 16, 16};
constexpr Rgb label_grey{196, 196, 200};
constexpr Rgb plate_grey{64, 64, 68};

// Inclusive pixel boxes; the mouse areas and text fields are laid over them.
struct Box {
    int x0, y0, x1, y1;
    // The + 1 makes up for the inclusive end: pixels 10 to 13 have their centre at 12, the edge
    // between 11 and 12.
    double centre_x() const { return (x0 + x1 + 1) / 2.0; }
    double centre_y() const { return (y0 + y1 + 1) / 2.0; }
};
// Turns a position and size into first and last pixel: x 10 with width 4 gives 10 to 13. Code that
// fills a box has to add the 1 back.
constexpr Box inclusive(layout::Box b) { return {b.x, b.y, b.x + b.width - 1, b.y + b.height - 1}; }

constexpr Box left_window = inclusive(enginereadout::left_window);
constexpr Box right_window = inclusive(enginereadout::right_window);
constexpr Box arrow_frame = inclusive(enginereadout::arrow_frame);
constexpr Box up_arrow = inclusive(enginereadout::up_arrow);
constexpr Box down_arrow = inclusive(enginereadout::down_arrow);
constexpr Box select_button = inclusive(enginereadout::select_button);

struct Label {
    const char* text;
    Box box;
};
constexpr Label inst_label{"INST", inclusive(enginereadout::inst_label)};
constexpr Label fuel_label{"FUEL", inclusive(enginereadout::fuel_label)};
constexpr Label elec_label{"ELEC", inclusive(enginereadout::elec_label)};
constexpr Label temp_label{"TEMP", inclusive(enginereadout::temp_label)};
constexpr Label excd_label{"EXCD", inclusive(enginereadout::excd_label)};
constexpr Label power_label{"PWR %", inclusive(enginereadout::power_label)};
// The face letters all six, but EXCD belongs to no page in label_of, so the knob is never aimed at
// it.
constexpr Label labels[] = {inst_label, fuel_label, elec_label, temp_label, excd_label, power_label};

// The knob picture stands at its icon's position on the face, centred on
// its disc; every selector picture has the same size.
constexpr double knob_left = enginereadout::selector_position.x, knob_top = enginereadout::selector_position.y,
                 knob_radius = enginereadout::selector_knob[0].size.width / 2.0;
constexpr Point knob_centre_on_face{knob_left + knob_radius, knob_top + knob_radius};

// Swapping the usual atan2 arguments and negating dy gives degrees clockwise from straight up: a
// label directly above gives 0, one directly to the right 90 and one to the left -90.
double angle_towards(const Label& label)
{
    const double dx = label.box.centre_x() - knob_centre_on_face.x, dy = label.box.centre_y() - knob_centre_on_face.y;
    return std::atan2(dx, -dy) * 180 / std::numbers::pi;
}

// Returns a reference to a constant at namespace scope, so it stays valid for the caller.
const Label& label_of(MonitorPage page)
{
    switch (page) {
    case MonitorPage::inst: return inst_label;
    case MonitorPage::elec: return elec_label;
    case MonitorPage::power: return power_label;
    case MonitorPage::temp: return temp_label;
    case MonitorPage::fuel: return fuel_label;
    }
    // Reached only by a value that matches no case; the knob then points at INST.
    return inst_label;
}

// Uses the same angles as angle_towards: 90 degrees with r 10 lands 10 pixels to the right of c. A
// negative r goes the opposite way.
Point along(Point c, double angle_deg, double r)
{
    const double a = angle_deg * std::numbers::pi / 180;
    return {c.x + r * std::sin(a), c.y - r * std::cos(a)};
}

void paint_knob(cairo_t* cr, Point c, double pointing_deg)
{
    // One pixel larger than the knob, so that the pixels along the edge of the round mask are
    // fully covered.
    fill_disc(cr, c, knob_radius + 1, Rgb{34, 34, 38});
    // Knurled grip round the edge.
    for (int tooth = 0; tooth < 28; ++tooth) fill_disc(cr, along(c, tooth * 360.0 / 28, 13.0), 1.0, Rgb{70, 70, 76});
    // The inner circle is offset by 4 pixels up and left, which puts the highlight there. The dome
    // ends at 11.5, inside the teeth, which reach from 12 to 14.
    cairo_pattern_t* dome = cairo_pattern_create_radial(c.x - 4, c.y - 4, 1, c.x, c.y, 12);
    cairo_pattern_add_color_stop_rgb(dome, 0, 0.36, 0.36, 0.39);
    cairo_pattern_add_color_stop_rgb(dome, 1, 0.16, 0.16, 0.18);
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, 11.5, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);

    // The bar runs through the centre, 9 pixels each way, so only the white dot near one end tells
    // which way the knob points.
    const Point from = along(c, pointing_deg, -9), to = along(c, pointing_deg, 9);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    // Nothing restores the context afterwards, so the round cap and the 3.6 width stay set for
    // later strokes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.6);
    set_colour(cr, Rgb{120, 120, 128});
    cairo_stroke(cr);
    fill_disc(cr, along(c, pointing_deg, 8.3), 2.1, white);
}

// Draws a one-pixel edge as two L shapes that meet on the diagonal at the top right and bottom
// left. With outset 0 it lies on the box's own border pixels, with 1 just outside them. A light
// top_left looks raised and a dark one sunk.
void bevel(cairo_t* cr, const Box& b, Rgb top_left, Rgb bottom_right, int outset)
{
    const double x0 = b.x0 - outset, y0 = b.y0 - outset, x1 = b.x1 + 1 + outset, y1 = b.y1 + 1 + outset;
    fill_polygon(cr, {{x0, y0}, {x1, y0}, {x1 - 1, y0 + 1}, {x0 + 1, y0 + 1}, {x0 + 1, y1 - 1}, {x0, y1}}, top_left);
    fill_polygon(
        cr, {{x1, y0}, {x1, y1}, {x0, y1}, {x0 + 1, y1 - 1}, {x1 - 1, y1 - 1}, {x1 - 1, y0 + 1}}, bottom_right);
}

void fill_box(cairo_t* cr, const Box& b, Rgb colour)
{
    cairo_rectangle(cr, b.x0, b.y0, b.x1 + 1 - b.x0, b.y1 + 1 - b.y0);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void paint_plate(cairo_t* cr)
{
    cairo_surface_t* texture = mottled_texture(face_width, face_height, plate_grey, 0.07, 0x4096);
    cairo_rectangle(cr, 0, 0, face_width, face_height);
    // Cairo keeps its own reference to the surface, so the texture can be released once the fill
    // is done.
    cairo_set_source_surface(cr, texture, 0, 0);
    cairo_fill(cr);
    cairo_surface_destroy(texture);
    // Laid over the texture: 7 percent white at the top fading into 18 percent black at the
    // bottom, as if lit from above.
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, face_height);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.07);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.18);
    cairo_rectangle(cr, 0, 0, face_width, face_height);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // Raised edge following the cut corners.
    const double n = corner_notch, w = face_width, h = face_height;
    // A line one pixel wide is centred on half coordinates so that it fills one row or column
    // exactly instead of spreading over two.
    path_polygon(cr,
                 {{n, 0.5},
                  {w - n, 0.5},
                  {w - 0.5, n},
                  {w - 0.5, h - n},
                  {w - n, h - 0.5},
                  {n, h - 0.5},
                  {0.5, h - n},
                  {0.5, n}});
    cairo_set_line_width(cr, 1);
    set_colour(cr, Rgb{112, 112, 118});
    cairo_stroke(cr);
    // A darker line just inside the bottom and right edges, still one pixel wide, gives the raised
    // edge its shadow.
    cairo_move_to(cr, w - n, h - 1.5);
    cairo_line_to(cr, n, h - 1.5);
    cairo_move_to(cr, w - 1.5, n);
    cairo_line_to(cr, w - 1.5, h - n);
    set_colour(cr, Rgb{38, 38, 42});
    cairo_stroke(cr);
}

void paint_arrow_frame(cairo_t* cr)
{
    fill_box(cr, arrow_frame, Rgb{44, 44, 48});
    // Must follow the fill, which would otherwise cover an edge with outset 0.
    bevel(cr, arrow_frame, Rgb{118, 118, 124}, Rgb{28, 28, 30}, 0);
    const double mid = arrow_frame.centre_x();
    // Bottoms use y1 + 1, the lower edge of the last row, so each triangle fills the full height
    // of its box.
    const double up_top = up_arrow.y0, up_bottom = up_arrow.y1 + 1;
    const double down_top = down_arrow.y0, down_bottom = down_arrow.y1 + 1;
    fill_polygon(cr, {{mid, up_top}, {mid + 4, up_bottom}, {mid - 4, up_bottom}}, label_grey);
    fill_polygon(cr, {{mid - 4, down_top}, {mid + 4, down_top}, {mid, down_bottom}}, label_grey);
}

void paint_select_button(cairo_t* cr)
{
    bevel(cr, select_button, Rgb{20, 20, 22}, Rgb{104, 104, 110}, 1);  // the hole it sits in
    fill_box(cr, select_button, Rgb{86, 86, 92});
    bevel(cr, select_button, Rgb{150, 150, 156}, Rgb{44, 44, 48}, 0);
    const char* letters[] = {"S", "E", "L"};
    for (int i = 0; i < 3; ++i) {
        // Letters are 5 rows high with one row between them: they start 2, 8 and 14 rows below the
        // button's top.
        const int top = select_button.y0 + 2 + 6 * i;
        text_in_box(cr,
                    Typeface::sans_bold,
                    letters[i],
                    select_button.x0 + 3,
                    top,
                    select_button.x1 - 3,
                    top + 4,
                    Rgb{236, 236, 240});
    }
}

void paint_face(cairo_t* cr)
{
    // Has to come first, since the plate covers the whole face.
    paint_plate(cr);
    for (Point screw : {Point{6.5, 7}, Point{264.5, 7}, Point{6.5, 95}, Point{264.5, 95}})
        paint_screw(cr, screw, 3.6, screw.x < 100 ? 40 : -30);
    for (const Box& window : {left_window, right_window}) {
        bevel(cr, window, Rgb{30, 30, 32}, Rgb{120, 120, 126}, 1);
        fill_box(cr, window, window_black);
    }
    // Half a pixel wider than the knob's own base disc, so a thin dark ring shows round it.
    fill_disc(cr, knob_centre_on_face, knob_radius + 1.5, Rgb{40, 40, 44});
    for (const Label& label : labels)
        text_in_box(cr,
                    Typeface::condensed_bold,
                    label.text,
                    label.box.x0,
                    label.box.y0,
                    label.box.x1,
                    label.box.y1,
                    label_grey,
                    1.6);
    // The face itself shows the knob at INST; the other positions come from monitor_knob.
    paint_knob(cr, knob_centre_on_face, angle_towards(inst_label));
    paint_arrow_frame(cr);
    paint_select_button(cr);
}

}  // namespace

Drawing monitor_face()
{
    return {face_width,
            face_height,
            paint_face,
            outside_corner_notches(face_width, face_height, corner_notch),
            {window_black, white}};
}

Drawing monitor_knob(MonitorPage page)
{
    const double angle = angle_towards(label_of(page));
    // The page's numeric value is the index, so the order of MonitorPage must match that of
    // selector_knob.
    const layout::Size size = enginereadout::selector_knob[static_cast<int>(page)].size;
    return {size.width,
            size.height,
            [angle](cairo_t* cr) {
                // The centre is local to the picture, but the angle was measured on the face, so
                // the knob points at the label once the picture is in its place there.
                paint_knob(cr, {knob_radius, knob_radius}, angle);
            },
            outside_circle(knob_radius, knob_radius, knob_radius),
            {white}};
}
