// The click sound on the platform's own sound device (under Wine, its
// sound system on a null sink): made, played and released for real.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "click_sound.h"
#include "sound_interfaces.h"

using namespace clicksound;

namespace {

std::string program_file()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The buffer's status routine, which the click sound itself never asks.
constexpr std::uint32_t status_playing = 0x1;
std::uint32_t status_of(SoundHandle handle)
{
    using StatusRoutine = SoundResult(__stdcall*)(SoundBuffer*, std::uint32_t*);
    auto status = reinterpret_cast<StatusRoutine>(handle->slots->get_status);
    std::uint32_t flags = 0;
    EXPECT_EQ(status(handle, &flags), sound_ok);
    return flags;
}

}  // namespace

TEST(RealSound, TheClickIsMadeAndPlaysOnThePlatformsDevice)
{
    SoundHandle click = create_sound(nullptr, program_file().c_str(), "SWITCH_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(play_sound(click, 0), 1);
    EXPECT_EQ(status_of(click) & status_playing, status_playing);
    EXPECT_EQ(play_sound(click, 0), 1);
    EXPECT_EQ(status_of(click) & status_playing, status_playing);
    release_sound(click);
}

TEST(RealSound, ClicksAreMadeAgainAndAgain)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        SoundHandle click = create_sound(nullptr, program_file().c_str(), cycle % 2 ? "ENGINE_CLICK" : "KLICK1");
        ASSERT_NE(click, nullptr) << "cycle " << cycle;
        EXPECT_EQ(play_sound(click, 0), 1) << "cycle " << cycle;
        release_sound(click);
    }
}
