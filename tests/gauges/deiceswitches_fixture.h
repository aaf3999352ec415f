// The switch panel as the simulator runs it, on a fake sound device patched
// into the module: loaded, started, with its switches described once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_sound.h"
#include "test_support.h"

namespace deiceswitches_test {

struct Switch {
    const char* name;
    int column;           // 28-pixel column of the strip, left to right
    const char* element;  // host path of its icon
    std::int32_t bitmap;  // its on picture
};

inline constexpr Switch srf = {"SRF", 0, "root.next_list[0]", 4112};
inline constexpr Switch prop_heat = {"PROP HEAT", 1, "root.next_list[1]", 4128};
inline constexpr Switch wsld_heat = {"WSLD HEAT", 2, "root.next_list[2]", 4144};
inline constexpr Switch ice_light = {"ICE LIGHT", 3, "root.next_list[3]", 4160};
inline constexpr Switch pitot_heat = {"PITOT HEAT", 4, "root.next_list[4]", 4176};
inline constexpr Switch own_switches[] = {srf, prop_heat, wsld_heat, ice_light};
inline constexpr Switch all_switches[] = {srf, prop_heat, wsld_heat, ice_light, pitot_heat};

inline constexpr int switch_width = 28;
inline constexpr int gauge_width = 140;
inline constexpr int gauge_height = 49;
inline constexpr std::int32_t pitot_heat_variable = 13;
inline constexpr std::uint32_t pitot_heat_toggle = 65858;

inline constexpr double shows_on = 0.0;    // the icon's one image
inline constexpr double shows_off = -1.0;  // no image: the background's off picture

class DeiceSwitchesTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;
    std::unique_ptr<FakeSound> sound;

    void SetUp() override
    {
        gauge = &host.load(module_path("DeiceSwitches"));
        sound = std::make_unique<FakeSound>(gauge->module_handle());
        ASSERT_TRUE(sound->installed());
        gauge->start();
        host.clear_log();
        sound->calls.clear();
    }

    void TearDown() override { EXPECT_EQ(sound->misuses, std::vector<std::string>{}); }

    // A click on the middle of the switch.
    void click(const Switch& s) { gauge->click(s.column * switch_width + switch_width / 2, gauge_height / 2); }
    double shown(const Switch& s) const { return gauge->element(s.element)->shown; }
    int clicks_heard() const { return sound->count("play 0 0 0"); }
};

}  // namespace deiceswitches_test
