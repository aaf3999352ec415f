/*
 * Draws the lever quadrant: a background with six narrow slots, and three knobs. The public
 * functions only assemble Drawings; the painting happens when a Drawing's lambda is run, and the
 * helpers above them do the work on the cairo context passed in. For the background, slot_pixel
 * decides both what is painted and what counts as outside, so the two cannot disagree. For a knob,
 * the order of the calls matters: the body fills the whole silhouette, the details cover parts of
 * it, and the rim is stroked last.
 */
#include <cmath>
#include <numbers>

#include "art/gauges.h"
#include "leverbank/layout.h"
#include "outside_mask.h"
#include "paint.h"

namespace {

// These stay at namespace scope because slot_pixel hands out their addresses, which must remain
// valid after it returns.
constexpr Rgb slot_left_grey{40, 40, 40};
constexpr Rgb slot_right_grey{32, 32, 32};
constexpr Rgb slot_edge{8, 8, 8};
constexpr Rgb throttle_black{8, 8, 8};
constexpr Rgb throttle_tan{225, 189, 144};

// Left column of each 4-pixel slot: propellers, throttles, mixtures.
constexpr int slot_columns[] = {18, 28, 86, 96, 156, 166};
// The rows are inclusive at both ends, so changing the slot's length means moving these two only;
// the edge columns follow through the strict comparisons in slot_pixel.
constexpr int slot_top = 9, slot_bottom = 67;  // grey middle columns; edges are one row shorter at each end

// Which colour a background pixel has, or nullptr outside the slots.
const Rgb* slot_pixel(int x, int y)
{
    for (int left : slot_columns) {
        // The slots do not overlap, so at most one of them can match. With x 29, the slot at 18
        // gives column 11 and is skipped, and the slot at 28 gives column 1, the left grey.
        const int column = x - left;
        if (column < 0 || column > 3) continue;
        if (column == 1 && y >= slot_top && y <= slot_bottom) return &slot_left_grey;
        if (column == 2 && y >= slot_top && y <= slot_bottom) return &slot_right_grey;
        if ((column == 0 || column == 3) && y > slot_top && y < slot_bottom) return &slot_edge;
    }
    return nullptr;
}

// Leaves a closed path for the caller to fill, stroke or clip. cairo_new_path drops any earlier
// path, which would otherwise be joined to the first arc by a line. Angles run clockwise on screen
// because y points down, so -pi / 2 is the top.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r)
{
    constexpr double pi = std::numbers::pi;
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Fills the knob's silhouette with a bleed, so the mask's edge is covered.
void knob_body(cairo_t* cr, double w, double h, double r, Rgb colour)
{
    rounded_rect_path(cr, -1, -1, w + 2, h + 2, r + 1);
    set_colour(cr, colour);
    cairo_fill(cr);
}

// A one-pixel rim, lighter along the top than along the bottom.
void knob_rim(cairo_t* cr, double w, double h, double r, Rgb top, Rgb bottom)
{
    // The gradient spans the knob's full height, so the rim's sides shade gradually from the top
    // colour to the bottom one.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    rounded_rect_path(cr, 0.6, 0.6, w - 1.2, h - 1.2, r - 0.6);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// Fills one row from x0 up to but not including x1. With whole-number arguments the box lies on
// pixel boundaries, so the row does not blur into its neighbours.
void row_band(cairo_t* cr, double x0, double x1, int row, Rgb colour)
{
    cairo_rectangle(cr, x0, row, x1 - x0, 1);
    set_colour(cr, colour);
    cairo_fill(cr);
}

}  // namespace

Drawing leverbank_background()
{
    constexpr layout::Size size = leverbank::background.size;
    return {size.width,
            size.height,
            [](cairo_t* cr) {
                // Whole pixels, no antialiasing: the slots are exact boxes.
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                        if (const Rgb* c = slot_pixel(x, y)) {
                            cairo_rectangle(cr, x, y, 1, 1);
                            set_colour(cr, *c);
                            cairo_fill(cr);
                        }
            },
            [](int x, int y) { return slot_pixel(x, y) == nullptr; },
            {slot_left_grey, slot_right_grey, slot_edge}};
}

Drawing throttle_knob()
{
    constexpr double width = leverbank::throttle_knob.size.width, height = leverbank::throttle_knob.size.height,
                     corner_radius = 4;
    return {leverbank::throttle_knob.size.width,
            leverbank::throttle_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, width, height, corner_radius, throttle_black);
                // A soft sheen across the upper face of the bar.
                cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, height);
                cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.10);
                // The highlight has faded out at 45 percent of the height. Cairo continues the
                // last stop beyond its offset, so the rest of the bar stays plain black.
                cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
                cairo_rectangle(cr, 1, 1, width - 2, height - 2);
                cairo_set_source(cr, sheen);
                cairo_fill(cr);
                cairo_pattern_destroy(sheen);
                // The bright row 7 lies between two darker tan rows. They are painted after the
                // sheen so that it cannot lighten them.
                row_band(cr, 2, width - 2, 6, Rgb{168, 140, 106});
                row_band(cr, 2, width - 2, 7, throttle_tan);
                row_band(cr, 2, width - 2, 8, Rgb{150, 124, 94});
                knob_rim(cr, width, height, corner_radius, Rgb{130, 130, 136}, Rgb{62, 62, 68});
            },
            outside_rounded_rect(0, 0, width, height, corner_radius),
            {throttle_black, throttle_tan}};
}

Drawing propeller_knob()
{
    constexpr double width = leverbank::propeller_knob.size.width, height = leverbank::propeller_knob.size.height,
                     corner_radius = 4;
    return {leverbank::propeller_knob.size.width,
            leverbank::propeller_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, width, height, corner_radius, Rgb{24, 50, 122});
                struct Ridge {
                    int first, last;
                };
                // First and last rows are inclusive. They are fixed pixel rows and do not scale
                // with the knob's height, so a new size in the layout needs new rows here.
                for (const Ridge ridge : {Ridge{2, 6}, Ridge{11, 15}, Ridge{22, 23}}) {
                    const double mid = (ridge.first + ridge.last) / 2.0;
                    for (int row = ridge.first; row <= ridge.last; ++row) {
                        // The weight falls with the distance from the middle: row 11 of the ridge
                        // 11 to 15 gives 1 - 2 / 3 = 1/3, row 13 gives 1. In the two-row ridge
                        // both rows give 1 - 0.5 / 1.5 = 2/3.
                        const double t =
                            ridge.last == ridge.first ? 1 : 1 - std::abs(row - mid) / (mid - ridge.first + 1);
                        row_band(cr, 1, width - 1, row, mix(Rgb{46, 82, 168}, Rgb{112, 150, 226}, t));
                    }
                }
                knob_rim(cr, width, height, corner_radius, Rgb{96, 128, 200}, Rgb{14, 28, 78});
            },
            outside_rounded_rect(0, 0, width, height, corner_radius),
            {}};
}

Drawing mixture_knob()
{
    constexpr double width = leverbank::mixture_knob.size.width, height = leverbank::mixture_knob.size.height,
                     corner_radius = 9;
    return {leverbank::mixture_knob.size.width,
            leverbank::mixture_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, width, height, corner_radius, Rgb{122, 18, 18});
                // The gradient ends at half height, where the darker body colour takes over at
                // once; this makes a hard line across the middle.
                cairo_pattern_t* upper = cairo_pattern_create_linear(0, 0, 0, height / 2);
                cairo_pattern_add_color_stop_rgb(upper, 0, 228 / 255.0, 78 / 255.0, 70 / 255.0);
                cairo_pattern_add_color_stop_rgb(upper, 1, 192 / 255.0, 36 / 255.0, 32 / 255.0);
                rounded_rect_path(cr, 0, 0, width, height, corner_radius);
                // Cairo uses up the path when it clips, so the rectangle below starts a path of
                // its own. Without the clip its square corners would paint over the rounded ones.
                cairo_clip(cr);
                cairo_rectangle(cr, 0, 0, width, height / 2);
                cairo_set_source(cr, upper);
                cairo_fill(cr);
                cairo_pattern_destroy(upper);
                // Lifts every clip on the context, including one set by a caller, so that the rim
                // is stroked without one.
                cairo_reset_clip(cr);
                knob_rim(cr, width, height, corner_radius, Rgb{240, 120, 110}, Rgb{70, 8, 8});
            },
            outside_rounded_rect(0, 0, width, height, corner_radius),
            {}};
}
