// A short sound played from a WAV resource of the module's own file: made
// once into one sound buffer, filled once, and rewound and played on every
// click, so that a click costs neither file nor resource access.
//
// Everything here runs on the host's thread, one call at a time. Nothing is
// ever reported: whatever fails leaves a null handle, and a null handle plays
// nothing, so a gauge without sound works exactly as with it, silently.
#pragma once

#include <cstdint>

namespace clicksound {

struct SoundBuffer;

// The sound buffer, or null when no sound could be made. The caller owns it
// from create_sound until release_sound.
using SoundHandle = SoundBuffer*;

// window: given to the sound device for its cooperative level.
// module_file_name: the full file name of the loaded module whose resources
// hold the sound, a resource of type "WAV" named resource_name that holds a
// whole RIFF WAVE file.
SoundHandle create_sound(void* window, const char* module_file_name, const char* resource_name);

// Rewinds the sound and plays it once from its first sample, cutting short a
// play still sounding. flags go to the device unchanged (0 plays once).
// Returns 1 when the device accepted the play, else 0 (also for null).
int play_sound(SoundHandle handle, std::uint32_t flags);

// Releases the sound, and with the last sound of the module the device it was
// made on. Null does nothing.
void release_sound(SoundHandle handle);

// The click of a module: its "KLICK1" resource, made for the active window
// from the module's own file, found through module_instance (the handle its
// entry point was given).
SoundHandle create_module_click(void* module_instance);

}  // namespace clicksound
