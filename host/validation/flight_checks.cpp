#include "validation/flight_checks.h"

#include <set>

#include "program/panel_run.h"
#include "validation/finding_pictures.h"
#include "validation/module_run.h"
#include "validation/scenario_trail.h"

namespace panelhost {

namespace {

struct Drive {
    const char* name;
    bool fly;
    const char* preset;  // what a drive that does not fly holds
    long long frames;
};

const Drive drives[] = {
    {"the default flight", true, nullptr, (long long)(Flight::length_seconds* default_rate)},
    {"the cruise preset", false, "cruise", default_rate},
    {"the cold preset", false, "cold", default_rate},
};

struct Point {
    int x, y;
};

// The corners of an area, inside it, then its centre.
std::vector<Point> points_of(const MouseArea& area)
{
    const int right = area.x + area.width - 1, bottom = area.y + area.height - 1;
    return {{area.x, area.y},
            {right, area.y},
            {area.x, bottom},
            {right, bottom},
            {area.x + area.width / 2, area.y + area.height / 2}};
}

std::vector<std::int32_t> failure_keys(const Gauge& gauge)
{
    std::set<std::int32_t> keys;
    for (const auto& element : gauge.elements())
        for (const gaugekit::FailureRecord* f = element->record->failures; f && f->key != 0; ++f) keys.insert(f->key);
    return {keys.begin(), keys.end()};
}

// What a gauge showed after a frame, as the checks compare it and as its
// picture.
struct Seen {
    std::vector<Shown> shown;
    Sight sight;
};

Seen seen_in(const Gauge& gauge) { return {shown_by(gauge), sight_of(gauge)}; }

// The first frame after a start at variables, in a host and a load of the
// module's own.
Seen fresh_start(const std::string& path, const std::unordered_map<std::int32_t, double>& variables)
{
    ModuleRun run(path, {variables.begin(), variables.end()});
    run.panel->frame();
    return seen_in(*run.gauge);
}

// The drive's frames, the restart, the mouse and the failures, in one host,
// each step written down in trail; what the restarted gauge showed and the
// variables it started at come back.
void fly_and_work(const Drive& drive, const std::string& path, const std::vector<VariableSetting>& held,
                  std::string& doing, ScenarioTrail& trail, std::unordered_map<std::int32_t, double>& before_restart,
                  Seen& restarted)
{
    RunSettings settings;
    settings.fly = drive.fly;
    settings.frames = drive.frames;
    settings.held.insert(held.begin(), held.end());
    std::vector<VariableSetting> preset;
    if (drive.preset) preset_variables(drive.preset, preset);
    doing = std::string(drive.name) + ", starting";
    ModuleRun run(path, preset);
    const PanelPlacement& placed = run.panel->placements()[0];
    FrameStepper stepper(run.host, *run.panel, settings);
    std::vector<std::string> snapshots;
    long long frame = 0;
    for (; frame < drive.frames; ++frame) {
        doing = std::string(drive.name) + ", frame " + std::to_string(frame);
        stepper.step(frame, snapshots);
        trail.frame();
    }
    // Before the pilot's hand is on it: what the gauge chose to keep of a
    // lifecycle, a page or a switch set by the mouse, may outlive it.
    doing = std::string(drive.name) + ", killed, then installed and initialized again";
    const bool sayable = trail.can_say();
    trail.can_say(false);
    run.panel->kill();
    before_restart = run.host.variables();
    run.panel->start();
    run.panel->frame();
    restarted = seen_in(*run.gauge);
    trail.frame();
    trail.note(
        "here the validator killed the gauge and installed and initialized it again, which a scenario cannot "
        "do: the steps below ran after that");
    trail.can_say(sayable);
    const std::vector<MouseArea> areas = run.gauge->mouse_areas();
    for (const MouseArea& area : areas) {
        if (area.width <= 0 || area.height <= 0) continue;
        const std::vector<Point> points = points_of(area);
        for (std::size_t p = 0; p < points.size(); ++p) {
            const Point at = points[p], to = points[(p + 1) % points.size()];
            doing = std::string(drive.name) + ", mouse area " + std::to_string(area.index) + " pressed at " +
                    point_text(at.x, at.y) + ", dragged to " + point_text(to.x, to.y) + " and released";
            trail.step("press " + std::to_string(placed.x + at.x) + "," + std::to_string(placed.y + at.y));
            trail.step("drag " + std::to_string(placed.x + to.x) + "," + std::to_string(placed.y + to.y));
            trail.step("release");
            run.panel->press(placed.x + at.x, placed.y + at.y);
            run.panel->move(placed.x + to.x, placed.y + to.y);
            run.panel->release();
            stepper.step(frame++, snapshots);
            trail.frame();
        }
    }
    for (const std::int32_t key : failure_keys(*run.gauge)) {
        doing = std::string(drive.name) + ", failure key " + std::to_string(key) + " failed";
        trail.step("fail " + std::to_string(key));
        run.host.fail_system(key);
        stepper.step(frame++, snapshots);
        trail.frame();
        doing = std::string(drive.name) + ", failure key " + std::to_string(key) + " repaired";
        trail.step("repair " + std::to_string(key));
        run.host.fail_system(key, false);
        stepper.step(frame++, snapshots);
        trail.frame();
    }
    doing = std::string(drive.name) + ", killed";
    run.panel->kill();
}

void run_drive(const Drive& drive, const std::string& path, const std::string& module,
               const std::vector<VariableSetting>& held, std::vector<Finding>& found)
{
    std::string doing;
    std::unordered_map<std::int32_t, double> before_restart;
    Seen restarted;
    // A run of a module alone holds a preset; only a panel file flies.
    ScenarioTrail trail(
        drive.preset ? drive.preset : "cruise", held, "what the validator did to " + module + " in " + drive.name);
    trail.can_say(drive.preset != nullptr);
    if (!attempt(doing, found, [&] { fly_and_work(drive, path, held, doing, trail, before_restart, restarted); })) {
        found.back().scenario = trail.scenario();
        return;
    }
    // The module is unloaded with its host: a fresh load starts from its
    // file's own data.
    Seen fresh;
    doing = std::string(drive.name) + ", loaded afresh at the variables of the restart";
    if (!attempt(doing, found, [&] { fresh = fresh_start(path, before_restart); })) return;
    std::size_t element = 0;
    const std::string difference = first_difference(restarted.shown, fresh.shown, "a fresh load", false, &element);
    if (difference.empty()) return;
    found.push_back({Check::state_after_kill,
                     std::string(drive.name) + ", after kill, install and initialize",
                     module + ": " + difference + " after kill, install and initialize (in " + drive.name + ")"});
    found.back().pictures =
        difference_pictures(restarted.sight,
                            std::string("found: after kill, install and initialize in ") + drive.name,
                            fresh.sight,
                            "expected: a fresh load at the same variables",
                            element);
}

}  // namespace

void check_flight(const std::string& path, const std::string& module, const std::vector<VariableSetting>& held,
                  std::vector<Finding>& found)
{
    for (const Drive& drive : drives) run_drive(drive, path, module, held, found);
}

}  // namespace panelhost
