// The click sound on a fake sound device put in place of the platform's in
// this test program: what create_sound asks of the device and the resource,
// every way it can fail (each ends silent, with nothing left alive), the
// rewind on every play, and when the device goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "click_sound.h"
#include "click_sound_steps.h"
#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "fake_sound.h"

using namespace clicksound;
using Calls = std::vector<std::string>;

namespace {

std::string program_file()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::vector<std::uint8_t> resource_bytes(const char* name)
{
    HRSRC found = FindResourceA(nullptr, name, "WAV");
    const auto* image = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    return std::vector<std::uint8_t>(image, image + SizeofResource(nullptr, found));
}

const void* resource_image(const char* name)
{
    return LockResource(LoadResource(nullptr, FindResourceA(nullptr, name, "WAV")));
}

// SWITCH_CLICK and KLICK1 are the switch panel's click, ENGINE_CLICK the
// monitor's.
constexpr std::uint32_t switch_click_bytes = expected::deiceswitches::click_sample_bytes;
constexpr std::uint32_t engine_click_bytes = expected::enginereadout::click_sample_bytes;
const std::string lock_switch_click = "lock 0 " + std::to_string(switch_click_bytes) + " 0";

const Calls made_and_filled = {
    "create device", "cooperative level 1", "create buffer", lock_switch_click, "unlock", "speaker config 4"};

class ClickSoundTest : public ::testing::Test {
protected:
    FakeSound sound{GetModuleHandleA(nullptr)};

    void SetUp() override { ASSERT_TRUE(sound.installed()); }

    void TearDown() override { EXPECT_EQ(sound.misuses, Calls{}); }

    SoundHandle create(const char* resource = "SWITCH_CLICK")
    {
        return create_sound(reinterpret_cast<void*>(0x1234), program_file().c_str(), resource);
    }
};

}  // namespace

TEST_F(ClickSoundTest, MakesOneBufferFilledOnceFromTheResourceInPlace)
{
    SoundHandle click = create();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(sound.calls, made_and_filled);
    EXPECT_EQ(sound.last_window, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(sound.description.size, 20u);
    EXPECT_EQ(sound.description.flags, 0x100E2u);
    EXPECT_EQ(sound.description.buffer_bytes, switch_click_bytes);
    EXPECT_EQ(sound.description.reserved, 0u);
    // The format is the fmt chunk's contents where they lie in the resource.
    EXPECT_EQ(sound.description.format, static_cast<const std::uint8_t*>(resource_image("SWITCH_CLICK")) + 20);
    const std::vector<std::uint8_t> file = resource_bytes("SWITCH_CLICK");
    EXPECT_EQ(sound.contents(), std::vector<std::uint8_t>(file.begin() + 44, file.begin() + 44 + switch_click_bytes));

    sound.calls.clear();
    release_sound(click);
    EXPECT_EQ(sound.calls, (Calls{"release buffer", "release device"}));
    EXPECT_EQ(sound.devices_alive(), 0);
}

// Every failure leaves no sound and nothing alive behind it.
TEST_F(ClickSoundTest, EveryFailureEndsSilentWithNothingLeft)
{
    struct Row {
        const char* situation;
        const char* resource;
        void (*arrange)(FakeSound&);
        Calls calls;
    };
    const Row rows[] = {
        {"no sound device", "SWITCH_CLICK", [](FakeSound& s) { s.no_device = true; }, {"create device"}},
        {"no resource of that name",
         "NO_SUCH_SOUND",
         [](FakeSound&) {},
         {"create device", "cooperative level 1", "release device"}},
        {"a resource of that name, not of type WAV",
         "NOT_A_WAV",
         [](FakeSound&) {},
         {"create device", "cooperative level 1", "release device"}},
        {"buffer creation refused",
         "SWITCH_CLICK",
         [](FakeSound& s) { s.create_buffer_result = SoundResult(0x80070057); },
         {"create device", "cooperative level 1", "create buffer", "release device"}},
        {"an empty data chunk",
         "EMPTY_DATA",
         [](FakeSound&) {},
         {"create device", "cooperative level 1", "create buffer", "release buffer", "release device"}},
        {"the buffer cannot be locked",
         "SWITCH_CLICK",
         [](FakeSound& s) { s.lock_result = SoundResult(0x88780096); },
         {"create device",
          "cooperative level 1",
          "create buffer",
          lock_switch_click,
          "release buffer",
          "release device"}},
    };
    for (const Row& row : rows) {
        FakeSound fresh(GetModuleHandleA(nullptr));
        row.arrange(fresh);
        EXPECT_EQ(create(row.resource), nullptr) << row.situation;
        EXPECT_EQ(fresh.calls, row.calls) << row.situation;
        EXPECT_EQ(fresh.devices_alive(), 0) << row.situation;
        EXPECT_EQ(fresh.buffers_alive(), 0) << row.situation;
        EXPECT_EQ(fresh.misuses, Calls{}) << row.situation;
    }
}

// A module that is not found by its name leaves a null module handle, and
// the program's own file is searched: this one carries the sound.
TEST_F(ClickSoundTest, AModuleNotFoundByNameSearchesTheProgramsOwnFile)
{
    SoundHandle click = create_sound(nullptr, "C:\\no\\such\\module.gau", "SWITCH_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(sound.calls, made_and_filled);
    release_sound(click);
}

TEST_F(ClickSoundTest, EachPlayRewindsAndRestartsTheOneBuffer)
{
    SoundHandle click = create();
    ASSERT_NE(click, nullptr);
    sound.calls.clear();
    EXPECT_EQ(play_sound(click, 0), 1);
    EXPECT_EQ(play_sound(click, 0), 1);
    EXPECT_EQ(play_sound(click, 1), 1);  // flags pass unchanged
    EXPECT_EQ(sound.calls, (Calls{"rewind 0", "play 0 0 0", "rewind 0", "play 0 0 0", "rewind 0", "play 0 0 1"}));
    EXPECT_EQ(sound.buffers_made(), 1);
    release_sound(click);
}

// Only an answer of exactly success counts; a refused play is not retried
// and the buffer is not restored.
TEST_F(ClickSoundTest, APlayIsAcceptedOnlyOnExactSuccess)
{
    SoundHandle click = create();
    ASSERT_NE(click, nullptr);
    for (SoundResult answer : {SoundResult(0x88780096) /* buffer lost */, SoundResult(1)}) {
        sound.play_result = answer;
        sound.calls.clear();
        EXPECT_EQ(play_sound(click, 0), 0) << answer;
        EXPECT_EQ(sound.calls, (Calls{"rewind 0", "play 0 0 0"})) << answer;
    }
    release_sound(click);
}

TEST_F(ClickSoundTest, NullHandlesDoNothing)
{
    EXPECT_EQ(play_sound(nullptr, 0), 0);
    release_sound(nullptr);
    EXPECT_EQ(sound.calls, Calls{});
}

// Installing and killing a gauge over and over leaves no device or buffer
// behind, and a sound made while another lives shares its device, which
// goes only after the last of its buffers.
TEST_F(ClickSoundTest, TheDeviceGoesWithTheLastSoundMadeOnIt)
{
    for (int cycle = 0; cycle < 50; ++cycle) {
        SoundHandle click = create();
        ASSERT_NE(click, nullptr) << "cycle " << cycle;
        play_sound(click, 0);
        release_sound(click);
        ASSERT_EQ(sound.devices_alive(), 0) << "cycle " << cycle;
        ASSERT_EQ(sound.buffers_alive(), 0) << "cycle " << cycle;
    }
    EXPECT_EQ(sound.devices_made(), 50);

    SoundHandle first = create();
    SoundHandle second = create("ENGINE_CLICK");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(sound.devices_made(), 51);
    release_sound(first);
    EXPECT_EQ(sound.devices_alive(), 1);
    EXPECT_EQ(play_sound(second, 0), 1);
    release_sound(second);
    EXPECT_EQ(sound.devices_alive(), 0);
    EXPECT_EQ(sound.buffers_alive(), 0);
}

// A first region cut short is completed in the second; a first region that
// claims more than was asked for gets no more than the data.
TEST_F(ClickSoundTest, FillingCopiesTheDataIntoBothRegionsAndNoFurther)
{
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7 + 1);
    struct Row {
        const char* lock_answer;
        std::uint32_t first_region_limit;
        std::uint32_t first_region_extra;
    };
    for (const Row& row : {Row{"the whole buffer in one region", UINT32_MAX, 0},
                           Row{"a short first region", 77, 0},
                           Row{"a first region longer than asked", UINT32_MAX, 64}}) {
        FakeSound fresh(GetModuleHandleA(nullptr));
        fresh.first_region_limit = row.first_region_limit;
        fresh.first_region_extra = row.first_region_extra;
        SoundBuffer* buffer = fresh.make_buffer(200);
        EXPECT_EQ(fill_sound_buffer(buffer, data.data(), 200), 1) << row.lock_answer;
        EXPECT_EQ(fresh.calls, (Calls{"lock 0 200 0", "unlock"})) << row.lock_answer;
        EXPECT_EQ(fresh.contents(), std::vector<std::uint8_t>(data.begin(), data.begin() + 200)) << row.lock_answer;
        EXPECT_EQ(fresh.beyond_contents(64), std::vector<std::uint8_t>(64, 0xEE)) << row.lock_answer;
    }
}

TEST_F(ClickSoundTest, FillingNeedsABufferAndData)
{
    const std::uint8_t data[4] = {1, 2, 3, 4};
    SoundBuffer* buffer = sound.make_buffer(4);
    EXPECT_EQ(fill_sound_buffer(nullptr, data, 4), 0);
    EXPECT_EQ(fill_sound_buffer(buffer, nullptr, 4), 0);
    EXPECT_EQ(fill_sound_buffer(buffer, data, 0), 0);
    EXPECT_EQ(sound.calls, Calls{});
}

TEST(LoadWaveResource, FindsOnlyWavResourcesByName)
{
    const void* format = nullptr;
    const void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(load_wave_resource(nullptr, "ENGINE_CLICK", &format, &data, &size), 1);
    EXPECT_EQ(size, engine_click_bytes);
    EXPECT_EQ(data, static_cast<const std::uint8_t*>(resource_image("ENGINE_CLICK")) + 44);
    EXPECT_EQ(load_wave_resource(nullptr, "NO_SUCH_SOUND", &format, &data, &size), 0);
    EXPECT_EQ(load_wave_resource(nullptr, "NOT_A_WAV", &format, &data, &size), 0);
    EXPECT_EQ(load_wave_resource(GetModuleHandleA("kernel32.dll"), "SWITCH_CLICK", &format, &data, &size), 0);
}

// The click of a module: the active window, and the module's own file name
// from its instance handle, 255 characters at most and always terminated,
// even where the system fills all 255 without a terminator.
namespace {

struct ModuleLookups {
    void* instance_asked = nullptr;
    DWORD size_given = 0;
    std::string name_looked_up;
    std::string file_name;  // what the system answers
};
ModuleLookups* lookups = nullptr;

DWORD __stdcall fake_module_file_name(HMODULE module, char* buffer, DWORD size)
{
    lookups->instance_asked = module;
    lookups->size_given = size;
    const DWORD length = std::min<DWORD>(DWORD(lookups->file_name.size()), size);
    std::memcpy(buffer, lookups->file_name.data(), length);
    if (length < size)
        buffer[length] = '\0';
    else
        buffer[size] = 'y';  // no terminator; what lay there before stays
    return length;
}

HMODULE __stdcall fake_module_handle(const char* name)
{
    lookups->name_looked_up = name;
    return nullptr;  // the program's own file, which carries a KLICK1
}

HWND __stdcall fake_active_window() { return reinterpret_cast<HWND>(0x4321); }

}  // namespace

TEST_F(ClickSoundTest, AModuleClickIsMadeFromTheModulesOwnFile)
{
    void* program = GetModuleHandleA(nullptr);
    ImportPatch file_name(
        program, "kernel32.dll", "GetModuleFileNameA", reinterpret_cast<const void*>(&fake_module_file_name));
    ImportPatch module_handle(
        program, "kernel32.dll", "GetModuleHandleA", reinterpret_cast<const void*>(&fake_module_handle));
    ImportPatch window(program, "user32.dll", "GetActiveWindow", reinterpret_cast<const void*>(&fake_active_window));
    ASSERT_TRUE(file_name.applied() && module_handle.applied() && window.applied());

    const std::string long_name = "C:\\" + std::string(300, 'p') + "\\DeiceSwitches.gau";
    for (const std::string& answer : {std::string("C:\\panel\\DeiceSwitches.gau"), long_name}) {
        ModuleLookups seen{.file_name = answer};
        lookups = &seen;
        sound.calls.clear();
        SoundHandle click = create_module_click(reinterpret_cast<void*>(0x10000000));
        lookups = nullptr;
        ASSERT_NE(click, nullptr) << answer;
        EXPECT_EQ(seen.instance_asked, reinterpret_cast<void*>(0x10000000));
        EXPECT_EQ(seen.size_given, 255u);
        EXPECT_EQ(seen.name_looked_up, answer.substr(0, 255));
        EXPECT_EQ(sound.last_window, reinterpret_cast<void*>(0x4321));
        EXPECT_EQ(sound.description.buffer_bytes, switch_click_bytes) << "the KLICK1 resource";
        release_sound(click);
    }
}
