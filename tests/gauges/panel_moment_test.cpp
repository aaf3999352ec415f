// Every element of a frame shows one moment, and a variable held stays
// held through it: the monitor's texts, which the
// module makes from the variables it looked up at the update before, agree
// with the needles that read the same variables, on the first frame of a
// run and on every frame after, whether the flight or a scenario's set
// moved them.
#include <algorithm>
#include <cmath>
#include <string>

#include "boosttach_expected.h"
#include "enginereadout_expected.h"
#include "identifiers.h"
#include "leverbank_expected.h"
#include "program/panel_run.h"
#include "test_support.h"

using namespace panelhost;

namespace {

namespace hv = gaugekit::host_var;

// The monitor (on its first page: manifold pressure, speed, turbine inlet
// temperature of each engine) beside the manifold pressure dial of engine
// 1 and the tachometer of engine 2, flying the default flight.
struct FlyingPanel {
    PanelHost host;
    Panel panel{host,
                {{.path = module_path("EngineReadout")},
                 {.path = module_path(expected::boosttach::boost_dial.module)},
                 {.path = module_path(expected::boosttach::tach_dial.module)}},
                {},
                true};
    RunSettings settings;

    explicit FlyingPanel(std::vector<ScenarioStep> steps)
    {
        settings.fly = true;
        settings.steps = std::move(steps);
        panel.start();
    }

    const HostElement& element(std::size_t placement, const std::string& path) const
    {
        return *panel.placements()[placement].gauge->element(path);
    }
    // The number a text of the monitor begins with: " 25.0  MAP" reads 25.
    double text_number(expected::enginereadout::Field field) const
    {
        return std::stod(element(0, "root.next_list[" + std::to_string(field + 1) + "]").text);
    }
    double needle(std::size_t placement) const { return element(placement, expected::boosttach::needle_path).shown; }
};

ScenarioStep set_step(double time, std::int32_t variable, double value)
{
    ScenarioStep step;
    step.time = time;
    step.action = ScenarioStep::Action::set;
    step.variable = variable;
    step.value = value;
    return step;
}

}  // namespace

TEST(PanelMoment, TextsAgreeWithTheNeedlesOnEveryFrameOfTheFlight)
{
    namespace er = expected::enginereadout;
    // Where the needle holds at the end of its scale.
    const double top_of_boost_dial = expected::boosttach::boost_dial.table.back().value;
    FlyingPanel flying({});
    FrameStepper stepper(flying.host, flying.panel, flying.settings);
    std::vector<std::string> snapshots;
    const long long frames = (long long)(Flight::length_seconds * flying.settings.rate);
    int engine_speed_changed = 0;
    double speed_before = 0;
    for (long long frame = 0; frame < frames; ++frame) {
        stepper.step(frame, snapshots);
        // Engine 1's manifold pressure on both; engine 2's speed from its two
        // variables, which the flight makes from one speed (the text cuts it
        // to whole RPM, the tachometer's raw value steps by 0.16 RPM).
        ASSERT_NEAR(std::min(flying.text_number(er::l1), top_of_boost_dial), flying.needle(1), 0.06)
            << "frame " << frame;
        ASSERT_NEAR(flying.text_number(er::r2), flying.needle(2), 1.2) << "frame " << frame;
        engine_speed_changed += std::abs(flying.needle(2) - speed_before) > 1;
        speed_before = flying.needle(2);
    }
    EXPECT_GT(engine_speed_changed, 500) << "the flight moves the speed on many frames: the test sees the lag if any";
}

TEST(PanelMoment, ASetShowsOnNeedleAndTextOfTheSameFrame)
{
    namespace er = expected::enginereadout;
    const double first = std::round(expected::boosttach::raw_inches(19.5));
    const double later = std::round(expected::boosttach::raw_inches(4.9));
    FlyingPanel flying({set_step(0, hv::manifold_pressure_1, first), set_step(1.0, hv::manifold_pressure_1, later)});
    FrameStepper stepper(flying.host, flying.panel, flying.settings);
    std::vector<std::string> snapshots;
    stepper.step(0, snapshots);
    EXPECT_NEAR(flying.needle(1), 19.5, 0.01);
    EXPECT_NEAR(flying.text_number(er::l1), 19.5, 0.06) << "the first frame shows the monitor's values";
    EXPECT_GT(flying.text_number(er::r1), 29) << "engine 2's from the flight's start, not 0";
    for (long long frame = 1; frame <= 18; ++frame) stepper.step(frame, snapshots);
    EXPECT_NEAR(flying.needle(1), 4.9, 0.01);
    EXPECT_NEAR(flying.text_number(er::l1), 4.9, 0.06) << "a set mid-flight shows at once";
}

// A variable held (--set) stays where it is held against a scenario's key
// step and a drag of its lever on the quadrant alike, while the flight
// flies the others.
TEST(PanelMoment, AHeldLeverStaysAgainstKeyEventsAndDrags)
{
    namespace lb = expected::leverbank;
    const lb::Lever& throttle = lb::levers[2];
    struct Case {
        const char* what;
        std::vector<ScenarioStep::Action> actions;
    };
    for (const Case& c :
         {Case{"a key step", {ScenarioStep::Action::key}},
          Case{"a drag", {ScenarioStep::Action::press, ScenarioStep::Action::drag, ScenarioStep::Action::release}}}) {
        PanelHost host;
        Panel panel(host, {{.path = module_path("LeverBank")}}, {}, true);
        panel.start();
        const PanelPlacement& quadrant = panel.placements()[0];
        RunSettings settings;
        settings.fly = true;
        settings.held[throttle.variable] = 0;
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            ScenarioStep step;
            step.time = 1.0 + 0.1 * double(i);
            step.action = c.actions[i];
            step.event = throttle.key_event;
            step.event_value = gaugekit::lever_full_travel;
            step.x = quadrant.x + (throttle.column_left + throttle.column_right) / 2;
            step.y = quadrant.y + (i == 0 ? 50 : 1);
            settings.steps.push_back(step);
        }
        FrameStepper stepper(host, panel, settings);
        std::vector<std::string> snapshots;
        for (long long frame = 0; frame <= 36; ++frame) {
            stepper.step(frame, snapshots);
            ASSERT_EQ(host.variable(throttle.variable), 0.0) << c.what << ", frame " << frame;
            ASSERT_EQ(quadrant.gauge->element(throttle.element)->shown, 0.0) << c.what << ", frame " << frame;
        }
        EXPECT_GT(host.variable(lb::levers[3].variable), 0.0) << c.what << ": the pilot moves the other throttle";
    }
}
