#include "art/gauges.h"
#include "paint.h"

// The default panel's background: a painted metal panel the size of the
// window that panel/default.cfg lays the eight gauges out on, with a bevelled
// edge and a screw in each corner. Nothing of it is transparent.
Drawing panel_background()
{
    constexpr int width = panel_background_size.width, height = panel_background_size.height;
    constexpr Rgb top{74, 80, 88}, bottom{50, 54, 61}, light{112, 118, 126}, shade{28, 30, 34};
    Drawing d;
    d.width = width;
    d.height = height;
    d.outside = [](int, int) { return false; };
    d.paint = [=](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Light falls from the top left: a bright upper and left edge, a dark lower and right one.
        cairo_set_line_width(cr, 3);
        set_colour(cr, light);
        cairo_move_to(cr, 1.5, height - 1.5);
        cairo_line_to(cr, 1.5, 1.5);
        cairo_line_to(cr, width - 1.5, 1.5);
        cairo_stroke(cr);
        set_colour(cr, shade);
        cairo_move_to(cr, width - 1.5, 1.5);
        cairo_line_to(cr, width - 1.5, height - 1.5);
        cairo_line_to(cr, 1.5, height - 1.5);
        cairo_stroke(cr);
        constexpr double inset = 9;
        paint_screw(cr, {inset, inset}, 4.5, 30);
        paint_screw(cr, {width - inset, inset}, 4.5, 75);
        paint_screw(cr, {inset, height - inset}, 4.5, 120);
        paint_screw(cr, {width - inset, height - inset}, 4.5, 10);
    };
    return d;
}
