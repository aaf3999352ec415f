#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "indexed_image.h"

// Windows device-independent bitmap file: 8 bits per pixel, 256-entry
// palette, no compression, rows bottom-up and padded to 4 bytes.
std::vector<std::uint8_t> encode_dib(const IndexedImage& image);

// Reads back only files of exactly that form; anything else yields nullopt
// and the reason in *why.
std::optional<IndexedImage> decode_dib(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

inline constexpr int dib_file_header_size = 14;
inline constexpr int dib_info_header_size = 40;
inline constexpr int dib_palette_size = 256 * 4;
inline constexpr int dib_pixel_offset = dib_file_header_size + dib_info_header_size + dib_palette_size;

inline int dib_row_stride(int width) { return (width + 3) & ~3; }
