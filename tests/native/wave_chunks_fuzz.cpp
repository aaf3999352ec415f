// The chunk search with any bytes as the WAV resource, for every choice of
// wanted outputs: it reads nothing outside the image, and what it finds
// lies inside it (the format's 14 bytes, the samples' whole length). An
// empty data chunk may be what is found: the sound refuses it later.
#include <cstdio>
#include <cstdlib>

#include "wave_chunks.h"

namespace {

void check(bool holds, const char* what, unsigned wanted)
{
    if (holds) return;
    std::fprintf(stderr, "outputs %u: %s\n", wanted, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto image_size = std::uint32_t(size);
    const std::uint8_t* end = data + size;
    for (unsigned wanted = 0; wanted < 8; ++wanted) {
        const void* format = reinterpret_cast<const void*>(1);
        const void* samples = reinterpret_cast<const void*>(1);
        std::uint32_t samples_size = 1;
        const int found = clicksound::find_wave_chunks(data,
                                                       image_size,
                                                       (wanted & 1) ? &format : nullptr,
                                                       (wanted & 2) ? &samples : nullptr,
                                                       (wanted & 4) ? &samples_size : nullptr);
        if (wanted & 1) {
            const auto* f = static_cast<const std::uint8_t*>(format);
            check(!f || (f >= data && end - f >= 14), "the format runs past the image", wanted);
            check(!found || f, "found without a format", wanted);
        }
        if (wanted & 2) {
            const auto* s = static_cast<const std::uint8_t*>(samples);
            check(!s || (s >= data && s <= end), "the samples lie outside the image", wanted);
            check(!found || s, "found without samples", wanted);
            if (s && (wanted & 4))
                check(samples_size <= std::uint32_t(end - s), "the samples run past the image", wanted);
        }
    }
    // A null image is refused whatever size it claims.
    const void* format;
    check(clicksound::find_wave_chunks(nullptr, image_size, &format, nullptr, nullptr) == 0 && !format,
          "a null image was searched",
          1);
    return 0;
}
