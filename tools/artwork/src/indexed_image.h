#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

// What the host treats as transparent: it may appear only outside the artwork.
inline constexpr Rgb pure_black{0, 0, 0};

// An 8-bit palette image, rows stored top-down.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<std::uint8_t> pixels;

    Rgb at(int x, int y) const { return palette[pixels[static_cast<std::size_t>(y) * width + x]]; }
};
