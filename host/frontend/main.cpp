// panelhost: loads gauge modules as the simulator does, runs them frame by
// frame and writes what they draw to PNGs.
//
//   panelhost [options] PANEL.cfg     a panel file in the simulator's form
//   panelhost [options] GAUGE.gau...  modules side by side
//   panelhost [options]               the default panel beside the program, else every .gau there
//   panelhost --describe GAUGE.gau    the gauge's reference page (describe_mode.h)
//   panelhost --live PANEL.cfg|GAUGE.gau...
//                                     the panel in a window, with the mouse (live_mode.h)
//
// See usage_text for the options. A panel file flies the default flight
// unless a preset is named; modules on the command line start from the
// cruise preset. Names may hold any character the file system does: the
// command line is read in UTF-16 and names are kept in UTF-8. Every problem
// with a file is reported before anything runs, and pictures are written
// only once the whole run has gone well, all or none.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/describe_mode.h"
#include "frontend/live_mode.h"
#include "last_chance/last_chance.h"
#include "program/host_names.h"
#include "program/numbers.h"
#include "program/panel.h"
#include "program/panel_file.h"
#include "program/panel_run.h"
#include "program/presets.h"
#include "program/recorder.h"
#include "program/scenario.h"
#include "simulator/panel_host.h"
#include "simulator/system_text.h"

using panelhost::system_message;
using panelhost::to_utf8;
using panelhost::to_wide;

namespace {

std::string program_folder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

// The command line as the user typed it, each argument in UTF-8.
std::vector<std::string> arguments()
{
    std::vector<std::string> found;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) found.push_back(to_utf8(wide[i]));
    LocalFree(wide);
    return found;
}

// Each pixel as a block of zoom x zoom.
panelhost::Image zoomed(const panelhost::Image& image, int zoom)
{
    panelhost::Image large(image.width * zoom, image.height * zoom);
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) large.at(x, y) = image.at(x / zoom, y / zoom);
    return large;
}

std::string stem(const std::string& path)
{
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
        for (int n = 2; taken.count(key(name)) != 0; ++n) name = stem(path) + "-" + std::to_string(n);
        taken.insert(key(name));
        names.push_back(name);
    }
    return names;
}

struct Picture {
    std::string file;
    std::string note;  // what the picture shows, when its name does not say
    panelhost::Image image;
    std::vector<std::uint8_t> bytes;  // a file made already (the animation); image unused then
};

// Writes every picture, or none: on a failure the ones written before are
// removed again. Returns false after saying why.
bool write_pictures(const std::vector<Picture>& pictures)
{
    std::vector<std::string> written;
    for (const auto& picture : pictures) {
        std::string why;
        const bool wrote = picture.bytes.empty() ? panelhost::write_png(picture.file, picture.image, why)
                                                 : panelhost::write_file(picture.file, picture.bytes, why);
        if (!wrote) {
            std::fprintf(stderr, "panelhost: cannot write %s: %s\n", picture.file.c_str(), why.c_str());
            for (const auto& file : written) DeleteFileW(to_wide(file).c_str());
            if (!written.empty())
                std::fprintf(stderr, "panelhost: removed the %zu pictures written before it\n", written.size());
            return false;
        }
        written.push_back(picture.file);
    }
    for (const auto& picture : pictures) {
        std::printf("panelhost: wrote %s (%d x %d)", picture.file.c_str(), picture.image.width, picture.image.height);
        if (!picture.bytes.empty()) std::printf(", %zu bytes", picture.bytes.size());
        if (!picture.note.empty()) std::printf(", %s", picture.note.c_str());
        std::printf("\n");
    }
    return true;
}

const char usage_text[] =
    "usage: panelhost [options] [PANEL.cfg | GAUGE.gau...]\n"
    "  PANEL.cfg           a panel file: [Window00] with gaugeNN=NAME, x, y[, w, h] and file=BITMAP\n"
    "  GAUGE.gau...        gauge modules, side by side (default: default.cfg beside the program,\n"
    "                      else every .gau there)\n"
    "options:\n"
    "  --out DIR           where the pictures go (made with every folder on its way; default .)\n"
    "  --gauges DIR        where a panel file's modules are (default: the panel file's folder)\n"
    "  --rate N            frames a second (default 18)\n"
    "  --frames N          run N frames ...\n"
    "  --seconds S         ... or S seconds (default: the flight's length, or 2 frames)\n"
    "  --preset NAME       hold the variables at a preset, cruise or cold, instead of flying\n"
    "                      (modules on the command line start from cruise)\n"
    "  --set VAR=VALUE     hold a host variable, by id or name (oil_temperature_1=10166), at a raw value\n"
    "  --scenario FILE     timed steps: set, press, drag, release, click, key, fail, repair, snapshot\n"
    "  --click X,Y         click at a panel position (with modules: at each gauge's own X,Y)\n"
    "  --record            also write panel-animation.png (an animated PNG) and panel-frames.png\n"
    "  --stats             print how long the frames took and how many missed their slot\n"
    "  --zoom N            write the pictures N times as large\n"
    "  --help              this text\n"
    "       panelhost --describe GAUGE.gau | --describe --out DIR GAUGE.gau...\n"
    "                      the gauge's reference page; with --out every page and the panel lines\n"
    "       panelhost --live [--rate N] [--seconds S] [--stats] [--verbose] PANEL.cfg | GAUGE.gau...\n"
    "                      the panel in a window, with the mouse; Escape ends it\n";

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr, "panelhost: %s\n%s", problem.c_str(), usage_text);
    std::exit(2);
}

// Makes folder and every folder on its way; returns false after saying why.
bool make_folders(const std::string& folder)
{
    for (std::size_t at = 0; at != std::string::npos;) {
        at = folder.find_first_of("\\/", at + 1);
        const std::string part = folder.substr(0, at);
        if (part.empty() || part.back() == ':') continue;
        if (!CreateDirectoryW(to_wide(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD error = GetLastError();
            std::fprintf(
                stderr, "panelhost: cannot make the folder %s: %s\n", part.c_str(), system_message(error).c_str());
            return false;
        }
    }
    return true;
}

int report(const std::vector<std::string>& problems)
{
    for (const auto& problem : problems) std::fprintf(stderr, "panelhost: %s\n", problem.c_str());
    return 1;
}

}  // namespace

int main()
{
    last_chance::install("panelhost");
    std::string out = ".", gauges_folder, scenario_file;
    int rate = 18, zoom = 1;
    std::optional<long long> frames;
    std::optional<double> seconds;
    bool record = false, stats = false;
    std::optional<std::string> preset_name;
    std::vector<std::pair<int, int>> clicks;
    std::vector<panelhost::VariableSetting> settings;
    std::vector<std::string> paths;
    const std::vector<std::string> args = arguments();
    // Modes of their own, each in its own files.
    if (!args.empty() && args.front() == "--describe") return panelhost::describe_mode({args.begin() + 1, args.end()});
    if (!args.empty() && args.front() == "--live") return panelhost::live_mode({args.begin() + 1, args.end()});
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= args.size()) usage(arg + " needs a value");
            return args[++i];
        };
        auto whole = [&](long long low, long long high) {
            const std::string text = next();
            long long value = 0;
            if (!panelhost::parse_whole(text, low, high, value))
                usage(arg + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not '" + text + "'");
            return value;
        };
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", usage_text);
            return 0;
        } else if (arg == "--out") {
            out = next();
            if (out.empty()) usage("--out needs a folder, not an empty name");
        } else if (arg == "--gauges") {
            gauges_folder = next();
            if (gauges_folder.empty()) usage("--gauges needs a folder, not an empty name");
        } else if (arg == "--scenario") {
            scenario_file = next();
        } else if (arg == "--preset") {
            const std::string name = next();
            std::vector<panelhost::VariableSetting> check;
            if (!panelhost::preset_variables(name, check)) usage("no preset called " + name);
            preset_name = name;
        } else if (arg == "--frames") {
            frames = whole(1, INT32_MAX);
        } else if (arg == "--rate") {
            rate = int(whole(1, 1000));
        } else if (arg == "--seconds") {
            const std::string text = next();
            double value = 0;
            if (!panelhost::parse_decimal(text, value) || value <= 0 || value > 86400)
                usage("--seconds needs a number of seconds above 0 and up to 86400, not '" + text + "'");
            seconds = value;
        } else if (arg == "--zoom") {
            zoom = int(whole(1, 16));
        } else if (arg == "--record") {
            record = true;
        } else if (arg == "--stats") {
            stats = true;
        } else if (arg == "--click") {
            const std::string point = next();
            const auto comma = point.find(',');
            long long x = 0, y = 0;
            if (comma == std::string::npos ||
                !panelhost::parse_whole(point.substr(0, comma), INT32_MIN, INT32_MAX, x) ||
                !panelhost::parse_whole(point.substr(comma + 1), INT32_MIN, INT32_MAX, y))
                usage("--click needs X,Y, two whole numbers from -2147483648 to 2147483647, not '" + point + "'");
            clicks.emplace_back(int(x), int(y));
        } else if (arg == "--set") {
            const std::string setting = next();
            const auto equals = setting.find('=');
            if (equals == std::string::npos) usage("--set needs VAR=VALUE, not '" + setting + "'");
            const std::string id_text = setting.substr(0, equals), value_text = setting.substr(equals + 1);
            std::int32_t id = 0;
            double value = 0;
            std::string why;
            if (!panelhost::parse_variable(id_text, id, why)) usage("--set " + setting + ": " + why);
            if (!panelhost::parse_decimal(value_text, value))
                usage("--set " + setting + ": the value must be a finite decimal number, not '" + value_text + "'");
            settings.emplace_back(id, value);
        } else if (arg.rfind("--", 0) == 0) {
            usage("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (frames && seconds) usage("--frames and --seconds both say how long to run: give one");
    const bool panel_mode = (paths.size() == 1 && panelhost::is_panel_file(paths[0])) ||
                            (paths.empty() && GetFileAttributesW(to_wide(program_folder() + "default.cfg").c_str()) !=
                                                  INVALID_FILE_ATTRIBUTES);
    if (paths.empty() && panel_mode) paths.push_back(program_folder() + "default.cfg");
    for (const auto& path : paths)
        if (panelhost::is_panel_file(path) && paths.size() > 1)
            usage("a panel file runs on its own, without other gauges");
    if (paths.empty()) {
        paths = panelhost::modules_in(program_folder());
        if (paths.empty()) {
            std::printf("panelhost: built; no gauge modules beside it in %s yet\n", program_folder().c_str());
            return 0;
        }
    }

    // Everything is read and checked before any gauge runs.
    std::vector<std::string> problems;
    std::vector<panelhost::ScenarioStep> steps;
    if (!scenario_file.empty())
        if (const auto text = panelhost::read_text_file(scenario_file, problems))
            panelhost::parse_scenario(scenario_file, *text, steps, problems);
    std::vector<panelhost::PanelPlacement> placements;
    std::vector<std::optional<panelhost::Image>> backgrounds;
    if (panel_mode) {
        panelhost::read_panel(paths[0], gauges_folder, placements, backgrounds, problems);
    } else {
        for (const auto& path : paths) placements.push_back({"", path, "", 0, 0, 0, 0, 0, nullptr});
    }
    if (!problems.empty()) return report(problems);

    const bool fly = panel_mode && !preset_name;
    std::vector<panelhost::VariableSetting> preset;
    if (!fly) panelhost::preset_variables(preset_name.value_or("cruise"), preset);
    panelhost::RunSettings run;
    run.rate = rate;
    run.fly = fly;
    run.steps = steps;
    for (const auto& [id, value] : settings) run.held[id] = value;
    double length = fly ? panelhost::Flight::length_seconds : 0;
    for (const auto& step : steps) length = std::max(length, step.time);
    run.frames = frames    ? *frames
                 : seconds ? std::max(1LL, (long long)(*seconds * rate + 0.5))
                           : std::max(2LL, (long long)(length * rate) + 1);
    if (!frames && !seconds && !panel_mode) run.frames = 2;
    run.progress = run.frames > 2 * rate;
    std::optional<panelhost::Recorder> recorder;
    if (record) recorder.emplace(rate, (rate + 8) / 9);  // at most about 9 frames a second in the preview
    run.recorder = &recorder;
    run.sheet_frames = record ? 8 : 0;
    run.compose_every_frame = stats;  // so that the times are those of a panel on the screen
    const std::string folder = out.back() == '/' || out.back() == '\\' ? out : out + "/";

    try {
        panelhost::PanelHost host;
        for (const auto& [id, value] : preset) host.set_variable(id, value);
        panelhost::Panel panel(host, placements, backgrounds, !panel_mode);
        panel.start();
        // Positions the scenario names must lie on the panel.
        for (const auto& step : steps) {
            using Action = panelhost::ScenarioStep::Action;
            const bool positioned =
                step.action == Action::press || step.action == Action::drag || step.action == Action::click;
            if (positioned && (step.x < 0 || step.y < 0 || step.x >= panel.width() || step.y >= panel.height()))
                problems.push_back(panelhost::line_error(
                    scenario_file,
                    step.line,
                    std::to_string(step.x) + "," + std::to_string(step.y) + " lies outside the panel (" +
                        std::to_string(panel.width()) + " x " + std::to_string(panel.height()) + ")"));
        }
        if (!problems.empty()) return report(problems);
        for (const auto& [x, y] : clicks) {
            if (panel_mode) {
                panel.press(x, y);
                panel.release();
            } else {
                for (const auto& placement : panel.placements()) placement.gauge->click(x, y);
            }
        }
        panelhost::RunResult result = panelhost::run_panel(host, panel, run);
        std::vector<Picture> pictures;
        if (!panel_mode) {
            const std::vector<std::string> names = picture_names(paths);
            for (std::size_t i = 0; i < paths.size(); ++i)
                pictures.push_back({folder + names[i] + ".png",
                                    names[i] == stem(paths[i]) ? "" : "the picture of " + paths[i],
                                    zoomed(panel.placements()[i].gauge->frame_image(), zoom),
                                    {}});
        }
        panel.kill();
        if (panel_mode || paths.size() > 1)
            pictures.push_back({folder + "panel.png",
                                panel_mode ? "the last frame" : "every gauge side by side",
                                zoomed(result.last, zoom),
                                {}});
        for (auto& [name, image] : result.snapshots)
            pictures.push_back({folder + name, "a snapshot", zoomed(image, zoom), {}});
        if (recorder) {
            pictures.push_back({folder + "panel-frames.png",
                                "eight moments of the run",
                                panelhost::frame_sheet(result.sheet, result.sheet_captions, 2, 2),
                                {}});
            Picture animation{folder + "panel-animation.png", "the whole run, animated", result.last, recorder->apng()};
            pictures.push_back(std::move(animation));
        }
        if (stats) std::printf("panelhost: %s\n", panelhost::frame_statistics(result.frame_seconds, rate).c_str());
        if (!make_folders(out)) return 1;
        if (!write_pictures(pictures)) return 1;
    } catch (const panelhost::PanelError& error) {
        return report(error.problems);
    } catch (const panelhost::HostError& error) {
        std::fprintf(stderr, "panelhost: %s\n", error.what());
        return 1;
    }
    return 0;
}
