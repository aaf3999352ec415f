/*
 * Resizes a picture in two passes, one axis at a time, and lays one picture over another. Each
 * pass reads a table giving, for each output pixel, the source pixels it draws on; the pass across
 * fills a float buffer of the new width and old height, which the pass down reads. Colours are
 * multiplied by alpha in between and divided back at the end, since blend takes them plain.
 */
#include "simulator/scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace panelhost {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each of out output pixels, the source pixels it takes and their
// weights (summing to 1).
std::vector<std::vector<Tap>> taps(int in, int out)
{
    std::vector<std::vector<Tap>> all(out);
    const double step = double(in) / out;
    for (int i = 0; i < out; ++i) {
        // Enlarging takes the one source pixel under the output pixel's centre. From 2 to 4 pixels
        // the step is 0.5, the centres fall at 0.25, 0.75, 1.25 and 1.75, and the pixels taken are
        // 0, 0, 1, 1.
        if (out >= in) {
            all[i].push_back({std::min(in - 1, int((i + 0.5) * step)), 1.0f});
            continue;
        }
        // Shrinking weighs by overlap. From 3 to 2 pixels the step is 1.5: output 0 spans 0 to 1.5
        // and takes pixel 0 at 1/1.5 and pixel 1 at 0.5/1.5.
        const double from = i * step, to = (i + 1) * step;
        for (int s = int(from); s < in && s < to; ++s) {
            const double cover = std::min(to, s + 1.0) - std::max(from, double(s));
            if (cover > 0) all[i].push_back({s, float(cover / step)});
        }
    }
    return all;
}

}  // namespace

Image keyed(const Image& picture)
{
    Image out = picture;
    for (auto& pixel : out.pixels) pixel = is_transparent(pixel) ? 0u : (pixel | 0xFF000000u);
    return out;
}

Image scaled(const Image& src, int width, int height)
{
    if (width == src.width && height == src.height) return src;
    // Premultiplied channels, so that a transparent pixel's colour counts for nothing.
    const auto across = taps(src.width, width), down = taps(src.height, height);
    std::vector<float> rows(std::size_t(width) * src.height * 4);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {};
            for (const Tap& tap : across[x]) {
                const std::uint32_t p = src.at(tap.index, y);
                const float a = float(p >> 24) / 255.0f * tap.weight;
                sum[0] += a * float((p >> 16) & 255), sum[1] += a * float((p >> 8) & 255);
                sum[2] += a * float(p & 255), sum[3] += a;
            }
            std::copy(sum, sum + 4, rows.begin() + (std::size_t(y) * width + x) * 4);
        }
    }
    Image out(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {};
            for (const Tap& tap : down[y])
                for (int c = 0; c < 4; ++c) sum[c] += rows[(std::size_t(tap.index) * width + x) * 4 + c] * tap.weight;
            // Nothing opaque was covered: the pixel keeps the 0 it was made with, and the division
            // by alpha below is avoided.
            if (sum[3] <= 0) continue;
            auto channel = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
            out.at(x, y) = channel(sum[3] * 255) << 24 | channel(sum[0] / sum[3]) << 16 |
                           channel(sum[1] / sum[3]) << 8 | channel(sum[2] / sum[3]);
        }
    }
    return out;
}

void blend(Image& dst, const Image& src, int x, int y)
{
    // The source range that lands inside dst: x = -3 starts at source column 3. Without overlap
    // the range is empty and the loops do nothing.
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(src.width, dst.width - x), y1 = std::min(src.height, dst.height - y);
    for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
            const std::uint32_t s = src.at(sx, sy);
            const std::uint32_t a = s >> 24;
            if (a == 0) continue;
            std::uint32_t& d = dst.at(x + sx, y + sy);
            if (a == 255) {
                d = s;
                continue;
            }
            // The 127 rounds to nearest: 200 over 100 at alpha 128 is (25600 + 12700 + 127) / 255
            // = 150. The division comes before the shift.
            auto mix = [&](int shift) {
                return (((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a) + 127) / 255 << shift;
            };
            d = 0xFF000000u | mix(16) | mix(8) | mix(0);
        }
    }
}

}  // namespace panelhost
