#pragma once

#include <cairo.h>

#include <cstdint>

#include "indexed_image.h"

// An opaque image of `base` with soft, blotchy brightness variation of about
// ±amplitude (0..1), from a seeded value noise: the same seed, the same image.
cairo_surface_t* mottled_texture(int width, int height, Rgb base, double amplitude, std::uint32_t seed);
