/*
 * Reduces true-colour pixels to a palette of at most 256 entries and one index per pixel, using
 * libimagequant. The order is fixed: attributes, image, fixed colours, quantization, remapping,
 * then reading the palette. A failure at a checked stage returns nullopt, with the reason in *why
 * if the caller passed one.
 */
#include "quantize.h"

#include <libimagequant.h>
#include <omp.h>

#include <memory>

namespace {

// One overload per handle type lets a single deleter serve all three.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// Slow enough for a good palette; the result depends only on the input.
constexpr int quantize_speed = 1;

}  // namespace

std::optional<Quantized> quantize(const std::vector<Rgb>& pixels, int width, int height, const std::vector<Rgb>& fixed,
                                  std::string* why)
{
    // The library parallelises with OpenMP; a thread count that follows the
    // machine could change rounding, so pin it.
    omp_set_num_threads(1);

    // The library reads this buffer in place, so it must outlive image; being declared earlier, it
    // is destroyed later.
    std::vector<liq_color> rgba;
    rgba.reserve(pixels.size());
    for (const Rgb& c : pixels) rgba.push_back(liq_color{c.r, c.g, c.b, 255});

    LiqPtr<liq_attr> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), 256);
    liq_set_speed(attr.get(), quantize_speed);
    LiqPtr<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
    if (!image) {
        if (why) *why = "colour reduction refused the image";
        return std::nullopt;
    }
    // Must come before quantization, which builds the palette around these colours.
    for (const Rgb& c : fixed) liq_image_add_fixed_color(image.get(), liq_color{c.r, c.g, c.b, 255});

    liq_result* raw_result = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) {
        if (why) *why = "colour reduction failed";
        return std::nullopt;
    }
    // Owned from here on; the C interface needed a plain pointer to write to.
    LiqPtr<liq_result> result(raw_result);
    // Without dithering, equal pixels get equal indices and flat areas stay flat.
    liq_set_dithering_level(result.get(), 0.0f);

    Quantized out;
    out.indices.resize(pixels.size());
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size()) != LIQ_OK) {
        if (why) *why = "remapping to the palette failed";
        return std::nullopt;
    }
    // Read after remapping, which may still refine the palette. The result owns it, so the entries
    // are copied out.
    const liq_palette* palette = liq_get_palette(result.get());
    out.colours = static_cast<int>(palette->count);
    for (int i = 0; i < out.colours; ++i)
        out.palette[i] = Rgb{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    return out;
}
