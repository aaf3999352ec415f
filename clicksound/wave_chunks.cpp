/*
 * Walks the chunks of a wave file held in memory and hands back pointers into that memory, copying
 * nothing. The outputs double as the walk's state: one still null or 0 is still wanted, so they
 * are cleared before the first check can fail.
 */
#include "wave_chunks.h"

namespace clicksound {

namespace {

// Built byte by byte, so bytes needs no alignment: 24 08 00 00 (hex) gives 0x824, or 2084.
std::uint32_t little_endian_32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

bool is_id(const std::uint8_t* bytes, const char (&id)[5])
{
    return bytes[0] == std::uint8_t(id[0]) && bytes[1] == std::uint8_t(id[1]) && bytes[2] == std::uint8_t(id[2]) &&
           bytes[3] == std::uint8_t(id[3]);
}

constexpr std::uint32_t chunk_header_size = 8;
constexpr std::uint32_t first_chunk_offset = 12;
constexpr std::uint32_t shortest_format = 14;  // the wave format up to its block alignment

}  // namespace

int find_wave_chunks(const void* image, std::uint32_t image_size, const void** format, const void** data,
                     std::uint32_t* data_size)
{
    if (format) *format = nullptr;
    if (data) *data = nullptr;
    if (data_size) *data_size = 0;
    if (!image || image_size < first_chunk_offset) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    if (!is_id(bytes, "RIFF") || !is_id(bytes + 8, "WAVE")) return 0;

    // Offsets are 64-bit so that no length, however large, can wrap them.
    std::uint64_t form_end = std::uint64_t(8) + little_endian_32(bytes + 4);
    // With a RIFF length of 200 in a 100-byte image, 208 is cut to 100.
    if (form_end > image_size) form_end = image_size;

    // A last odd chunk without its pad byte leaves at one past form_end, which still ends the
    // loop.
    for (std::uint64_t at = first_chunk_offset; at < form_end;) {
        if (form_end - at < chunk_header_size) return 0;
        const std::uint8_t* header = bytes + at;
        const std::uint32_t length = little_endian_32(header + 4);
        const std::uint64_t contents = at + chunk_header_size;
        // The header check above keeps contents within form_end, so this subtraction cannot wrap.
        if (length > form_end - contents) return 0;

        if (is_id(header, "fmt ") && format && !*format) {
            if (length < shortest_format) return 0;
            *format = bytes + contents;
            if ((!data || *data) && (!data_size || *data_size != 0)) return 1;
        } else if (is_id(header, "data") && ((data && !*data) || (data_size && *data_size == 0))) {
            if (data) *data = bytes + contents;
            if (data_size) *data_size = length;
            if (!format || *format) return 1;
        }
        // Odd lengths are followed by one pad byte.
        at = contents + length + (length & 1u);
    }
    // Outputs found before a failure stay set, so only the result tells whether they are complete.
    return 0;
}

}  // namespace clicksound
