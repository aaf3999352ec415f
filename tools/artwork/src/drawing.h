#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "indexed_image.h"

// True for the pixels that lie outside the artwork and so must be pure black.
// Masks test the pixel's centre, so the outline is a hard edge.
using OutsideMask = std::function<bool(int x, int y)>;

// One bitmap as a recipe: its canvas, how to paint it, where the artwork ends,
// and the colours that must survive colour reduction exactly.
struct Drawing {
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> paint;
    OutsideMask outside;
    std::vector<Rgb> fixed_colours;
};
