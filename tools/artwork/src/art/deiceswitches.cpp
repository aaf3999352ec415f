/*
 * Paints a row of rocker switches, either as one strip with every switch off or as single pictures
 * of one switch on. Both go through paint_switch, which works in coordinates local to a column, so
 * a switch keeps the same place in either picture. The state decides which end of the opening
 * holds the black band, which half of the rocker is raised and where the labels go. The strip
 * moves and clips the context for each column, while a single picture needs neither.
 */
#include <string>

#include "art/gauges.h"
#include "deiceswitches/layout.h"
#include "fonts.h"
#include "outside_mask.h"
#include "paint.h"

namespace {

// The first column's width stands for all of them, so the columns must be equally wide.
constexpr int column_width = deiceswitches::switch_columns[0].width,
              column_height = deiceswitches::strip_off.size.height, column_count = deiceswitches::switch_count;
constexpr int corner_notch = 2;  // three pixels at each corner of a column
constexpr Rgb band_black{14, 14, 16};

struct SwitchLabel {
    std::vector<std::string> lower;  // lines on the rocker's lower half
    std::vector<std::string> upper;  // lines on its upper half (pitot only)
};

// Columns 0 to 3 have lower text only; any other index gets the two-part STALL and PITOT label.
SwitchLabel label_of(int column)
{
    switch (column) {
    case 0: return {{"SRF"}, {}};
    case 1: return {{"PROP", "HEAT"}, {}};
    case 2: return {{"WSLD", "HEAT"}, {}};
    case 3: return {{"ICE", "LIGHT"}, {}};
    default: return {{"STALL", "HEAT"}, {"PITOT", "HEAT"}};
    }
}

// Rows of the switch opening: a band across one end and the rocker.
constexpr int opening_top = 3, opening_bottom = 45, band_rows = 10;

// Both rows are inclusive, hence the + 1: rows 3 to 12 become a rectangle 10 high. The gradient
// has the same span, so each colour is reached at its own edge. Three pixels stay free on either
// side.
void fill_rows(cairo_t* cr, int first, int last, Rgb top, Rgb bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, first, 0, last + 1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_rectangle(cr, 3, first, column_width - 6, last + 1 - first);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Cairo holds its own reference to a source pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

// Text lines of 5-pixel capitals, centred on the middle row given.
void label_lines(cairo_t* cr, const std::vector<std::string>& lines, double middle_row)
{
    constexpr int cap_height = 5, gap = 2;
    // Each line takes 7 rows except the last, which needs no gap: one line is 5 high and two are
    // 12. For two lines about 37.5, top becomes 32, and the capitals fill rows 32 to 36 and 39 to
    // 43.
    const int total = static_cast<int>(lines.size()) * (cap_height + gap) - gap;
    int top = static_cast<int>(middle_row - total / 2.0 + 0.5);
    for (const std::string& line : lines) {
        text_in_box(cr, Typeface::condensed_bold, line, 4, top, column_width - 5, top + cap_height - 1, white, 1.0);
        top += cap_height + gap;
    }
}

// The rocker half that is pushed out catches the light; the other is sunk.
void raised_half(cairo_t* cr, int first, int last)
{
    fill_rows(cr, first, last, Rgb{118, 118, 124}, Rgb{78, 78, 84});
    cairo_rectangle(cr, 3, first, column_width - 6, 1);
    set_colour(cr, Rgb{160, 160, 166});
    cairo_fill(cr);
}

// Both callers put the dark end against the split line: at the top when the lower half is sunk, at
// the bottom when the upper half is.
void sunk_half(cairo_t* cr, int first, int last, bool shadow_at_top)
{
    fill_rows(cr,
              first,
              last,
              shadow_at_top ? Rgb{26, 26, 30} : Rgb{52, 52, 58},
              shadow_at_top ? Rgb{52, 52, 58} : Rgb{26, 26, 30});
}

void paint_switch(cairo_t* cr, int column, bool on)
{
    // Grey bezel, lit from above.
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 0, column_height);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.62, 0.62, 0.64);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.34, 0.34, 0.36);
    // Reaches one pixel past the column on every side; in the strip the clip cuts this off.
    cairo_rectangle(cr, -1, -1, column_width + 2, column_height + 2);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    // Covers rows 2 to 46, which leaves a dark line one pixel wide round the opening's rows 3 to
    // 45.
    cairo_rectangle(cr, 2, 2, column_width - 4, opening_bottom - 0);
    set_colour(cr, Rgb{22, 22, 24});
    cairo_fill(cr);

    const SwitchLabel label = label_of(column);
    const int band_first = on ? opening_bottom + 1 - band_rows : opening_top;
    const int rocker_first = on ? opening_top : opening_top + band_rows;
    const int rocker_last = on ? opening_bottom - band_rows : opening_bottom;
    // Off, the rocker takes rows 13 to 45 and splits at 29; on, it takes 3 to 35 and splits at 19.
    // The lower half is one row taller in both cases.
    const int split = (rocker_first + rocker_last + 1) / 2;

    fill_rows(cr, band_first, band_first + band_rows - 1, band_black, band_black);
    if (on) {
        raised_half(cr, rocker_first, split - 1);
        sunk_half(cr, split, rocker_last, true);
    } else {
        sunk_half(cr, rocker_first, split - 1, false);
        raised_half(cr, split, rocker_last);
        // The last column has no OFF in its band.
        if (column < column_count - 1) label_lines(cr, {"OFF"}, band_first + band_rows / 2.0);
    }
    label_lines(cr, label.lower, (split + rocker_last + 1) / 2.0);
    if (!label.upper.empty()) label_lines(cr, label.upper, (rocker_first + split) / 2.0);
}

}  // namespace

Drawing switch_strip_off()
{
    return {deiceswitches::strip_off.size.width,
            deiceswitches::strip_off.size.height,
            [](cairo_t* cr) {
                for (int column = 0; column < column_count; ++column) {
                    const layout::Box& area = deiceswitches::switch_columns[column];
                    // Clips add up in cairo, so without the save and restore the second column
                    // would be cut by the first one's clip and moved by its offset. The clip is
                    // set before the translate because area is in strip coordinates.
                    cairo_save(cr);
                    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
                    cairo_clip(cr);
                    cairo_translate(cr, area.x, area.y);
                    paint_switch(cr, column, false);
                    cairo_restore(cr);
                }
            },
            outside_corner_notches(column_width, column_height, corner_notch),
            {white, band_black}};
}

// The column must be a valid index of deiceswitches::switch_on; it also selects the label.
Drawing switch_on(int column)
{
    return {deiceswitches::switch_on[column].size.width,
            deiceswitches::switch_on[column].size.height,
            [column](cairo_t* cr) { paint_switch(cr, column, true); },
            outside_corner_notches(column_width, column_height, corner_notch),
            {white, band_black}};
}
