// A sound device of the tests' own, put in place of the platform's for one
// module: the module's import of the device's create routine is patched to
// make fake devices, whose buffers keep what is written into them. Every
// call is recorded in order, each failure of the platform can be asked for,
// and objects used after their last release are caught.
//
// As on the platform, a device's buffers die with the device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "validation/import_patch.h"
#include "sound_interfaces.h"

class FakeSound {
public:
    // Patches module (a loaded gauge, or the test program itself).
    explicit FakeSound(void* module);
    ~FakeSound();
    FakeSound(const FakeSound&) = delete;
    FakeSound& operator=(const FakeSound&) = delete;

    bool installed() const { return patch_.applied(); }

    // The platform's answers; all succeed unless set.
    bool no_device = false;
    clicksound::SoundResult create_buffer_result = clicksound::sound_ok;
    clicksound::SoundResult lock_result = clicksound::sound_ok;
    // Lock hands over only this many bytes in its first region and the rest
    // in a second region, as where the locked span wraps the buffer's end.
    std::uint32_t first_region_limit = UINT32_MAX;
    // Lock hands over this many bytes more than asked for in its first region.
    std::uint32_t first_region_extra = 0;
    clicksound::SoundResult play_result = clicksound::sound_ok;

    // Called with each call as it is recorded, before the fake answers.
    std::function<void(const std::string& call)> on_call;

    // Every call, as "routine arg, arg": "create device", "cooperative level
    // 1", "create buffer", "lock 0 BYTES 0", "unlock", "speaker config 4",
    // "rewind 0", "play 0 0 0", "release buffer", "release device".
    std::vector<std::string> calls;
    int count(const std::string& call) const;
    // Calls on an object after it was released, or on a buffer whose device
    // was released.
    std::vector<std::string> misuses;

    int devices_alive() const;
    int buffers_alive() const;
    int devices_made() const { return int(devices_.size()); }
    int buffers_made() const { return int(buffers_.size()); }

    // The last buffer made: its description as passed (format copied) and
    // its bytes, of the first region and, where there was one, the second.
    clicksound::SoundBufferDescription description{};
    std::vector<std::uint8_t> format_bytes;
    std::vector<std::uint8_t> contents() const;
    // What lies in the first region's memory just past the buffer's bytes.
    std::vector<std::uint8_t> beyond_contents(std::size_t count) const;
    const void* last_window = nullptr;

    clicksound::SoundBuffer* last_buffer() const;

    // A buffer of this many bytes on a device of its own, for filling directly.
    clicksound::SoundBuffer* make_buffer(std::uint32_t bytes);

    struct Device;
    struct Buffer;

private:
    friend struct FakeSoundRoutines;
    void record(std::string call);
    clicksound::SoundBuffer* make_buffer_on(Device* device, std::uint32_t bytes);
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    FakeSound* outer_;  // the fake this one stands in front of, if any
    ImportPatch patch_;
};
