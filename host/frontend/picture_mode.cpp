/*
 * Turns a command line into a finished run and its picture files. picture_mode settles what to
 * load, fills the run's settings, and gathers problems in one list that goes on to open_panel.
 * With the panel open it delivers the clicks, runs the frames, and takes the gauges' images before
 * killing the panel. The files are written last, so a run that ends in a HostError leaves no
 * pictures behind. The helpers above it find the program's folder, enlarge images and give each
 * module's picture a name of its own.
 */
#include "frontend/picture_mode.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontend/reports.h"
#include "program/panel.h"
#include "program/panel_file.h"
#include "program/panel_opening.h"
#include "program/panel_run.h"
#include "program/recorder.h"
#include "program/scenario.h"
#include "simulator/panel_host.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

std::string program_folder()
{
    // The buffer is cut to the length the call returns. The + 1 below keeps the trailing
    // separator, so callers append a file name directly.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

// Each pixel as a block of zoom x zoom.
Image zoomed(const Image& image, int zoom)
{
    // Integer division picks the source pixel: at zoom 3, columns 0 to 2 come from source column 0
    // and columns 3 to 5 from column 1.
    Image large(image.width * zoom, image.height * zoom);
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) large.at(x, y) = image.at(x / zoom, y / zoom);
    return large;
}

std::string stem(const std::string& path)
{
    // With no separator, npos + 1 wraps to 0 and the whole path is kept; with no dot, the whole
    // name is. Only the last extension goes: "a.b.gau" gives "a.b".
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The name of each module's picture: its file name, or for a second module
// of that name (from another folder) the name with "-2", and so on. The
// file system ignores case, so names that differ only in case are the same;
// with more than one gauge "panel" is the whole panel's.
std::vector<std::string> picture_names(const std::vector<std::string>& paths)
{
    auto key = [](const std::string& name) {
        std::wstring wide = to_wide(name);
        CharUpperBuffW(wide.data(), DWORD(wide.size()));
        return wide;
    };
    std::set<std::wstring> taken;
    if (paths.size() > 1) taken.insert(key("panel"));
    std::vector<std::string> names;
    for (const auto& path : paths) {
        std::string name = stem(path);
        // Tries numbers until one is free: a/alt.gau, b/ALT.gau and c/alt.gau become alt, ALT-2
        // and alt-3. Each chosen name is taken too, so a later file really called alt-2 can't
        // overwrite one.
        for (int n = 2; taken.count(key(name)) != 0; ++n) name = stem(path) + "-" + std::to_string(n);
        taken.insert(key(name));
        names.push_back(name);
    }
    return names;
}

}  // namespace

int picture_mode(const CommandLine& line)
{
    std::vector<std::string> paths = line.paths;
    // Panel mode needs either a panel file as the only path, or no path at all and a default.cfg
    // beside the program. Without that file, the modules found in the program's folder are run
    // instead.
    const bool panel_mode = (paths.size() == 1 && is_panel_file(paths[0])) ||
                            (paths.empty() && GetFileAttributesW(to_wide(program_folder() + "default.cfg").c_str()) !=
                                                  INVALID_FILE_ATTRIBUTES);
    if (paths.empty() && panel_mode) paths.push_back(program_folder() + "default.cfg");
    if (paths.empty()) {
        paths = modules_in(program_folder());
        if (paths.empty()) {
            std::printf("panelhost: built; no gauge modules beside it in %s yet\n", program_folder().c_str());
            return 0;
        }
    }

    // Everything is read and checked before any gauge runs, and every
    // problem of every stage is said in one report.
    std::vector<std::string> problems;
    std::vector<ScenarioStep> steps;
    const std::string& scenario_file = line.scenario_file;
    if (!scenario_file.empty())
        if (const auto text = read_text_file(scenario_file, problems))
            parse_scenario(scenario_file, *text, steps, problems);

    const int rate = line.rate;
    const bool flies = choose_drive(panel_mode, line.preset).fly;
    RunSettings run;
    run.rate = rate;
    run.fly = flies;
    run.steps = steps;
    // When an id is set twice, the later value wins.
    for (const auto& [id, value] : line.settings) run.held[id] = value;
    run.frames = run_frames(line, flies, steps);
    // Must come before last_frame is worked out, since the check of the scenario's times depends
    // on the final count.
    if (!line.frames && !line.seconds && !panel_mode) run.frames = 2;
    // Frames count from 0, so 36 frames at 18 a second end at 35/18, about 1.944 s, not at 2 s.
    // The 1e-9 below lets a step at exactly the last frame pass despite rounding.
    const double last_frame = double(run.frames - 1) / rate;
    for (const auto& step : steps)
        if (step.time > last_frame + 1e-9) {
            char when[160];
            std::snprintf(when,
                          sizeof when,
                          "the step at %g s comes after the run's end: its last frame is at %g s (%lld frames at %d a "
                          "second)",
                          step.time,
                          last_frame,
                          run.frames,
                          rate);
            problems.push_back(line_error(scenario_file, step.line, when));
        }
    run.progress = run.frames > 2 * rate;
    std::optional<Recorder> recorder;
    // At most about 9 frames a second in the preview, compressed beside the
    // run on the processors the run leaves (at least one, at most three:
    // more would wait for the run to make their frames).
    const int compressors = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3);
    // The division rounds up to stay within 9 a second: a rate of 18 gives 2, and a rate of 20
    // gives 3, not 2, which would make 10.
    if (line.record) recorder.emplace(rate, (rate + 8) / 9, compressors);
    // A plain pointer into the optional above, null without --record; the recorder has to outlive
    // the run and is read again for the animation.
    run.recorder = recorder ? &*recorder : nullptr;
    run.sheet_frames = line.record ? 8 : 0;
    run.compose_every_frame = line.stats;  // so that the times are those of a panel on the screen
    const std::string out = line.out.empty() ? "." : line.out;
    const std::string folder = out_folder(line);

    try {
        OpenedPanel opened;
        // Positions the scenario and the panel's --click name must lie on the
        // panel (modules' clicks are in each gauge's own pixels).
        auto positions_on_panel = [&](const Panel& panel, std::vector<std::string>& off) {
            auto outside = [&](int x, int y) {
                // The far edges are outside: a panel 640 wide takes x from 0 to 639.
                return x < 0 || y < 0 || x >= panel.width() || y >= panel.height()
                           ? std::to_string(x) + "," + std::to_string(y) + " lies outside the panel (" +
                                 std::to_string(panel.width()) + " x " + std::to_string(panel.height()) + ")"
                           : std::string();
            };
            for (const auto& step : steps) {
                using Action = ScenarioStep::Action;
                const bool positioned =
                    step.action == Action::press || step.action == Action::drag || step.action == Action::click;
                if (const std::string where = positioned ? outside(step.x, step.y) : ""; !where.empty())
                    off.push_back(line_error(scenario_file, step.line, where));
            }
            for (const auto& [x, y] : line.clicks)
                if (const std::string where = panel_mode ? outside(x, y) : ""; !where.empty())
                    off.push_back("--click " + where);
        };
        const PanelRequest request{paths, line.gauges_folder, line.preset, line.strict};
        // No problem found so far has ended the function: the list goes in here, together with the
        // position check, which needs the opened panel's size.
        if (!open_panel(request, opened, problems, {}, positions_on_panel)) return 1;
        PanelHost& host = *opened.host;
        Panel& panel = *opened.panel;
        const std::vector<std::string>& warnings = opened.warnings;
        // Clicks are delivered before the first frame of the run, so its pictures show their
        // effect. Without a panel file, every gauge gets each click at the same pixel of its own.
        for (const auto& [x, y] : line.clicks) {
            if (panel_mode) {
                panel.press(x, y);
                panel.release();
            } else {
                for (const auto& placement : panel.placements()) placement.gauge->click(x, y);
            }
        }
        RunResult result = run_panel(host, panel, run);
        std::vector<Picture> pictures;
        if (!panel_mode) {
            const std::vector<std::string> names = picture_names(paths);
            // One index serves paths, names and placements, so the panel must hold one placement
            // for each path, in the same order. Only a renamed picture gets a caption, telling
            // which file it shows.
            for (std::size_t i = 0; i < paths.size(); ++i)
                pictures.push_back({names[i] + ".png",
                                    names[i] == stem(paths[i]) ? "" : "the picture of " + paths[i],
                                    zoomed(panel.placements()[i].gauge->frame_image(), line.zoom),
                                    {}});
        }
        // Before the gauges are killed, while their elements are there.
        const std::vector<std::string> memory =
            line.stats ? placement_memory_report(panel) : std::vector<std::string>();
        // What is used from here on is held by result, recorder and memory, not by the gauges.
        panel.kill();
        // A single module already has its own picture. With several, picture_names has kept
        // "panel" free for this one.
        if (panel_mode || paths.size() > 1)
            pictures.push_back({"panel.png",
                                panel_mode ? "the last frame" : "every gauge side by side",
                                zoomed(result.last, line.zoom),
                                {}});
        for (auto& [name, image] : result.snapshots)
            pictures.push_back({name, "a snapshot", zoomed(image, line.zoom), {}});
        if (recorder) {
            pictures.push_back({"panel-frames.png",
                                flies ? "a moment of each phase of the flight" : "eight moments of the run",
                                frame_sheet(result.sheet, result.sheet_captions, 2, 2),
                                {}});
            Picture animation{"panel-animation.png", "the whole run, animated", result.last, recorder->apng()};
            pictures.push_back(std::move(animation));
        }
        if (line.stats) {
            std::printf("panelhost: %s\n", frame_statistics(result.frame_seconds, rate).c_str());
            for (const auto& said : memory) std::printf("panelhost: %s\n", said.c_str());
        }
        if (!make_folders(out)) return 1;
        if (!write_pictures(folder, pictures)) return 1;
        count_warnings(warnings);
    } catch (const HostError& error) {
        // Running out of memory isn't caught here; std::bad_alloc passes on to run in main.cpp,
        // which reports it.
        say_error(error.what());
        return 1;
    }
    return 0;
}

}  // namespace panelhost
