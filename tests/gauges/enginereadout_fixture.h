// The engine data monitor as the simulator runs it, on a fake sound device
// patched into the module: loaded, started, with its pages, fields and host
// variables described once for its tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_sound.h"
#include "test_support.h"

namespace enginereadout_test {

// The host variables the texts read, in the order the gauge binds them.
namespace var {
inline constexpr std::int32_t rpm_raw_1 = 136, rpm_raw_2 = 171, rpm_scale_1 = 154, rpm_scale_2 = 189;
inline constexpr std::int32_t throttle_1 = 128, throttle_2 = 163, manifold_1 = 152, manifold_2 = 187;
inline constexpr std::int32_t tit_1 = 144, tit_2 = 179;
inline constexpr std::int32_t tank_capacity_a = 292, tank_capacity_b = 298, tank_capacity_c = 294,
                              tank_capacity_d = 300;
inline constexpr std::int32_t fuel_quantity_a = 304, fuel_quantity_b = 303, fuel_flow_1 = 137, fuel_flow_2 = 172;
inline constexpr std::int32_t battery_charge_raw = 352, outside_air_raw = 350;
}  // namespace var

inline constexpr std::int32_t engine_vars[20] = {
    var::rpm_raw_1,       var::rpm_raw_2,       var::rpm_scale_1,        var::rpm_scale_2,
    var::throttle_1,      var::throttle_2,      var::manifold_1,         var::manifold_2,
    var::tit_1,           var::tit_2,           var::tank_capacity_a,    var::tank_capacity_b,
    var::tank_capacity_c, var::tank_capacity_d, var::fuel_quantity_a,    var::fuel_quantity_b,
    var::fuel_flow_1,     var::fuel_flow_2,     var::battery_charge_raw, var::outside_air_raw,
};

enum Page { inst = 1, elec, power, temp, fuel };
enum Unit { celsius = 0, fahrenheit = 1 };
enum Field { l1, l2, l3, r1, r2, r3 };

inline constexpr const char* field_names[] = {"L1", "L2", "L3", "R1", "R2", "R3"};
inline constexpr const char* page_names[] = {"", "INST", "ELEC", "PWR %", "TEMP", "FUEL"};

// Host paths: the knob, then the six fields, over the face.
inline constexpr const char* knob_path = "root.next_list[0]";
inline std::string field_path(Field field) { return "root.next_list[" + std::to_string(int(field) + 1) + "]"; }

struct Point {
    int x, y;
};
// The middle of each page label's click area, by page; and of SEL.
inline constexpr Point label_points[] = {{0, 0}, {134, 21}, {149, 29}, {137, 75}, {121, 67}, {120, 29}};
inline constexpr Point sel_point = {253, 48};

using Setting = std::pair<std::int32_t, double>;

class EngineReadoutTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;
    std::unique_ptr<FakeSound> sound;

    void SetUp() override
    {
        gauge = &host.load(module_path("EngineReadout"));
        sound = std::make_unique<FakeSound>(gauge->module_handle());
        ASSERT_TRUE(sound->installed());
        gauge->start();
        host.clear_log();
        sound->calls.clear();
    }

    void TearDown() override { EXPECT_EQ(sound->misuses, std::vector<std::string>{}); }

    void select(Page page) { gauge->click(label_points[page].x, label_points[page].y); }
    void toggle_unit() { gauge->click(sel_point.x, sel_point.y); }
    int clicks_heard() const { return sound->count("play 0 0 0"); }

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
