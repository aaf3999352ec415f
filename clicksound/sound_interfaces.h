// The platform's sound device and sound buffer, as far as the click sound
// uses them: each object starts with a pointer to its table of routines, the
// slots in the platform's order. Only the routines called here are typed;
// the others keep their places as untyped slots. Every routine takes the
// object itself first and uses __stdcall. Results are the platform's: 0 is
// success, a negative value a failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace clicksound {

using SoundResult = std::int32_t;
inline constexpr SoundResult sound_ok = 0;

struct SoundDevice;
struct SoundBuffer;

// The description of a buffer in its 20-byte form of the platform's early
// versions.
struct SoundBufferDescription {
    std::uint32_t size;  // of the description: 20
    std::uint32_t flags;
    std::uint32_t buffer_bytes;
    std::uint32_t reserved;
    const void* format;  // the wave format, used where it lies
};

namespace buffer_flag {
inline constexpr std::uint32_t static_buffer = 0x2;
inline constexpr std::uint32_t control_frequency = 0x20;
inline constexpr std::uint32_t control_pan = 0x40;
inline constexpr std::uint32_t control_volume = 0x80;
inline constexpr std::uint32_t exact_play_position = 0x10000;
}  // namespace buffer_flag

inline constexpr std::uint32_t click_buffer_flags = buffer_flag::static_buffer | buffer_flag::control_frequency |
                                                    buffer_flag::control_pan | buffer_flag::control_volume |
                                                    buffer_flag::exact_play_position;
static_assert(click_buffer_flags == 0x100E2);

inline constexpr std::uint32_t cooperative_normal = 1;
inline constexpr std::uint32_t speakers_stereo = 4;

using UntypedSlot = const void*;

struct SoundDeviceSlots {
    UntypedSlot query_interface;
    UntypedSlot add_reference;
    std::uint32_t(__stdcall* release)(SoundDevice* self);
    SoundResult(__stdcall* create_sound_buffer)(SoundDevice* self, const SoundBufferDescription* description,
                                                SoundBuffer** buffer, void* outer);
    UntypedSlot get_capabilities;
    UntypedSlot duplicate_sound_buffer;
    SoundResult(__stdcall* set_cooperative_level)(SoundDevice* self, void* window, std::uint32_t level);
    UntypedSlot compact;
    UntypedSlot get_speaker_config;
    SoundResult(__stdcall* set_speaker_config)(SoundDevice* self, std::uint32_t config);
    UntypedSlot initialize;
};

struct SoundDevice {
    const SoundDeviceSlots* slots;
};

struct SoundBufferSlots {
    UntypedSlot query_interface;
    UntypedSlot add_reference;
    std::uint32_t(__stdcall* release)(SoundBuffer* self);
    UntypedSlot get_capabilities;
    UntypedSlot get_current_position;
    UntypedSlot get_format;
    UntypedSlot get_volume;
    UntypedSlot get_pan;
    UntypedSlot get_frequency;
    UntypedSlot get_status;
    UntypedSlot initialize;
    // Yields the buffer's bytes from offset on as up to two regions: the
    // second, where the first stops at the buffer's end, wraps to its start.
    SoundResult(__stdcall* lock)(SoundBuffer* self, std::uint32_t offset, std::uint32_t bytes, void** first,
                                 std::uint32_t* first_bytes, void** second, std::uint32_t* second_bytes,
                                 std::uint32_t flags);
    SoundResult(__stdcall* play)(SoundBuffer* self, std::uint32_t reserved, std::uint32_t priority,
                                 std::uint32_t flags);
    SoundResult(__stdcall* set_current_position)(SoundBuffer* self, std::uint32_t position);
    UntypedSlot set_format;
    UntypedSlot set_volume;
    UntypedSlot set_pan;
    UntypedSlot set_frequency;
    UntypedSlot stop;
    SoundResult(__stdcall* unlock)(SoundBuffer* self, void* first, std::uint32_t first_bytes, void* second,
                                   std::uint32_t second_bytes);
    UntypedSlot restore;
};

struct SoundBuffer {
    const SoundBufferSlots* slots;
};

static_assert(sizeof(void*) == 4, "the 32-bit layouts of the platform");

static_assert(sizeof(SoundBufferDescription) == 20);
static_assert(offsetof(SoundBufferDescription, flags) == 4);
static_assert(offsetof(SoundBufferDescription, buffer_bytes) == 8);
static_assert(offsetof(SoundBufferDescription, reserved) == 12);
static_assert(offsetof(SoundBufferDescription, format) == 16);

static_assert(offsetof(SoundDeviceSlots, release) == 2 * 4);
static_assert(offsetof(SoundDeviceSlots, create_sound_buffer) == 3 * 4);
static_assert(offsetof(SoundDeviceSlots, set_cooperative_level) == 6 * 4);
static_assert(offsetof(SoundDeviceSlots, set_speaker_config) == 9 * 4);
static_assert(sizeof(SoundDeviceSlots) == 11 * 4);

static_assert(offsetof(SoundBufferSlots, release) == 2 * 4);
static_assert(offsetof(SoundBufferSlots, lock) == 11 * 4);
static_assert(offsetof(SoundBufferSlots, play) == 12 * 4);
static_assert(offsetof(SoundBufferSlots, set_current_position) == 13 * 4);
static_assert(offsetof(SoundBufferSlots, unlock) == 19 * 4);
static_assert(sizeof(SoundBufferSlots) == 21 * 4);

// Found in the platform's sound library by name. A null device picks the
// default one; outer must be null.
extern "C" __declspec(dllimport) SoundResult
    __stdcall DirectSoundCreate(const void* device, SoundDevice** sound, void* outer);

}  // namespace clicksound
