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

// A rectangle of pixels, right and bottom excluded.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

inline Rect intersection(const Rect& a, const Rect& b)
{
    return {a.left > b.left ? a.left : b.left,
            a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect bounding(const Rect& a, const Rect& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {a.left < b.left ? a.left : b.left,
            a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}

inline Rect whole(const Image& image) { return {0, 0, image.width, image.height}; }

// In bitmap elements pure black is transparent.
inline bool is_transparent(std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) == 0; }

// Decodes a device-independent bitmap as stored in a bitmap resource (the
// info header, palette and bottom-up rows; no file header). Only the
// uncompressed 8-bit and 24/32-bit forms occur. Returns false, with a reason,
// for anything else or for data shorter than the header says.
bool decode_bitmap_resource(const std::uint8_t* data, std::size_t size, Image& out, std::string& why);

// Copies src with its top-left corner at (x, y), leaving pure black out.
void blit(Image& dst, const Image& src, int x, int y);

// Copies the part of src inside clip (dst's pixels) whole, black included,
// with src's top-left corner at (x, y).
void blit_opaque(Image& dst, const Image& src, int x, int y, Rect clip);
inline void blit_opaque(Image& dst, const Image& src, int x, int y) { blit_opaque(dst, src, x, y, whole(dst)); }
// The same from w x h pixels with rows of stride pixels.
void blit_opaque(Image& dst, const std::uint32_t* src, int stride, int w, int h, int x, int y, Rect clip);

// A bitmap converted once for drawing, from the bitmap itself or from a
// picture with alpha (see scaled): pure black transparent, colours
// premultiplied by their alpha, a transparent pixel 0 whole, and one transparent pixel framing it on every side, so
// that a filtered sample at the picture's edge reads nothing outside it.
struct Sprite {
    int width = 0;  // the picture's own size
    int height = 0;
    int stride = 0;  // width + 2
    std::vector<std::uint32_t> pixels;

    explicit Sprite(const Image& with_alpha);
    const std::uint32_t* row(int y) const { return pixels.data() + std::size_t(y + 1) * stride + 1; }
};

// Lays src over dst with its top-left corner at (x, y), inside clip only.
// For a bitmap at its own size, the same as blit of the bitmap.
void blit(Image& dst, const Sprite& src, int x, int y, Rect clip);
inline void blit(Image& dst, const Sprite& src, int x, int y) { blit(dst, src, x, y, whole(dst)); }

// A turn by an angle (radians, clockwise on screen, y down), as its cosine
// and sine, worked out once where the angle is decided.
struct Turn {
    double cos = 1.0, sin = 0.0;
    static Turn by(double angle);
    bool operator==(const Turn&) const = default;
};

// Draws src turned about its pixel (origin_x, origin_y), which lands on
// dst's pixel (pivot_x, pivot_y) (either may lie between pixels), inside
// clip only. Each destination pixel takes one bilinear sample of src at its
// centre, mapped back into src; the share of the sample's weight that falls
// on opaque pixels covers what lies beneath, so the edges come out smooth.
// Only the rows and columns the turned picture can reach are visited
// (rotated_reach); no library routine is called.
void blit_rotated(Image& dst, const Sprite& src, double origin_x, double origin_y, double pivot_x, double pivot_y,
                  Turn turn, Rect clip);
inline void blit_rotated(Image& dst, const Sprite& src, double origin_x, double origin_y, double pivot_x,
                         double pivot_y, double angle)
{
    blit_rotated(dst, src, origin_x, origin_y, pivot_x, pivot_y, Turn::by(angle), whole(dst));
}
// The pixels of clip that the turned picture can reach; empty for a turn
// or a place that is no number.
Rect rotated_reach(const Sprite& src, double origin_x, double origin_y, double pivot_x, double pivot_y, Turn turn,
                   Rect clip);

// The bytes of a PNG file of pixels: height packed rows, top-down, of width
// pixels of channels bytes each (3: RGB, 4: RGBA). Empty when the encoder
// cannot make one.
std::vector<std::uint8_t> encode_png(const std::uint8_t* pixels, int width, int height, int channels);

// The bytes of a PNG file of the picture, RGB; empty when the encoder
// cannot make one.
std::vector<std::uint8_t> png_file(const Image& image);

// Writes a PNG to path (UTF-8) through a temporary file beside it, so that
// a failed write leaves no half-written picture behind. Returns false, with
// what the system said in why, when it cannot.
bool write_png(const std::string& path, const Image& image, std::string& why);

}  // namespace panelhost
