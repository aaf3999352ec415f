// panelhost: loads gauge modules as the simulator does, runs them for a few
// frames and writes what each draws to a PNG.
//
//   panelhost [--out DIR] [--preset cruise|cold] [--set ID=VALUE]... [--click X,Y]... [--frames N]
//             [--zoom N] [GAUGE.gau...]
//
// Without gauges it runs every .gau beside the program. With more than one
// gauge it also writes panel.png, all of them side by side. The host variables
// start from the cruise preset (both engines running) unless another preset
// is named; --set then changes single variables. --click clicks each gauge at
// that point of its own, in the order given, once it has started; --zoom
// writes every picture N times as large, for a closer look.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "panel_host.h"
#include "presets.h"

namespace {

std::string program_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::vector<std::string> modules_beside_program()
{
    std::vector<std::string> found;
    const std::string folder = program_folder();
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "*.gau").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do found.push_back(folder + entry.cFileName);
    while (FindNextFileA(search, &entry));
    FindClose(search);
    return found;
}

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "panelhost: %s\nusage: panelhost [--out DIR] [--preset cruise|cold] [--set ID=VALUE]... "
                 "[--click X,Y]... [--frames N] [--zoom N] [GAUGE.gau...]\n",
                 problem.c_str());
    std::exit(2);
}

// Every gauge side by side on a panel, rows wrapping at a panel's width;
// what the gauges leave pure black shows the panel through.
panelhost::Image compose_panel(const std::vector<std::pair<std::string, panelhost::Image>>& pictures)
{
    constexpr int gap = 16, max_width = 1400;
    constexpr std::uint32_t panel_colour = 0xFF3C4248;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, row_height = 0, width = 0;
    for (const auto& [file, image] : pictures) {
        if (x > gap && x + image.width + gap > max_width) {
            x = gap;
            y += row_height + gap;
            row_height = 0;
        }
        places.push_back({x, y});
        x += image.width + gap;
        row_height = std::max(row_height, image.height);
        width = std::max(width, x);
    }
    panelhost::Image panel(width, y + row_height + gap, panel_colour);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        panelhost::blit(panel, pictures[i].second, places[i].x, places[i].y);
    return panel;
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

}  // namespace

int main(int argc, char** argv)
{
    std::string out = ".";
    int frames = 2;
    int zoom = 1;
    std::vector<std::pair<int, int>> clicks;
    std::vector<panelhost::VariableSetting> preset;
    panelhost::preset_variables("cruise", preset);
    std::vector<panelhost::VariableSetting> settings;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--out") {
            out = next();
        } else if (arg == "--preset") {
            const std::string name = next();
            if (!panelhost::preset_variables(name, preset)) usage("no preset called " + name);
        } else if (arg == "--frames") {
            frames = std::atoi(next().c_str());
            if (frames < 1) usage("--frames needs a number from 1 up");
        } else if (arg == "--zoom") {
            zoom = std::atoi(next().c_str());
            if (zoom < 1 || zoom > 16) usage("--zoom needs a number from 1 to 16");
        } else if (arg == "--click") {
            const std::string point = next();
            int x = 0, y = 0;
            char end = 0;
            if (std::sscanf(point.c_str(), "%d,%d%c", &x, &y, &end) != 2) usage("--click needs X,Y, not " + point);
            clicks.emplace_back(x, y);
        } else if (arg == "--set") {
            const std::string setting = next();
            const auto equals = setting.find('=');
            char* end = nullptr;
            if (equals == std::string::npos) usage("--set needs ID=VALUE, not " + setting);
            const long id = std::strtol(setting.c_str(), &end, 0);
            const double value = std::strtod(setting.c_str() + equals + 1, nullptr);
            if (end != setting.c_str() + equals) usage("--set needs a number before '=', not " + setting);
            settings.emplace_back(int(id), value);
        } else if (arg.rfind("--", 0) == 0) {
            usage("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        paths = modules_beside_program();
        if (paths.empty()) {
            std::printf("panelhost: built; no gauge modules beside it in %s yet\n", program_folder().c_str());
            return 0;
        }
    }

    try {
        panelhost::PanelHost host;
        for (const auto& [id, value] : preset) host.set_variable(id, value);
        for (const auto& [id, value] : settings) host.set_variable(id, value);
        std::vector<std::pair<std::string, panelhost::Image>> pictures;
        for (const auto& path : paths) {
            panelhost::Gauge& gauge = host.load(path);
            gauge.start();
            for (const auto& [x, y] : clicks) gauge.click(x, y);
            for (int frame = 0; frame < frames; ++frame) gauge.frame();
            pictures.emplace_back(out + "/" + stem(path) + ".png", zoomed(gauge.frame_image(), zoom));
            gauge.kill();
        }
        // Written only once every gauge has run.
        CreateDirectoryA(out.c_str(), nullptr);
        for (const auto& [file, image] : pictures) {
            if (!panelhost::write_png(file, image)) {
                std::fprintf(stderr, "panelhost: cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf("panelhost: wrote %s (%d x %d)\n", file.c_str(), image.width, image.height);
        }
        if (pictures.size() > 1) {
            const std::string file = out + "/panel.png";
            const panelhost::Image panel = compose_panel(pictures);
            if (!panelhost::write_png(file, panel)) {
                std::fprintf(stderr, "panelhost: cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf(
                "panelhost: wrote %s, every gauge side by side (%d x %d)\n", file.c_str(), panel.width, panel.height);
        }
    } catch (const panelhost::HostError& error) {
        std::fprintf(stderr, "panelhost: %s\n", error.what());
        return 1;
    }
    return 0;
}
