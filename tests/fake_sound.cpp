/*
 * Stands in for the platform's sound objects: the patched import leads to a create routine that
 * hands out fake devices, and their slot tables lead every later call back into static routines
 * here. Those routines get no context of their own, so they find the current fake through one
 * file-wide pointer, which the constructor sets and the destructor puts back. A routine first
 * records its call, then checks that the object is still alive, then gives the answer the test has
 * set. Releasing an object lowers its count but frees nothing: the fake owns all devices and
 * buffers until it is destroyed, so a late call lands on valid memory and can be noted as misuse.
 */
#include "fake_sound.h"

#include <algorithm>

using namespace clicksound;

namespace {

// The innermost fake alive, or null when there is none. The slot routines dereference it
// unchecked, so a fake object may be called only while its fake exists.
FakeSound* active = nullptr;
constexpr SoundResult fake_failure = SoundResult(0x88780000u | 10);

}  // namespace

// Starts with the one reference that the creator holds. At zero the object counts as released,
// though its memory stays in devices_.
struct FakeSound::Device : SoundDevice {
    int references = 1;
};

struct FakeSound::Buffer : SoundBuffer {
    Device* device = nullptr;
    int references = 1;
    std::vector<std::uint8_t> memory;   // the buffer, with room for an oversized first region
    std::vector<std::uint8_t> wrapped;  // a second region, when the first is cut short
    // The size asked for. It is less than memory.size(), which includes the spare room, so bounds
    // must come from here.
    std::uint32_t bytes = 0;
};

struct FakeSoundRoutines {
    static FakeSound& sound() { return *active; }

    static bool alive(FakeSound::Device* device, const char* call)
    {
        if (device->references > 0) return true;
        sound().misuses.push_back(std::string(call) + " on a released device");
        return false;
    }

    // Reports at most one misuse per call, and the buffer's own release is checked first. Reading
    // buffer->device is valid even after the device's release, because devices_ still holds it.
    static bool alive(FakeSound::Buffer* buffer, const char* call)
    {
        if (buffer->references <= 0)
            sound().misuses.push_back(std::string(call) + " on a released buffer");
        else if (buffer->device->references <= 0)
            sound().misuses.push_back(std::string(call) + " on a buffer whose device was released");
        else
            return true;
        return false;
    }

    static SoundResult __stdcall create(const void* device, SoundDevice** out, void* outer)
    {
        sound().record("create device");
        *out = nullptr;
        if (device || outer) sound().misuses.push_back("create device with a device id or outer object");
        // Read after record(), so an on_call hook can still change the answer to this very call.
        if (sound().no_device) return fake_failure;
        auto made = std::make_unique<FakeSound::Device>();
        made->slots = &device_slots;
        *out = made.get();
        // Moving the unique_ptr leaves the device where it is, so the pointer already stored in
        // *out stays good, also when the vector grows.
        sound().devices_.push_back(std::move(made));
        return sound_ok;
    }

    static std::uint32_t __stdcall release_device(SoundDevice* self)
    {
        auto* device = static_cast<FakeSound::Device*>(self);
        sound().record("release device");
        // A second release is noted and returns 0 without lowering the count below zero.
        if (!alive(device, "release")) return 0;
        return std::uint32_t(--device->references);
    }

    static SoundResult __stdcall create_buffer(SoundDevice* self, const SoundBufferDescription* description,
                                               SoundBuffer** out, void* outer)
    {
        auto* device = static_cast<FakeSound::Device*>(self);
        sound().record("create buffer");
        *out = nullptr;
        if (!alive(device, "create buffer")) return fake_failure;
        if (outer) sound().misuses.push_back("create buffer with an outer object");
        // Kept even when the creation is about to fail. The copy's format pointer still points at
        // the caller's memory, which is why the format bytes are copied separately; the caller
        // must supply at least 16 readable bytes.
        sound().description = *description;
        const auto* format = static_cast<const std::uint8_t*>(description->format);
        sound().format_bytes.assign(format, format + 16);
        // Only negative results refuse the buffer. Any other value set by the test still makes one
        // and is returned with it.
        if (sound().create_buffer_result < 0) return sound().create_buffer_result;
        *out = sound().make_buffer_on(device, description->buffer_bytes);
        return sound().create_buffer_result;
    }

    static SoundResult __stdcall set_cooperative_level(SoundDevice* self, void* window, std::uint32_t level)
    {
        sound().record("cooperative level " + std::to_string(level));
        sound().last_window = window;
        // The outcome is ignored: misuse is noted, but the caller still sees success.
        alive(static_cast<FakeSound::Device*>(self), "cooperative level");
        return sound_ok;
    }

    static SoundResult __stdcall set_speaker_config(SoundDevice* self, std::uint32_t config)
    {
        sound().record("speaker config " + std::to_string(config));
        alive(static_cast<FakeSound::Device*>(self), "speaker config");
        return sound_ok;
    }

    static std::uint32_t __stdcall release_buffer(SoundBuffer* self)
    {
        auto* buffer = static_cast<FakeSound::Buffer*>(self);
        sound().record("release buffer");
        if (!alive(buffer, "release")) return 0;
        return std::uint32_t(--buffer->references);
    }

    static SoundResult __stdcall lock(SoundBuffer* self, std::uint32_t offset, std::uint32_t bytes, void** first,
                                      std::uint32_t* first_bytes, void** second, std::uint32_t* second_bytes,
                                      std::uint32_t flags)
    {
        auto* buffer = static_cast<FakeSound::Buffer*>(self);
        sound().record("lock " + std::to_string(offset) + " " + std::to_string(bytes) + " " + std::to_string(flags));
        *first = *second = nullptr;
        *first_bytes = *second_bytes = 0;
        // The alive check runs first, so misuse is noted even when lock_result is set; a negative
        // lock_result then takes precedence over the general failure.
        if (!alive(buffer, "lock") || sound().lock_result < 0)
            return sound().lock_result < 0 ? sound().lock_result : fake_failure;
        const std::uint32_t span = std::min(bytes, buffer->bytes);
        // With 1000 bytes locked and a limit of 600, the first region gets 600 bytes and the
        // second 400. The extra is added to the reported size alone, so it must stay within the
        // 4096 spare bytes of memory.
        const std::uint32_t in_first = std::min(span, sound().first_region_limit);
        *first = buffer->memory.data();
        *first_bytes = in_first + sound().first_region_extra;
        if (in_first < span) {
            buffer->wrapped.assign(span - in_first, 0xEE);
            *second = buffer->wrapped.data();
            *second_bytes = span - in_first;
        }
        return sound_ok;
    }

    // The regions passed back are ignored, since the caller has written straight into memory and
    // wrapped and nothing needs copying.
    static SoundResult __stdcall unlock(SoundBuffer* self, void*, std::uint32_t, void*, std::uint32_t)
    {
        sound().record("unlock");
        alive(static_cast<FakeSound::Buffer*>(self), "unlock");
        return sound_ok;
    }

    static SoundResult __stdcall play(SoundBuffer* self, std::uint32_t reserved, std::uint32_t priority,
                                      std::uint32_t flags)
    {
        sound().record("play " + std::to_string(reserved) + " " + std::to_string(priority) + " " +
                       std::to_string(flags));
        if (!alive(static_cast<FakeSound::Buffer*>(self), "play")) return fake_failure;
        return sound().play_result;
    }

    static SoundResult __stdcall set_current_position(SoundBuffer* self, std::uint32_t position)
    {
        sound().record("rewind " + std::to_string(position));
        alive(static_cast<FakeSound::Buffer*>(self), "rewind");
        return sound_ok;
    }

    static constexpr SoundDeviceSlots device_slots = {
        .release = release_device,
        .create_sound_buffer = create_buffer,
        .set_cooperative_level = set_cooperative_level,
        .set_speaker_config = set_speaker_config,
    };
    static constexpr SoundBufferSlots buffer_slots = {
        .release = release_buffer,
        .lock = lock,
        .play = play,
        .set_current_position = set_current_position,
        .unlock = unlock,
    };
};

// Fakes may nest, but must be destroyed in reverse order of creation, because each destructor
// makes its own outer_ active again.
FakeSound::FakeSound(void* module)
    : outer_(active),
      patch_(module, "dsound.dll", "DirectSoundCreate", reinterpret_cast<const void*>(&FakeSoundRoutines::create))
{
    active = this;
}

FakeSound::~FakeSound() { active = outer_; }

void FakeSound::record(std::string call)
{
    // Stored before the hook runs, so the hook finds its own call at the end of calls.
    calls.push_back(call);
    if (on_call) on_call(call);
}

// Matches the whole text, arguments included: "play" does not count "play 0 0 0".
int FakeSound::count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

int FakeSound::devices_alive() const
{
    return int(std::count_if(devices_.begin(), devices_.end(), [](const auto& d) { return d->references > 0; }));
}

int FakeSound::buffers_alive() const
{
    return int(std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) {
        return b->references > 0 && b->device->references > 0;
    }));
}

SoundBuffer* FakeSound::last_buffer() const { return buffers_.empty() ? nullptr : buffers_.back().get(); }

std::vector<std::uint8_t> FakeSound::contents() const
{
    if (buffers_.empty()) return {};
    const Buffer& buffer = *buffers_.back();
    std::vector<std::uint8_t> bytes(buffer.memory.begin(), buffer.memory.begin() + buffer.bytes);
    if (!buffer.wrapped.empty()) {
        // For 1000 bytes with 400 wrapped, the second region replaces the copy from byte 600 on.
        const std::size_t in_first = buffer.bytes - buffer.wrapped.size();
        std::copy(buffer.wrapped.begin(), buffer.wrapped.end(), bytes.begin() + std::ptrdiff_t(in_first));
    }
    return bytes;
}

// The count may be at most 4096, the spare room behind the buffer; more would run past the
// vector's end.
std::vector<std::uint8_t> FakeSound::beyond_contents(std::size_t count) const
{
    if (buffers_.empty()) return {};
    const Buffer& buffer = *buffers_.back();
    const auto from = buffer.memory.begin() + buffer.bytes;
    return std::vector<std::uint8_t>(from, from + std::ptrdiff_t(count));
}

SoundBuffer* FakeSound::make_buffer_on(Device* device, std::uint32_t bytes)
{
    auto made = std::make_unique<Buffer>();
    made->slots = &FakeSoundRoutines::buffer_slots;
    made->device = device;
    made->bytes = bytes;
    // Filled with a pattern that no copy leaves, with room past the end for
    // a first region that claims more than was asked for.
    made->memory.assign(std::size_t(bytes) + 4096, 0xEE);
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

// Bypasses the create routines, so nothing is added to calls and description stays as it was,
// though devices_made() and buffers_made() both rise.
SoundBuffer* FakeSound::make_buffer(std::uint32_t bytes)
{
    auto device = std::make_unique<Device>();
    device->slots = &FakeSoundRoutines::device_slots;
    devices_.push_back(std::move(device));
    return make_buffer_on(devices_.back().get(), bytes);
}
