/*
 * Writes and reads 8-bit, 256-colour, uncompressed BMP files held in memory. encode_dib emits the
 * headers, palette and rows in file order. decode_dib accepts only that one layout and checks the
 * whole header before it allocates an image.
 */
#include "dib.h"

#include <algorithm>

#include "byte_io.h"

namespace {

constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dpi

bool fail(std::string* why, const char* reason)
{
    if (why) *why = reason;
    return false;
}

}  // namespace

std::vector<std::uint8_t> encode_dib(const IndexedImage& image)
{
    const int stride = dib_row_stride(image.width);
    const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(stride) * image.height;
    std::vector<std::uint8_t> out;
    out.reserve(dib_pixel_offset + pixel_bytes);

    put_tag(out, "BM");
    put_u32(out, dib_pixel_offset + pixel_bytes);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u32(out, dib_pixel_offset);

    put_u32(out, dib_info_header_size);
    // The order and widths of these fields are the format itself, and decode_dib reads them back
    // by fixed offset.
    put_u32(out, image.width);
    put_u32(out, image.height);  // positive: bottom-up
    put_u16(out, 1);             // planes
    put_u16(out, 8);             // bits per pixel
    put_u32(out, 0);             // BI_RGB
    put_u32(out, pixel_bytes);
    put_u32(out, pixels_per_metre);
    put_u32(out, pixels_per_metre);
    put_u32(out, 256);  // colours used
    put_u32(out, 0);    // all colours important

    // Palette entries are stored blue, green, red and a zero byte, so the channels are swapped
    // here and swapped back in decode_dib.
    for (const Rgb& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        out.insert(out.end(), row, row + image.width);
        // Rows are padded to a multiple of four bytes: a width of 302 gets two zeros.
        out.insert(out.end(), stride - image.width, 0);
    }
    return out;
}

// Gives no image on the first mismatch, with the reason passed to fail. Resolution, the
// important-colours count, the fourth palette byte and the row padding are not compared.
std::optional<IndexedImage> decode_dib(std::span<const std::uint8_t> in, std::string* why)
{
    auto reject = [&](const char* reason) {
        fail(why, reason);
        return std::nullopt;
    };
    // Must come first: it guarantees that the fixed offsets read below exist.
    if (in.size() < dib_pixel_offset) return reject("shorter than the headers and palette");
    if (in[0] != 'B' || in[1] != 'M') return reject("no BM signature");
    if (get_u32(in, 2) != in.size()) return reject("file size field differs from the length");
    if (get_u32(in, 6) != 0) return reject("reserved words not zero");
    if (get_u32(in, 10) != dib_pixel_offset) return reject("pixel data not right after the palette");
    if (get_u32(in, 14) != dib_info_header_size) return reject("info header is not 40 bytes");
    const auto width = static_cast<std::int32_t>(get_u32(in, 18));
    // Read as signed because a negative height marks a top-down bitmap, which is refused.
    const auto height = static_cast<std::int32_t>(get_u32(in, 22));
    if (width <= 0 || height <= 0) return reject("not a bottom-up bitmap of positive size");
    if (get_u16(in, 26) != 1) return reject("planes is not 1");
    if (get_u16(in, 28) != 8) return reject("not 8 bits per pixel");
    if (get_u32(in, 30) != 0) return reject("compressed");
    const int stride = dib_row_stride(width);
    if (get_u32(in, 34) != static_cast<std::uint32_t>(stride) * height) return reject("image size field wrong");
    if (get_u32(in, 46) != 256) return reject("palette is not 256 colours");
    // Together with the stride this ensures that each row copied below lies inside the input.
    if (in.size() != static_cast<std::size_t>(dib_pixel_offset) + static_cast<std::size_t>(stride) * height)
        return reject("pixel data length wrong");

    IndexedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = dib_file_header_size + dib_info_header_size + 4 * i;
        image.palette[i] = Rgb{in[at + 2], in[at + 1], in[at]};
    }
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Undoes the bottom-up order: with three rows, y = 0 reads stored row 2. Only width bytes
        // are copied, which drops the padding.
        const std::size_t row = dib_pixel_offset + static_cast<std::size_t>(height - 1 - y) * stride;
        std::copy_n(in.begin() + row, width, image.pixels.begin() + static_cast<std::size_t>(y) * width);
    }
    return image;
}
