/*
 * Draws text in four DejaVu faces, loaded through FreeType and wrapped for cairo, placing it by
 * its measured ink rather than by its advance width. Both drawing functions set the font first,
 * then measure, then move and fill, because cairo's extents depend on the font state of the
 * context at that moment. The library handle and the wrapped faces sit in function statics and are
 * kept until the process ends.
 */
#include "fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <stdexcept>
#include <string>

#include "paint.h"

namespace {

const char* file_name(Typeface typeface)
{
    switch (typeface) {
    case Typeface::sans: return "DejaVuSans.ttf";
    case Typeface::sans_bold: return "DejaVuSans-Bold.ttf";
    case Typeface::condensed: return "DejaVuSansCondensed.ttf";
    case Typeface::condensed_bold: return "DejaVuSansCondensed-Bold.ttf";
    }
    return "";
}

FT_Library freetype()
{
    // Runs on the first call only. If it throws, the static stays uninitialised and the next call
    // tries again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType could not start");
        return lib;
    }();
    return library;
}

// x and y lead from the text origin on the baseline to the ink's top left corner; y is usually
// negative, since cairo's y axis points down.
struct InkBox {
    double x, y, width, height;
};

InkBox ink_of(cairo_t* cr, std::string_view text)
{
    const std::string s(text);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return {e.x_bearing, e.y_bearing, e.width, e.height};
}

// As outlines rather than cached glyph images: the image backend would round
// each glyph to a whole pixel, opening gaps inside small words.
void fill_text(cairo_t* cr, std::string_view text)
{
    cairo_text_path(cr, std::string(text).c_str());
    cairo_fill(cr);
}

}  // namespace

cairo_font_face_t* font_face(Typeface typeface)
{
    static std::array<cairo_font_face_t*, 4> faces{};
    // A reference, so the assignment below fills the cache slot; a throw leaves it null for a
    // later retry. The array needs one slot per Typeface value. Callers borrow the face and must
    // not destroy it.
    cairo_font_face_t*& face = faces[static_cast<int>(typeface)];
    if (!face) {
        const std::string path = std::string(ARTWORK_FONT_DIR) + "/" + file_name(typeface);
        FT_Face ft_face = nullptr;
        if (FT_New_Face(freetype(), path.c_str(), 0, &ft_face) != 0)
            throw std::runtime_error("font file not found: " + path + " (install fonts-dejavu-core)");
        // Cairo does not take ownership of ft_face, which must outlive the wrapper, so it is not
        // closed here.
        face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
    }
    return face;
}

void select_font(cairo_t* cr, Typeface typeface, double size, Hinting hinting)
{
    cairo_set_font_face(cr, font_face(typeface));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options,
                                      hinting == Hinting::crisp ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void text_centred(cairo_t* cr, Typeface typeface, double size, std::string_view text, Point centre, Rgb colour,
                  Hinting hinting)
{
    select_font(cr, typeface, size, hinting);
    const InkBox ink = ink_of(cr, text);
    set_colour(cr, colour);
    // Solves for the pen position: with ink.x 1, width 10 and centre.x 50 the pen goes to 44 and
    // the ink spans 45 to 55.
    cairo_move_to(cr, centre.x - ink.x - ink.width / 2, centre.y - ink.y - ink.height / 2);
    fill_text(cr, text);
}

void text_in_box(cairo_t* cr, Typeface typeface, std::string_view text, int x0, int y0, int x1, int y1, Rgb colour,
                 double max_stretch)
{
    // Both ends are inclusive, so x0 = 10 and x1 = 19 give a width of 10.
    const double box_w = x1 + 1 - x0, box_h = y1 + 1 - y0;
    constexpr double probe_size = 100;
    select_font(cr, typeface, probe_size);
    const InkBox probe = ink_of(cr, text);
    // Unhinted ink grows in proportion to the size, so one probe is enough: ink 80 high at size
    // 100 needs size 30 for a box 24 high.
    const double sy = probe_size * box_h / probe.height;
    double sx = probe_size * box_w / probe.width;
    // Only widening is capped; a long word may be condensed as far as the box demands.
    sx = std::min(sx, sy * max_stretch);

    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    cairo_set_font_matrix(cr, &m);
    // Measured again under the final matrix, since the cap may leave spare width to share between
    // both sides.
    const InkBox ink = ink_of(cr, text);
    set_colour(cr, colour);
    cairo_move_to(cr, x0 + (box_w - ink.width) / 2 - ink.x, y0 - ink.y);
    fill_text(cr, text);
}
