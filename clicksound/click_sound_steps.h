// The steps of create_sound, for the tests that take them one by one.
#pragma once

#include <cstdint>

#include "sound_interfaces.h"

namespace clicksound {

// Finds the resource of type "WAV" named resource_name in module (null: the
// program's own file) and its format and samples, which stay in place in
// the resource. Returns 1 or 0; outputs as find_wave_chunks gives them.
int load_wave_resource(void* module, const char* resource_name, const void** format, const void** data,
                       std::uint32_t* data_size);

// Copies data_size bytes of data into the buffer from its start. Returns 0
// for a null buffer or data, no data, or a buffer that cannot be locked.
int fill_sound_buffer(SoundBuffer* buffer, const void* data, std::uint32_t data_size);

}  // namespace clicksound
