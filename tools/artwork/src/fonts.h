#pragma once

#include <cairo.h>

#include <string_view>

#include "indexed_image.h"
#include "outside_mask.h"

enum class Typeface { sans, sans_bold, condensed, condensed_bold };

// Faces come straight from the DejaVu font files (not through fontconfig's
// matching and rendering preferences), so the output is the same on any
// machine with the font package installed. Throws if a file is missing.
cairo_font_face_t* font_face(Typeface typeface);

// Hinting snaps small labels to the pixel grid; large numerals look better
// with exact outlines.
enum class Hinting { exact, crisp };

void select_font(cairo_t* cr, Typeface typeface, double size, Hinting hinting = Hinting::exact);

// Draws text whose ink is centred on `centre`.
void text_centred(cairo_t* cr, Typeface typeface, double size, std::string_view text, Point centre, Rgb colour,
                  Hinting hinting = Hinting::exact);

// Draws text whose ink fills the inclusive pixel box [x0, x1] x [y0, y1]:
// the height is matched exactly and the width as far as the letters' shape
// allows (they are never stretched by more than `max_stretch`), centred.
void text_in_box(cairo_t* cr, Typeface typeface, std::string_view text, int x0, int y0, int x1, int y1, Rgb colour,
                 double max_stretch = 1.25);
