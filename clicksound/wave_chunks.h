// Finding the format and the samples in the image of a RIFF WAVE file.
//
// A pure function of the bytes: it needs no Windows header, so that it can be
// built natively and fed arbitrary input.
#pragma once

#include <cstdint>

namespace clicksound {

// Looks through the chunks of the RIFF WAVE image of image_size bytes for the
// first "fmt " chunk (at least 14 bytes: the wave format as far as it goes)
// and the first non-empty "data" chunk, in either order, skipping every other
// chunk and the pad byte after an odd length. Each output is optional (null
// when not wanted); those given are set to null or 0 first, then to the
// contents found, which stay in place in the image.
//
// Returns 1 once every wanted output is found, else 0: not RIFF or not WAVE,
// the first fmt chunk too short (a later one is not looked at), a chunk
// missing, or a chunk header or contents that run past the end of the form
// or of the image. The form ends where the RIFF length says, or at the end of
// the image if that comes first.
int find_wave_chunks(const void* image, std::uint32_t image_size, const void** format, const void** data,
                     std::uint32_t* data_size);

}  // namespace clicksound
