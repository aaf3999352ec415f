// Pixels as the host draws them: 32-bit 0xAARRGGBB, top-down rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panelhost {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline constexpr std::uint32_t opaque_black = 0xFF000000u;

// In bitmap elements pure black is transparent.
inline bool is_transparent(std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) == 0; }

// Decodes a device-independent bitmap as stored in a bitmap resource (the
// info header, palette and bottom-up rows; no file header). Only the
// uncompressed 8-bit and 24/32-bit forms occur. Returns false, with a reason,
// for anything else or for data shorter than the header says.
bool decode_bitmap_resource(const std::uint8_t* data, std::size_t size, Image& out, std::string& why);

// Copies src with its top-left corner at (x, y), leaving pure black out.
void blit(Image& dst, const Image& src, int x, int y);

// Copies src whole, black included, with its top-left corner at (x, y).
void blit_opaque(Image& dst, const Image& src, int x, int y);

// A bitmap converted once for drawing: pure black becomes transparent
// (alpha and colour 0), every other pixel opaque (alpha 0xFF), and one
// transparent pixel frames it on every side, so that a filtered sample at
// the picture's edge reads nothing outside it.
struct Sprite {
    int width = 0;  // the bitmap's own size
    int height = 0;
    int stride = 0;  // width + 2
    std::vector<std::uint32_t> pixels;

    explicit Sprite(const Image& image);
    const std::uint32_t* row(int y) const { return pixels.data() + std::size_t(y + 1) * stride + 1; }
};

// The same as blit of the image the sprite was made from.
void blit(Image& dst, const Sprite& src, int x, int y);

// Draws src turned by angle radians (clockwise on screen, y down) about its
// pixel (origin_x, origin_y), which lands on dst's (pivot_x, pivot_y).
// Each destination pixel takes one bilinear sample of src at its centre,
// mapped back into src; the share of the sample's weight that falls on
// opaque pixels covers what lies beneath, so the edges come out smooth.
// Only the rows and columns the turned picture can reach are visited.
void blit_rotated(Image& dst, const Sprite& src, double origin_x, double origin_y, double pivot_x, double pivot_y,
                  double angle);

// The bytes of a PNG file of pixels: height packed rows, top-down, of width
// pixels of channels bytes each (3: RGB, 4: RGBA). Empty when the encoder
// cannot make one.
std::vector<std::uint8_t> encode_png(const std::uint8_t* pixels, int width, int height, int channels);

// Writes a PNG to path (UTF-8) through a temporary file beside it, so that
// a failed write leaves no half-written picture behind. Returns false, with
// what the system said in why, when it cannot.
bool write_png(const std::string& path, const Image& image, std::string& why);

}  // namespace panelhost
