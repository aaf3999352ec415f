// The engine data monitor as the simulator runs it, on a fake sound device
// patched into the module: loaded, started, with the tests' table of its pages,
// fields and host variables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clicking_gauge_fixture.h"
#include "enginereadout_expected.h"

namespace enginereadout_test {

using namespace expected::enginereadout;

// Host paths of the six fields, after the knob, over the face.
inline std::string field_path(Field field) { return "root.next_list[" + std::to_string(int(field) + 1) + "]"; }

struct Point {
    int x, y;
};

using Setting = std::pair<std::int32_t, double>;

class EngineReadoutTest : public ClickingGaugeTest {
protected:
    EngineReadoutTest() : ClickingGaugeTest(module) {}

    void select(Page page) { click_middle(page_areas[page]); }
    void toggle_unit() { click_middle(sel_area); }
    void click_middle(const layout::Box& area)
    {
        const layout::Point p = middle_of(area);
        gauge->click(p.x, p.y);
    }

    // The twenty variables at 0 but for settings, then two updates: the
    // texts are made from what the update before looked up.
    void show(const std::vector<Setting>& settings)
    {
        host.clear_log();
        for (std::int32_t id : engine_vars) host.set_variable(id, 0.0);
        for (const auto& [id, value] : settings) host.set_variable(id, value);
        gauge->update();
        gauge->update();
    }

    const panelhost::HostElement& field(Field f) const { return *gauge->element(field_path(f)); }
    const std::string& text(Field f) const { return field(f).text; }
    double returned(Field f) const { return field(f).shown; }
};

}  // namespace enginereadout_test
