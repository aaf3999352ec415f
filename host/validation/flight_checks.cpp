#include "validation/flight_checks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "program/panel.h"
#include "program/panel_run.h"
#include "simulator/host_error.h"
#include "simulator/validator.h"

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

std::string point_text(Point p)
{
    std::string text = "(";
    return text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
}

std::vector<std::int32_t> failure_keys(const Gauge& gauge)
{
    std::set<std::int32_t> keys;
    for (const auto& element : gauge.elements())
        for (const gaugekit::FailureRecord* f = element->record->failures; f && f->key != 0; ++f) keys.insert(f->key);
    return {keys.begin(), keys.end()};
}

// What a gauge shows of each element after a frame: how it is drawn and
// its text, but not how often the text changed before.
struct Shown {
    std::string name;  // "element root.next_list[1] (icon)"
    ElementDraw draw;
    std::string text;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown_by(const Gauge& gauge)
{
    std::vector<Shown> shown;
    const auto& plan = gauge.plan().elements;
    for (std::size_t i = 0; i < gauge.elements().size(); ++i) {
        ElementDraw draw = i < plan.size() ? plan[i] : ElementDraw{};
        draw.text_revision = 0;
        const HostElement& element = *gauge.elements()[i];
        shown.push_back({element_name(element.path, element.record), draw, element.text});
    }
    return shown;
}

// One placement of the module at its own size, alone on a panel.
std::unique_ptr<Panel> panel_of(PanelHost& host, const std::string& path)
{
    return std::make_unique<Panel>(
        host, std::vector<PanelPlacement>{{.path = path}}, std::vector<std::optional<Image>>{}, true);
}

// The first frame after a start at variables, in a host and a load of the
// module's own.
std::vector<Shown> fresh_start(const std::string& path, const std::unordered_map<std::int32_t, double>& variables)
{
    PanelHost host;
    host.keep_log(false);
    for (const auto& [id, value] : variables) host.set_variable(id, value);
    std::unique_ptr<Panel> panel = panel_of(host, path);
    panel->start();
    panel->frame();
    std::vector<Shown> shown = shown_by(*panel->placements()[0].gauge);
    panel->kill();
    return shown;
}

// "element root.next_list[2] shows otherwise", or empty when both agree.
std::string first_difference(const std::vector<Shown>& restarted, const std::vector<Shown>& fresh)
{
    if (restarted.size() != fresh.size())
        return std::to_string(restarted.size()) + " elements installed where a fresh load installs " +
               std::to_string(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (restarted[i] == fresh[i]) continue;
        const bool text = restarted[i].text != fresh[i].text;
        return fresh[i].name + " shows " +
               (text ? "the text \"" + restarted[i].text + "\" where a fresh load shows \"" + fresh[i].text + "\""
                     : std::string("otherwise than a fresh load shows it"));
    }
    return "";
}

void run_drive(const Drive& drive, const std::string& path, const std::string& module,
               const std::vector<VariableSetting>& held, std::vector<Finding>& found)
{
    std::string doing = std::string(drive.name) + ", starting";
    std::unordered_map<std::int32_t, double> before_restart;
    std::vector<Shown> restarted;
    try {
        PanelHost host;
        host.keep_log(false);
        RunSettings settings;
        settings.fly = drive.fly;
        settings.frames = drive.frames;
        settings.held.insert(held.begin(), held.end());
        std::vector<VariableSetting> preset;
        if (drive.preset) preset_variables(drive.preset, preset);
        for (const auto& [id, value] : preset) host.set_variable(id, value);
        std::unique_ptr<Panel> panel = panel_of(host, path);
        panel->start();
        const PanelPlacement& placed = panel->placements()[0];
        Gauge& gauge = *placed.gauge;
        FrameStepper stepper(host, *panel, settings);
        std::vector<std::string> snapshots;
        long long frame = 0;
        for (; frame < drive.frames; ++frame) {
            doing = std::string(drive.name) + ", frame " + std::to_string(frame);
            stepper.step(frame, snapshots);
        }
        // Before the pilot's hand is on it: what the gauge chose to keep of a
        // lifecycle, a page or a switch set by the mouse, may outlive it.
        doing = std::string(drive.name) + ", killed, then installed and initialized again";
        panel->kill();
        before_restart = host.variables();
        panel->start();
        panel->frame();
        restarted = shown_by(gauge);
        const std::vector<MouseArea> areas = gauge.mouse_areas();
        for (const MouseArea& area : areas) {
            if (area.width <= 0 || area.height <= 0) continue;
            const std::vector<Point> points = points_of(area);
            for (std::size_t p = 0; p < points.size(); ++p) {
                const Point at = points[p], to = points[(p + 1) % points.size()];
                doing = std::string(drive.name) + ", mouse area " + std::to_string(area.index) + " pressed at " +
                        point_text(at) + ", dragged to " + point_text(to) + " and released";
                panel->press(placed.x + at.x, placed.y + at.y);
                panel->move(placed.x + to.x, placed.y + to.y);
                panel->release();
                stepper.step(frame++, snapshots);
            }
        }
        for (const std::int32_t key : failure_keys(gauge)) {
            doing = std::string(drive.name) + ", failure key " + std::to_string(key) + " failed";
            host.fail_system(key);
            stepper.step(frame++, snapshots);
            doing = std::string(drive.name) + ", failure key " + std::to_string(key) + " repaired";
            host.fail_system(key, false);
            stepper.step(frame++, snapshots);
        }
        doing = std::string(drive.name) + ", killed";
        panel->kill();
    } catch (const HostError& error) {
        const Check check = error.check() == Check::unnamed ? Check::module_fault : error.check();
        found.push_back({check, doing, std::string(error.what()) + " (in " + doing + ")"});
        return;
    } catch (const PanelError& error) {
        found.push_back({Check::module_fault, doing, std::string(error.what()) + " (in " + doing + ")"});
        return;
    }
    // The module is unloaded with its host: a fresh load starts from its
    // file's own data.
    doing = std::string(drive.name) + ", loaded afresh at the variables of the restart";
    try {
        const std::string difference = first_difference(restarted, fresh_start(path, before_restart));
        if (!difference.empty())
            found.push_back(
                {Check::state_after_kill,
                 std::string(drive.name) + ", after kill, install and initialize",
                 module + ": " + difference + " after kill, install and initialize (in " + drive.name + ")"});
    } catch (const HostError& error) {
        found.push_back({error.check() == Check::unnamed ? Check::module_fault : error.check(),
                         doing,
                         std::string(error.what()) + " (in " + doing + ")"});
    } catch (const PanelError& error) {
        found.push_back({Check::module_fault, doing, std::string(error.what()) + " (in " + doing + ")"});
    }
}

}  // namespace

void check_flight(const std::string& path, const std::vector<VariableSetting>& held, std::vector<Finding>& found)
{
    const std::string module = path.substr(path.find_last_of("/\\") + 1);
    for (const Drive& drive : drives) run_drive(drive, path, module, held, found);
}

}  // namespace panelhost
