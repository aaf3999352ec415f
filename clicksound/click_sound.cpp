#include "click_sound.h"

#include <windows.h>

#include "click_sound_steps.h"
#include "sound_interfaces.h"
#include "wave_chunks.h"

namespace clicksound {

namespace {

// The module's sound device, shared by the sounds made on it and released
// with the last of them: the platform's buffers live no longer than their
// device, so it goes after its buffers and never before.
constinit SoundDevice* sound_device = nullptr;
constinit int sounds_on_device = 0;

void release_unused_device()
{
    if (!sound_device || sounds_on_device > 0) return;
    sound_device->slots->release(sound_device);
    sound_device = nullptr;
}

void copy_bytes(void* to, const void* from, std::uint32_t count)
{
    auto* out = static_cast<std::uint8_t*>(to);
    const auto* in = static_cast<const std::uint8_t*>(from);
    for (std::uint32_t i = 0; i < count; ++i) out[i] = in[i];
}

constexpr const char* click_resource = "KLICK1";

}  // namespace

int load_wave_resource(void* module, const char* resource_name, const void** format, const void** data,
                       std::uint32_t* data_size)
{
    auto* file = static_cast<HMODULE>(module);
    HRSRC found = FindResourceA(file, resource_name, "WAV");
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(file, found);
    if (!loaded) return 0;
    const void* image = LockResource(loaded);
    if (!image) return 0;
    // The resource's own size bounds the search: its lengths are not trusted.
    return find_wave_chunks(image, SizeofResource(file, found), format, data, data_size) ? 1 : 0;
}

int fill_sound_buffer(SoundBuffer* buffer, const void* data, std::uint32_t data_size)
{
    if (!buffer || !data || data_size == 0) return 0;
    void* first = nullptr;
    void* second = nullptr;
    std::uint32_t first_bytes = 0;
    std::uint32_t second_bytes = 0;
    if (buffer->slots->lock(buffer, 0, data_size, &first, &first_bytes, &second, &second_bytes, 0) < 0) return 0;
    // The regions together span the bytes asked for; the copies are held to
    // data_size all the same, so that no answer of the device reads past it.
    const std::uint32_t into_first = first_bytes < data_size ? first_bytes : data_size;
    const std::uint32_t left = data_size - into_first;
    copy_bytes(first, data, into_first);
    if (second_bytes != 0)
        copy_bytes(
            second, static_cast<const std::uint8_t*>(data) + into_first, second_bytes < left ? second_bytes : left);
    buffer->slots->unlock(buffer, first, first_bytes, second, second_bytes);
    return 1;
}

SoundHandle create_sound(void* window, const char* module_file_name, const char* resource_name)
{
    if (!sound_device) {
        SoundDevice* device = nullptr;
        if (DirectSoundCreate(nullptr, &device, nullptr) < 0 || !device) return nullptr;
        sound_device = device;
    }
    sound_device->slots->set_cooperative_level(sound_device, window, cooperative_normal);

    // A module that is not found leaves a null handle, which makes the
    // lookup search the program's own file.
    void* module = GetModuleHandleA(module_file_name);
    SoundBufferDescription description = {};
    description.size = sizeof description;
    description.flags = click_buffer_flags;
    const void* data = nullptr;
    SoundBuffer* buffer = nullptr;
    if (!load_wave_resource(module, resource_name, &description.format, &data, &description.buffer_bytes) ||
        sound_device->slots->create_sound_buffer(sound_device, &description, &buffer, nullptr) < 0 || !buffer) {
        release_unused_device();
        return nullptr;
    }
    if (!fill_sound_buffer(buffer, data, description.buffer_bytes)) {
        buffer->slots->release(buffer);
        release_unused_device();
        return nullptr;
    }
    sound_device->slots->set_speaker_config(sound_device, speakers_stereo);
    ++sounds_on_device;
    return buffer;
}

int play_sound(SoundHandle handle, std::uint32_t flags)
{
    if (!handle) return 0;
    handle->slots->set_current_position(handle, 0);
    return handle->slots->play(handle, 0, 0, flags) == sound_ok ? 1 : 0;
}

void release_sound(SoundHandle handle)
{
    if (!handle) return;
    handle->slots->release(handle);
    if (sounds_on_device > 0) --sounds_on_device;
    release_unused_device();
}

SoundHandle create_module_click(void* module_instance)
{
    void* window = GetActiveWindow();
    // A file name cut short at the buffer's size may come without its
    // terminator; the buffer's last character is kept for it.
    char file_name[256];
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module_instance), file_name, sizeof file_name - 1);
    file_name[length < sizeof file_name - 1 ? length : sizeof file_name - 1] = '\0';
    return create_sound(window, file_name, click_resource);
}

}  // namespace clicksound
