/*
 * Builds a blotchy texture by summing four layers of value noise and scaling one base colour by
 * the result. Each layer blends pseudo-random heights fixed to the corners of a grid, so the image
 * depends on the arguments alone.
 */
#include "mottle.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates are well defined too.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Maps the low 16 bits to [-1, 1]: 0 gives -1 and 65535 gives 1.
double lattice(int x, int y, std::uint32_t seed) { return (hash(x, y, seed) & 0xffff) / 65535.0 * 2.0 - 1.0; }

// The slope is zero at 0 and 1, which hides the seams between cells.
double smooth(double t) { return t * t * (3 - 2 * t); }

double value_noise(double x, double y, std::uint32_t seed)
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = smooth(x - ix), fy = smooth(y - iy);
    const double top = std::lerp(lattice(ix, iy, seed), lattice(ix + 1, iy, seed), fx);
    const double bottom = std::lerp(lattice(ix, iy + 1, seed), lattice(ix + 1, iy + 1, seed), fx);
    return std::lerp(top, bottom, fy);
}

}  // namespace

cairo_surface_t* mottled_texture(int width, int height, Rgb base, double amplitude, std::uint32_t seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    struct Octave {
        double cell, weight;
    };
    // The weights add up to 1, so n stays within [-1, 1]; a channel of 60 at amplitude 0.32 ranges
    // from 41 to 79.
    constexpr Octave octaves[] = {{28, 0.45}, {11, 0.3}, {4, 0.17}, {1.5, 0.08}};
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            double n = 0;
            std::uint32_t octave_seed = seed;
            for (const Octave& o : octaves) n += o.weight * value_noise(x / o.cell, y / o.cell, octave_seed++);
            const double k = 1.0 + amplitude * n;
            auto channel = [&](std::uint8_t c) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(c * k), 0L, 255L));
            };
            // ARGB32 holds premultiplied colour in native-endian words; at full alpha the channels
            // need no scaling.
            row[x] = 0xff000000u | channel(base.r) << 16 | channel(base.g) << 8 | channel(base.b);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}
