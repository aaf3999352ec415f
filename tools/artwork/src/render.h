#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing.h"

// The darkest colour the artwork may use; anything darker that lies inside
// the artwork (faint antialiasing, near-black shading) is lifted to it so it
// can never be taken for the transparent black.
inline constexpr Rgb near_black_floor{8, 8, 8};

struct RenderOutcome {
    std::optional<IndexedImage> image;
    std::vector<std::string> problems;  // empty when image is set
};

// Paints the drawing, checks it against its outside mask and reduces it to
// the 8-bit palette. Refuses (problems, no image) when the canvas is not the
// required size, when any pixel inside the artwork is left unpainted or
// painted pure black.
RenderOutcome render_drawing(const Drawing& drawing, int required_width, int required_height);

// Every pixel is pure black exactly where the mask says "outside".
std::vector<std::string> check_black_only_outside(const IndexedImage& image, const OutsideMask& outside);
