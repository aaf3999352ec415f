#include "simulator/image.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "simulator/system_text.h"

namespace panelhost {

namespace {

std::uint32_t read_u32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t read_u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool decode_bitmap_resource(const std::uint8_t* data, std::size_t size, Image& out, std::string& why)
{
    if (size < 40 || read_u32(data) < 40) {
        why = "too short for a bitmap info header";
        return false;
    }
    const std::uint32_t header_size = read_u32(data);
    const std::int32_t width = std::int32_t(read_u32(data + 4));
    std::int32_t height = std::int32_t(read_u32(data + 8));
    const std::uint16_t bits = read_u16(data + 14);
    const std::uint32_t compression = read_u32(data + 16);
    std::uint32_t colours = read_u32(data + 32);
    const bool bottom_up = height > 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        why = "implausible size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (compression != 0 || (bits != 8 && bits != 24 && bits != 32)) {
        why = "unsupported format (" + std::to_string(bits) + " bits, compression " + std::to_string(compression) + ")";
        return false;
    }
    if (bits == 8 && colours == 0) colours = 256;
    if (bits != 8) colours = 0;
    if (colours > 256) {
        why = "palette of " + std::to_string(colours) + " colours";
        return false;
    }
    // In 64 bits: a header size or a palette beyond the data must not wrap
    // round to an offset that seems to fit.
    const std::uint64_t palette_offset = header_size;
    const std::uint64_t pixel_offset = palette_offset + std::uint64_t(colours) * 4;
    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    if (pixel_offset + stride * std::uint64_t(height) > size) {
        why = "pixel data shorter than the header says";
        return false;
    }
    out = Image(width, height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = data + pixel_offset + stride * (bottom_up ? height - 1 - row : row);
        for (int x = 0; x < width; ++x) {
            std::uint8_t b, g, r;
            if (bits == 8) {
                const std::uint8_t* entry = data + palette_offset + std::size_t(src[x]) * 4;
                if (src[x] >= colours) {
                    why = "pixel index beyond the palette";
                    return false;
                }
                b = entry[0], g = entry[1], r = entry[2];
            } else {
                const std::uint8_t* p = src + std::size_t(x) * (bits / 8);
                b = p[0], g = p[1], r = p[2];
            }
            out.at(x, row) = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    }
    return true;
}

namespace {

// The part of a w x h picture placed at (x, y) that lies inside clip (kept
// to dst): its first column and row in the picture, and how many of each.
struct Clip {
    int sx, sy, columns, rows;
};

Clip clip_to(const Image& dst, Rect clip, int w, int h, int x, int y)
{
    clip = intersection(clip, whole(dst));
    const int sx = std::max(0, clip.left - x), sy = std::max(0, clip.top - y);
    const int columns = std::min(w, clip.right - x) - sx, rows = std::min(h, clip.bottom - y) - sy;
    return {sx, sy, std::max(0, columns), std::max(0, rows)};
}

// Conversions that compile to an instruction, not a call: truncation
// towards zero, rounding half away from zero, and the floor and ceiling
// of a value that is not negative.
inline int rounded(double v) { return v >= 0 ? int(v + 0.5) : -int(-v + 0.5); }
inline int floor_of_positive(double v) { return int(v); }
inline int ceil_of_positive(double v)
{
    const int t = int(v);
    return t < v ? t + 1 : t;
}

// Premultiplied src over d: d takes what src leaves uncovered.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t rest = 255 - (s >> 24);
    std::uint32_t rb = (d & 0xFF00FFu) * rest + 0x800080u;
    std::uint32_t g = (d & 0xFF00u) * rest + 0x8000u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return 0xFF000000u | ((s & 0xFFFFFFu) + (rb | g));
}

}  // namespace

void blit(Image& dst, const Image& src, int x, int y)
{
    const Clip c = clip_to(dst, whole(dst), src.width, src.height, x, y);
    for (int row = c.sy; row < c.sy + c.rows; ++row) {
        const std::uint32_t* from = &src.pixels[std::size_t(row) * src.width + c.sx];
        std::uint32_t* to = &dst.pixels[std::size_t(y + row) * dst.width + x + c.sx];
        for (int i = 0; i < c.columns; ++i)
            if (!is_transparent(from[i])) to[i] = from[i];
    }
}

void blit_opaque(Image& dst, const std::uint32_t* src, int stride, int w, int h, int x, int y, Rect clip)
{
    const Clip c = clip_to(dst, clip, w, h, x, y);
    for (int row = c.sy; row < c.sy + c.rows; ++row)
        std::memcpy(&dst.pixels[std::size_t(y + row) * dst.width + x + c.sx],
                    src + std::size_t(row) * stride + c.sx,
                    std::size_t(c.columns) * 4);
}

void blit_opaque(Image& dst, const Image& src, int x, int y, Rect clip)
{
    blit_opaque(dst, src.pixels.data(), src.width, src.width, src.height, x, y, clip);
}

Sprite::Sprite(const Image& with_alpha)
    : width(with_alpha.width),
      height(with_alpha.height),
      stride(with_alpha.width + 2),
      pixels(std::size_t(with_alpha.width + 2) * (with_alpha.height + 2), 0u)
{
    for (int y = 0; y < height; ++y) {
        std::uint32_t* to = pixels.data() + std::size_t(y + 1) * stride + 1;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = with_alpha.at(x, y);
            const std::uint32_t a = pixel >> 24;
            if (a == 0 || is_transparent(pixel)) continue;
            auto times_alpha = [&](int shift) { return ((((pixel >> shift) & 255) * a + 127) / 255) << shift; };
            to[x] = a == 255 ? pixel : (a << 24) | times_alpha(16) | times_alpha(8) | times_alpha(0);
        }
    }
}

void blit(Image& dst, const Sprite& src, int x, int y, Rect clip)
{
    const Clip c = clip_to(dst, clip, src.width, src.height, x, y);
    for (int row = c.sy; row < c.sy + c.rows; ++row) {
        const std::uint32_t* from = src.row(row) + c.sx;
        std::uint32_t* to = &dst.pixels[std::size_t(y + row) * dst.width + x + c.sx];
        int i = 0;
        // Four pixels at a time while each is opaque or transparent: the
        // alpha's top bit, spread over the pixel, selects the sprite's pixel
        // or what lies beneath. A pixel in between (the edge of a bitmap
        // scaled down) is laid over what lies beneath.
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 4 <= c.columns; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i a = _mm_and_si128(s, alpha);
            const __m128i plain = _mm_or_si128(_mm_cmpeq_epi32(a, alpha), _mm_cmpeq_epi32(s, _mm_setzero_si128()));
            if (_mm_movemask_epi8(plain) != 0xFFFF) {
                for (int k = i; k < i + 4; ++k)
                    if (from[k]) to[k] = over(from[k], to[k]);
                continue;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
            const __m128i mask = _mm_srai_epi32(s, 31);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_or_si128(_mm_and_si128(mask, s), _mm_andnot_si128(mask, d)));
        }
        for (; i < c.columns; ++i)
            if (from[i]) to[i] = over(from[i], to[i]);
    }
}

Turn Turn::by(double angle) { return {std::cos(angle), std::sin(angle)}; }

Rect rotated_reach(const Sprite& src, double origin_x, double origin_y, double pivot_x, double pivot_y, Turn turn,
                   Rect clip)
{
    if (src.width <= 0 || src.height <= 0) return {};
    const double c = turn.cos, s = turn.sin;
    const double ox = origin_x + 0.5, oy = origin_y + 0.5;
    const double px = pivot_x + 0.5, py = pivot_y + 0.5;
    // The box that the turned picture, with its transparent frame, can reach.
    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
    for (double cx : {-1.0, double(src.width + 1)}) {
        for (double cy : {-1.0, double(src.height + 1)}) {
            const double rx = cx - ox, ry = cy - oy;
            const double tx = px + c * rx - s * ry, ty = py + s * rx + c * ry;
            min_x = std::min(min_x, tx), max_x = std::max(max_x, tx);
            min_y = std::min(min_y, ty), max_y = std::max(max_y, ty);
        }
    }
    // The bounds are kept to the clip before they become pixel numbers; a
    // turn or a place that is no number reaches nothing.
    if (!std::isfinite(min_x + max_x + min_y + max_y)) return {};
    if (!(min_x < clip.right && max_x >= clip.left && min_y < clip.bottom && max_y >= clip.top)) return {};
    auto low = [](double v, int edge) { return v <= edge ? edge : std::max(edge, floor_of_positive(v)); };
    auto high = [](double v, int edge) { return v >= edge - 1 ? edge : std::min(edge, ceil_of_positive(v) + 1); };
    return {low(min_x, clip.left), low(min_y, clip.top), high(max_x, clip.right), high(max_y, clip.bottom)};
}

void blit_rotated(Image& dst, const Sprite& src, double origin_x, double origin_y, double pivot_x, double pivot_y,
                  Turn turn, Rect clip)
{
    const Rect reach = rotated_reach(src, origin_x, origin_y, pivot_x, pivot_y, turn, intersection(clip, whole(dst)));
    if (reach.empty()) return;
    const double c = turn.cos, s = turn.sin;
    // Pixel centres: pixel (i, j) spans [i, i + 1) x [j, j + 1).
    const double ox = origin_x + 0.5, oy = origin_y + 0.5;
    const double px = pivot_x + 0.5, py = pivot_y + 0.5;
    const int x0 = reach.left, x1 = reach.right - 1, y0 = reach.top, y1 = reach.bottom - 1;

    // A destination pixel's centre maps back to the sprite's coordinates,
    // shifted by the frame and by half a pixel so that the sample's
    // top-left neighbour is the integer part: (u, v) = (a + c x, b - s x)
    // along a row. Steps are 16.16 fixed point.
    constexpr double one = 65536.0;
    const int du = rounded(c * one), dv = rounded(-s * one);
    const double width_limit = src.width + 1.0, height_limit = src.height + 1.0;
    // The columns where lo <= a + b x < hi, widened by a pixel for rounding.
    auto span = [](double a, double b, double lo, double hi, double& first, double& last) {
        if (b < 1e-12 && b > -1e-12) {
            if (a < lo - 1.0 || a >= hi + 1.0) first = 1.0, last = 0.0;
            return;
        }
        double t0 = (lo - a) / b, t1 = (hi - a) / b;
        if (t0 > t1) std::swap(t0, t1);
        first = std::max(first, t0 - 1.0), last = std::min(last, t1 + 1.0);
    };
    for (int y = y0; y <= y1; ++y) {
        const double ry = y + 0.5 - py;
        const double a = ox + 0.5 + c * (0.5 - px) + s * ry;
        const double b = oy + 0.5 - s * (0.5 - px) + c * ry;
        double first = x0, last = x1;
        span(a, c, 0.0, width_limit, first, last);
        span(b, -s, 0.0, height_limit, first, last);
        // Here x0 <= first and last <= x1, so both are small and, when
        // first <= last, neither is negative.
        if (!(first <= last)) continue;
        const int start = std::max(x0, ceil_of_positive(first)), stop = std::min(x1, floor_of_positive(last));
        if (start > stop) continue;
        int u = rounded((a + c * start) * one);
        int v = rounded((b - s * start) * one);
        std::uint32_t* to = &dst.pixels[std::size_t(y) * dst.width];
        for (int x = start; x <= stop; ++x, u += du, v += dv) {
            const int ix = u >> 16, iy = v >> 16;
            if (unsigned(ix) > unsigned(src.width) || unsigned(iy) > unsigned(src.height)) continue;
            const std::uint32_t* top = src.pixels.data() + std::size_t(iy) * src.stride + ix;
            const std::uint32_t* bottom = top + src.stride;
            const std::uint32_t p00 = top[0], p01 = top[1], p10 = bottom[0], p11 = bottom[1];
            if ((p00 | p01 | p10 | p11) == 0) continue;
            const unsigned fx = (unsigned(u) >> 8) & 0xFF, fy = (unsigned(v) >> 8) & 0xFF;
            const unsigned w01 = (fx * (256 - fy)) >> 8, w10 = ((256 - fx) * fy) >> 8, w11 = (fx * fy) >> 8;
            const unsigned w00 = 256 - w01 - w10 - w11;
            // Red and blue, and alpha and green, two 16-bit lanes a word;
            // weights sum to 256, so no lane overflows.
            const std::uint32_t rb =
                (p00 & 0xFF00FFu) * w00 + (p01 & 0xFF00FFu) * w01 + (p10 & 0xFF00FFu) * w10 + (p11 & 0xFF00FFu) * w11;
            const std::uint32_t ag = ((p00 >> 8) & 0xFF00FFu) * w00 + ((p01 >> 8) & 0xFF00FFu) * w01 +
                                     ((p10 >> 8) & 0xFF00FFu) * w10 + ((p11 >> 8) & 0xFF00FFu) * w11;
            // The colours are premultiplied (transparent pixels are 0
            // whole), so the alpha lane is 255 times the sample's cover.
            const unsigned cover = (ag >> 16) / 255;
            if (cover == 0) continue;
            const unsigned rest = 256 - cover;
            const std::uint32_t under = to[x];
            const std::uint32_t out_rb = ((rb + (under & 0xFF00FFu) * rest + 0x800080u) >> 8) & 0xFF00FFu;
            const std::uint32_t out_g = (((ag & 0xFFFFu) + ((under >> 8) & 0xFFu) * rest + 0x80u) >> 8) & 0xFFu;
            to[x] = 0xFF000000u | out_rb | (out_g << 8);
        }
    }
}

std::vector<std::uint8_t> encode_png(const std::uint8_t* pixels, int width, int height, int channels)
{
    int length = 0;
    std::uint8_t* png = stbi_write_png_to_mem(pixels, width * channels, width, height, channels, &length);
    if (png == nullptr) return {};
    std::vector<std::uint8_t> bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

std::vector<std::uint8_t> png_file(const Image& image)
{
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * image.height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3 + 0] = std::uint8_t(image.pixels[i] >> 16);
        rgb[i * 3 + 1] = std::uint8_t(image.pixels[i] >> 8);
        rgb[i * 3 + 2] = std::uint8_t(image.pixels[i]);
    }
    return encode_png(rgb.data(), image.width, image.height, 3);
}

bool write_png(const std::string& path, const Image& image, std::string& why)
{
    const std::vector<std::uint8_t> png = png_file(image);
    if (png.empty()) {
        why = "cannot encode a picture of " + std::to_string(image.width) + " x " + std::to_string(image.height);
        return false;
    }
    // The file is written here rather than by the encoder, so that a
    // failure says what the system said.
    const std::wstring temporary = to_wide(path + ".partial");
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = system_message(GetLastError());
        return false;
    }
    DWORD written = 0;
    bool wrote = WriteFile(file, png.data(), DWORD(png.size()), &written, nullptr);
    DWORD error = GetLastError();
    if (wrote && written != DWORD(png.size())) {
        wrote = false;
        error = ERROR_DISK_FULL;
    }
    if (!CloseHandle(file) && wrote) {
        wrote = false;
        error = GetLastError();
    }
    if (wrote && !MoveFileExW(temporary.c_str(), to_wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        wrote = false;
        error = GetLastError();
    }
    if (!wrote) {
        DeleteFileW(temporary.c_str());
        why = system_message(error);
    }
    return wrote;
}

}  // namespace panelhost
