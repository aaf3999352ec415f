/*
 * Decodes uncompressed bitmaps into 32-bit pictures, lays pictures over one another straight or
 * turned, and writes a picture out as a PNG. A decoded pixel is 0xAARRGGBB with full alpha, and
 * rows run from the top down whatever order the bitmap stored them in. Both blits skip the source
 * pixels that is_transparent picks out and keep within the destination. Decoding and writing
 * report failure by returning false with the reason in why.
 */
#include "image.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "system_text.h"

namespace panelhost {

namespace {

// Builds the value from single bytes, lowest first, so p needs no alignment. The top byte is
// widened before its shift because a plain int would run into its sign bit.
std::uint32_t read_u32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t read_u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool decode_bitmap_resource(const std::uint8_t* data, std::size_t size, Image& out, std::string& why)
{
    // Forty bytes cover every header field read below, the last of which ends at byte 36.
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
    // A positive height means the bottom row is stored first, a negative one the top row. The sign
    // has to be noted before the next line drops it.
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
    // An 8-bit bitmap that gives no colour count has the full palette of 256. The deeper formats
    // read no palette, so their pixels are taken to start right after the header.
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
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 is 4, and the stride is 16 bytes for 15 bytes of pixels.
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
                // Comes before the entry is read, as a short palette may not reach that far. By
                // now out is partly filled, so its contents mean nothing after a false return.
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

// Copies pixels without blending. x and y may be negative or beyond dst; what falls outside is
// dropped.
void blit(Image& dst, const Image& src, int x, int y)
{
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            const std::uint32_t pixel = src.at(sx, sy);
            if (!is_transparent(pixel) && dst.contains(x + sx, y + sy)) dst.at(x + sx, y + sy) = pixel;
        }
    }
}

// Turns src by angle, in radians and clockwise on the screen, so that its origin point lands on
// the pivot in dst. Only the corners are turned forwards, to find the area to visit; each sample
// there is then turned back into src, which leaves no holes between pixels.
void blit_rotated(Image& dst, const Image& src, double origin_x, double origin_y, double pivot_x, double pivot_y,
                  double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Pixel centres: pixel (i, j) spans [i, i + 1) x [j, j + 1).
    const double ox = origin_x + 0.5, oy = origin_y + 0.5;
    const double px = pivot_x + 0.5, py = pivot_y + 0.5;

    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
    for (double cx : {0.0, double(src.width)}) {
        for (double cy : {0.0, double(src.height)}) {
            const double rx = cx - ox, ry = cy - oy;
            const double tx = px + c * rx - s * ry, ty = py + s * rx + c * ry;
            min_x = std::min(min_x, tx), max_x = std::max(max_x, tx);
            min_y = std::min(min_y, ty), max_y = std::max(max_y, ty);
        }
    }
    // The picture's bounds, kept to the destination before they become
    // pixel numbers; a turn that is no number draws nothing.
    if (!std::isfinite(min_x + max_x + min_y + max_y)) return;
    // Clamping comes before the conversion because a double outside int's range has no defined
    // result. With dst 100 wide, a left edge at 5e9 becomes 101, past the last column 99, and the
    // loop below does not run.
    auto pixel = [](double v, int last) { return int(std::clamp(v, -1.0, double(last) + 1.0)); };
    const int x0 = std::max(0, pixel(std::floor(min_x), dst.width)),
              x1 = std::min(dst.width - 1, pixel(std::ceil(max_x), dst.width));
    const int y0 = std::max(0, pixel(std::floor(min_y), dst.height)),
              y1 = std::min(dst.height - 1, pixel(std::ceil(max_y), dst.height));

    // 4 x 4 samples a pixel: the needle's edges come out smooth, and the
    // share of samples that hit the needle is its coverage of the pixel.
    constexpr int grid = 4;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            unsigned r = 0, g = 0, b = 0;
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    // The four sample offsets along each axis are 0.125, 0.375, 0.625 and 0.875 of
                    // a pixel.
                    const double rx = x + (i + 0.5) / grid - px, ry = y + (j + 0.5) / grid - py;
                    const double sx = ox + c * rx + s * ry, sy = oy - s * rx + c * ry;
                    // Written as a negated test so that a coordinate that is no number is skipped
                    // too. What passes is not negative, so int() rounds it down to its pixel.
                    if (!(sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)) continue;
                    const int ix = int(sx), iy = int(sy);
                    const std::uint32_t pixel = src.at(ix, iy);
                    if (is_transparent(pixel)) continue;
                    ++hits;
                    r += (pixel >> 16) & 0xFF, g += (pixel >> 8) & 0xFF, b += pixel & 0xFF;
                }
            }
            if (hits == 0) continue;
            const std::uint32_t under = dst.at(x, y);
            const unsigned total = grid * grid;
            auto mix = [&](unsigned sum, unsigned shift) {
                const unsigned below = (under >> shift) & 0xFF;
                // Samples that missed count as the colour below, and total / 2 rounds to nearest.
                // Four hits of 255 over 100 give (1020 + 1200 + 8) / 16 = 139.
                return (sum + below * (total - hits) + total / 2) / total;
            };
            dst.at(x, y) = 0xFF000000u | (mix(r, 16) << 16) | (mix(g, 8) << 8) | mix(b, 0);
        }
    }
}

// Writes a neighbouring .partial file and renames it over path once it is complete, so a failed
// write leaves an earlier picture at path untouched.
bool write_png(const std::string& path, const Image& image, std::string& why)
{
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * image.height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3 + 0] = std::uint8_t(image.pixels[i] >> 16);
        rgb[i * 3 + 1] = std::uint8_t(image.pixels[i] >> 8);
        rgb[i * 3 + 2] = std::uint8_t(image.pixels[i]);
    }
    int length = 0;
    std::uint8_t* png = stbi_write_png_to_mem(rgb.data(), image.width * 3, image.width, image.height, 3, &length);
    if (png == nullptr) {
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
        STBIW_FREE(png);
        return false;
    }
    DWORD written = 0;
    bool wrote = WriteFile(file, png, DWORD(length), &written, nullptr);
    // Fetched at once, before a later system call can replace it.
    DWORD error = GetLastError();
    // WriteFile can succeed with fewer bytes than asked; that is reported as a full disk.
    if (wrote && written != DWORD(length)) {
        wrote = false;
        error = ERROR_DISK_FULL;
    }
    // A failed close counts only if the write went well, so the first error is the one reported.
    if (!CloseHandle(file) && wrote) {
        wrote = false;
        error = GetLastError();
    }
    STBIW_FREE(png);
    // The rename has to follow the close, since the file was opened without sharing.
    if (wrote && !MoveFileExW(temporary.c_str(), to_wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        wrote = false;
        error = GetLastError();
    }
    if (!wrote) {
        // The error code is already saved, so this call cannot change the message.
        DeleteFileW(temporary.c_str());
        why = system_message(error);
    }
    return wrote;
}

}  // namespace panelhost
