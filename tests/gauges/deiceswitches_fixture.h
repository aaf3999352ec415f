// The switch panel as the simulator runs it, on a fake sound device patched
// into the module: loaded, started, with its switches described once.
#pragma once

#include "clicking_gauge_fixture.h"
#include "deiceswitches_expected.h"

namespace deiceswitches_test {

using namespace expected::deiceswitches;

inline constexpr double shows_on = 0.0;    // the icon's one image
inline constexpr double shows_off = -1.0;  // no image: the background's off picture

class DeiceSwitchesTest : public ClickingGaugeTest {
protected:
    DeiceSwitchesTest() : ClickingGaugeTest(module) {}

    // A click on the middle of the switch.
    void click(const Switch& s) { gauge->click(s.area.x + s.area.width / 2, s.area.y + s.area.height / 2); }
    double shown(const Switch& s) const { return gauge->element(s.element)->shown; }
};

}  // namespace deiceswitches_test
