/*
 * Builds the lever quadrant's artwork: the slotted background and the throttle, propeller and
 * mixture knobs. Each public function returns a Drawing made of a size from the layout header, a
 * lambda that paints with cairo, a test for pixels outside the shape and a list of colours, so
 * nothing is painted until the lambda runs. The background paints and masks from one lookup,
 * slot_pixel. The knobs build up in layers: knob_body, then their own details, then knob_rim, with
 * a mask made from the same width, height and radius.
 */
#include <cmath>
#include <numbers>

#include "art/gauges.h"
#include "leverbank/layout.h"
#include "outside_mask.h"
#include "paint.h"

namespace {

// slot_pixel returns pointers to the slot colours, so they must outlive the call; locals in that
// function would leave the pointers dangling.
constexpr Rgb kSlotLeftGrey{40, 40, 40};
constexpr Rgb kSlotRightGrey{32, 32, 32};
constexpr Rgb kSlotEdge{8, 8, 8};
constexpr Rgb kThrottleBlack{8, 8, 8};
constexpr Rgb kThrottleTan{225, 189, 144};

// Left column of each 4-pixel slot: propellers, throttles, mixtures.
constexpr int kSlotColumns[] = {18, 28, 86, 96, 156, 166};
// Both limits are inclusive: the grey columns fill rows 9 to 67 (59 rows), the edge columns rows
// 10 to 66 (57 rows).
constexpr int kSlotTop = 9, kSlotBottom = 67;  // grey middle columns; edges are one row shorter at each end

// Which colour a background pixel has, or nullptr outside the slots.
const Rgb* slot_pixel(int x, int y)
{
    for (int left : kSlotColumns) {
        const int column = x - left;
        if (column < 0 || column > 3) continue;
        if (column == 1 && y >= kSlotTop && y <= kSlotBottom) return &kSlotLeftGrey;
        if (column == 2 && y >= kSlotTop && y <= kSlotBottom) return &kSlotRightGrey;
        // The strict comparisons leave the slot's corners open: (19, 9) is grey, but (18, 9) fails
        // here, matches no other slot and ends as nullptr.
        if ((column == 0 || column == 3) && y > kSlotTop && y < kSlotBottom) return &kSlotEdge;
    }
    return nullptr;
}

// Joins four quarter circles, clockwise from the top right; cairo adds the straight sides between
// them. The radius must not exceed half the shorter side, or the arcs overlap.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r)
{
    constexpr double kPi = std::numbers::pi;
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills the knob's silhouette with a bleed, so the mask's edge is covered.
void knob_body(cairo_t* cr, double w, double h, double r, Rgb colour)
{
    // Growing the box by one on each side and the radius by one keeps the corner centres in place:
    // -1 + (w + 2) - (r + 1) is still w - r.
    rounded_rect_path(cr, -1, -1, w + 2, h + 2, r + 1);
    set_colour(cr, colour);
    cairo_fill(cr);
}

// A one-pixel rim, lighter along the top than along the bottom.
void knob_rim(cairo_t* cr, double w, double h, double r, Rgb top, Rgb bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    // A 1.2 wide stroke reaches 0.6 to either side of its path, so the 0.6 inset makes it cover 0
    // to 1.2 from the edge and none of it falls outside.
    rounded_rect_path(cr, 0.6, 0.6, w - 1.2, h - 1.2, r - 0.6);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

void row_band(cairo_t* cr, double x0, double x1, int row, Rgb colour)
{
    cairo_rectangle(cr, x0, row, x1 - x0, 1);
    set_colour(cr, colour);
    cairo_fill(cr);
}

}  // namespace

Drawing lever_bank_background()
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
            {kSlotLeftGrey, kSlotRightGrey, kSlotEdge}};
}

// The sheen goes on before the tan rows, so row 7 keeps the exact tan that the colour list names.
// The bands start at x 2, clear of the 1.2 wide rim.
Drawing throttle_knob()
{
    constexpr double kW = leverbank::throttle_knob.size.width, kH = leverbank::throttle_knob.size.height, kR = 4;
    return {leverbank::throttle_knob.size.width,
            leverbank::throttle_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, kW, kH, kR, kThrottleBlack);
                // A soft sheen across the upper face of the bar.
                cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, kH);
                cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.10);
                cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
                cairo_rectangle(cr, 1, 1, kW - 2, kH - 2);
                cairo_set_source(cr, sheen);
                cairo_fill(cr);
                cairo_pattern_destroy(sheen);
                row_band(cr, 2, kW - 2, 6, Rgb{168, 140, 106});
                row_band(cr, 2, kW - 2, 7, kThrottleTan);
                row_band(cr, 2, kW - 2, 8, Rgb{150, 124, 94});
                knob_rim(cr, kW, kH, kR, Rgb{130, 130, 136}, Rgb{62, 62, 68});
            },
            outside_rounded_rect(0, 0, kW, kH, kR),
            {kThrottleBlack, kThrottleTan}};
}

Drawing propeller_knob()
{
    constexpr double kW = leverbank::propeller_knob.size.width, kH = leverbank::propeller_knob.size.height, kR = 4;
    return {leverbank::propeller_knob.size.width,
            leverbank::propeller_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, kW, kH, kR, Rgb{24, 50, 122});
                struct Ridge {
                    int first, last;
                };
                for (const Ridge ridge : {Ridge{2, 6}, Ridge{11, 15}, Ridge{22, 23}}) {
                    // Dividing by 2.0 keeps the half: rows 22 and 23 have their middle at 22.5, so
                    // both get the same shade.
                    const double mid = (ridge.first + ridge.last) / 2.0;
                    for (int row = ridge.first; row <= ridge.last; ++row) {
                        // The weight is 1 at the middle and falls evenly outwards. For rows 2 to
                        // 6, mid is 4 and the divisor 3, giving 1/3, 2/3, 1, 2/3, 1/3; the added 1
                        // keeps the outer rows above zero.
                        const double t =
                            ridge.last == ridge.first ? 1 : 1 - std::abs(row - mid) / (mid - ridge.first + 1);
                        row_band(cr, 1, kW - 1, row, mix(Rgb{46, 82, 168}, Rgb{112, 150, 226}, t));
                    }
                }
                knob_rim(cr, kW, kH, kR, Rgb{96, 128, 200}, Rgb{14, 28, 78});
            },
            outside_rounded_rect(0, 0, kW, kH, kR),
            {}};
}

Drawing mixture_knob()
{
    constexpr double kW = leverbank::mixture_knob.size.width, kH = leverbank::mixture_knob.size.height, kR = 9;
    return {leverbank::mixture_knob.size.width,
            leverbank::mixture_knob.size.height,
            [](cairo_t* cr) {
                knob_body(cr, kW, kH, kR, Rgb{122, 18, 18});
                cairo_pattern_t* upper = cairo_pattern_create_linear(0, 0, 0, kH / 2);
                cairo_pattern_add_color_stop_rgb(upper, 0, 228 / 255.0, 78 / 255.0, 70 / 255.0);
                cairo_pattern_add_color_stop_rgb(upper, 1, 192 / 255.0, 36 / 255.0, 32 / 255.0);
                // The highlight is a plain rectangle, so it is clipped to the rounded outline to
                // keep it out of the corners. The clip is lifted again before the rim is stroked.
                rounded_rect_path(cr, 0, 0, kW, kH, kR);
                cairo_clip(cr);
                cairo_rectangle(cr, 0, 0, kW, kH / 2);
                cairo_set_source(cr, upper);
                cairo_fill(cr);
                cairo_pattern_destroy(upper);
                cairo_reset_clip(cr);
                knob_rim(cr, kW, kH, kR, Rgb{240, 120, 110}, Rgb{70, 8, 8});
            },
            outside_rounded_rect(0, 0, kW, kH, kR),
            {}};
}
