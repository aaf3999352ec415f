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

inline constexpr int kDibFileHeaderSize = 14;
inline constexpr int kDibInfoHeaderSize = 40;
inline constexpr int kDibPaletteSize = 256 * 4;
inline constexpr int kDibPixelOffset = kDibFileHeaderSize + kDibInfoHeaderSize + kDibPaletteSize;

inline int dib_row_stride(int width) { return (width + 3) & ~3; }
