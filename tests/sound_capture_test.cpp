// A click of the real switch panel, heard: the program runs with the ALSA
// configuration whose default device writes what it plays to a file, and
// the file is read back while the sound system plays into it. The sound
// system plays on a clock of its own, so the checks wait for what it writes,
// a bounded while, and time nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The file, named as the Unix side knows it, through Wine's drive of the root.
std::string capture_file()
{
    const char* unix_path = std::getenv("CLICK_CAPTURE_FILE");
    if (!unix_path) return {};
    std::string path = std::string("Z:") + unix_path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool is_silent(const std::vector<unsigned char>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

// Waits, up to ten seconds, for what the device has played to satisfy done.
bool wait_for(const std::string& path, const std::function<bool(const std::vector<unsigned char>&)>& done)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (done(file_bytes(path))) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

TEST(SoundCapture, AClickOfTheSwitchPanelReachesTheSoundDevice)
{
    const std::string capture = capture_file();
    ASSERT_FALSE(capture.empty()) << "CLICK_CAPTURE_FILE names the file the ALSA configuration writes";
    DeleteFileA(capture.c_str());

    panelhost::PanelHost host;
    panelhost::Gauge& gauge = host.load(module_path("DeiceSwitches"));
    gauge.start();  // opens the device, which starts playing silence
    ASSERT_TRUE(wait_for(capture, [](const auto& bytes) { return bytes.size() >= 4096; }))
        << "the device played nothing into " << capture;
    EXPECT_TRUE(is_silent(file_bytes(capture))) << "before any click";

    gauge.click(14, 24);  // SRF
    EXPECT_TRUE(wait_for(capture, [](const auto& bytes) { return !is_silent(bytes); }))
        << "the click never reached the device";
    gauge.kill();
}
