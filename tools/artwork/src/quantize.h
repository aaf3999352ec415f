#pragma once

#include <optional>
#include <string>
#include <vector>

#include "indexed_image.h"

struct Quantized {
    std::array<Rgb, 256> palette{};  // entries past `colours` stay black and unused
    int colours = 0;
    std::vector<std::uint8_t> indices;
};

// Reduces opaque pixels to at most 256 colours; every colour in `fixed`
// is kept exactly. Deterministic: no dithering, one thread.
std::optional<Quantized> quantize(const std::vector<Rgb>& pixels, int width, int height, const std::vector<Rgb>& fixed,
                                  std::string* why);
