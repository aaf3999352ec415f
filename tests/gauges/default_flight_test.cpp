// The default flight as a pilot would fly it: every gauge of the panel,
// at every frame from the start to the descent, at or below its red line
// (the limits the artwork draws), and the take-off at the red lines.
#include <algorithm>
#include <string>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "enginereadout_expected.h"
#include "lubedual_expected.h"
#include "program/panel_run.h"
#include "red_lines.h"
#include "test_support.h"

using namespace panelhost;

TEST(DefaultFlight, EveryGaugeStaysAtOrBelowItsRedLine)
{
    namespace red = gaugekit::red_line;
    namespace bt = expected::boosttach;
    namespace ld = expected::lubedual;
    namespace er = expected::enginereadout;
    PanelHost host;
    // The monitor first, on its first page: each engine's manifold pressure,
    // speed and turbine inlet temperature.
    const std::vector<std::string> modules = {er::module,
                                              bt::boost_dial.module,
                                              bt::tach_dial.module,
                                              expected::burndial::module,
                                              ld::engines[0].module,
                                              ld::engines[1].module};
    std::vector<PanelPlacement> placements;
    for (const auto& module : modules) placements.push_back({.path = module_path(module)});
    Panel panel(host, placements, {}, true);
    panel.start();
    RunSettings settings;
    settings.fly = true;
    FrameStepper stepper(host, panel, settings);

    struct Reading {
        std::size_t placement;
        std::string element;
        double red_line;
        const char* what;
        double highest = -1e300;
    };
    auto field = [](er::Field f) { return "root.next_list[" + std::to_string(f + 1) + "]"; };
    std::vector<Reading> readings = {
        {1, bt::needle_path, red::manifold_pressure, "manifold pressure 1, its dial"},
        {2, bt::needle_path, red::engine_speed, "engine speed 2, the tachometer"},
        {3, expected::burndial::needle_path, red::fuel_flow, "fuel flow 2"},
        {4, ld::temperature_needle, red::oil_temperature, "oil temperature 1"},
        {4, ld::pressure_needle, red::oil_pressure, "oil pressure 1"},
        {5, ld::temperature_needle, red::oil_temperature, "oil temperature 2"},
        {5, ld::pressure_needle, red::oil_pressure, "oil pressure 2"},
        {0, field(er::l1), red::manifold_pressure, "manifold pressure 1, the monitor"},
        {0, field(er::r1), red::manifold_pressure, "manifold pressure 2, the monitor"},
        {0, field(er::l2), red::engine_speed, "engine speed 1, the monitor"},
        {0, field(er::r2), red::engine_speed, "engine speed 2, the monitor"},
        {0, field(er::l3), red::turbine_inlet_temperature, "turbine inlet temperature 1"},
        {0, field(er::r3), red::turbine_inlet_temperature, "turbine inlet temperature 2"},
    };
    std::vector<std::string> snapshots;
    const long long frames = (long long)(Flight::length_seconds * settings.rate) + 1;
    for (long long frame = 0; frame < frames; ++frame) {
        stepper.step(frame, snapshots);
        for (Reading& r : readings) {
            const HostElement& element = *panel.placements()[r.placement].gauge->element(r.element);
            // A text reads as the number it begins with: " 25.0  MAP" is 25.
            const double value = r.placement == 0 ? std::stod(element.text) : element.shown;
            ASSERT_LE(value, r.red_line) << r.what << " at " << stepper.time_of(frame) << " s, "
                                         << Flight::phase(stepper.time_of(frame));
            r.highest = std::max(r.highest, value);
        }
    }
    // The take-off comes to the red lines of manifold pressure and speed, and
    // near that of the fuel flow.
    for (const Reading& r : readings) {
        if (r.red_line == red::manifold_pressure || r.red_line == red::engine_speed || r.red_line == red::fuel_flow) {
            EXPECT_GE(r.highest, r.red_line * 0.97) << r.what;
        }
    }
}
