// The switch panel as the simulator runs it, on a fake sound device patched
// into the module: loaded, started, with its switches described once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "deiceswitches_expected.h"
#include "fake_sound.h"
#include "test_support.h"

namespace deiceswitches_test {

using namespace expected::deiceswitches;

inline constexpr double shows_on = 0.0;    // the icon's one image
inline constexpr double shows_off = -1.0;  // no image: the background's off picture

class DeiceSwitchesTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;
    std::unique_ptr<FakeSound> sound;

    void SetUp() override
    {
        gauge = &host.load(module_path(module));
        sound = std::make_unique<FakeSound>(gauge->module_handle());
        ASSERT_TRUE(sound->installed());
        gauge->start();
        host.clear_log();
        sound->calls.clear();
    }

    void TearDown() override { EXPECT_EQ(sound->misuses, std::vector<std::string>{}); }

    // A click on the middle of the switch.
    void click(const Switch& s) { gauge->click(s.area.x + s.area.width / 2, s.area.y + s.area.height / 2); }
    double shown(const Switch& s) const { return gauge->element(s.element)->shown; }
    int clicks_heard() const { return sound->count("play 0 0 0"); }
};

}  // namespace deiceswitches_test
