// panelhost: loads gauge modules as the simulator does, runs them for a few
// frames and writes what each draws to a PNG.
//
//   panelhost [--out DIR] [--preset cruise|cold] [--set ID=VALUE]... [--click X,Y]... [--frames N]
//             [--zoom N] [GAUGE.gau...]
//   panelhost --describe GAUGE.gau          the gauge's reference page (describe_mode.h)
//   panelhost --live GAUGE.gau...           the gauges in a window, with the mouse (live_mode.h)
//
// Without gauges it runs every .gau beside the program. With more than one
// gauge it also writes panel.png, all of them side by side. The host variables
// start from the cruise preset (both engines running) unless another preset
// is named; --set then changes single variables. --click clicks each gauge at
// that point of its own, in the order given, once it has started; --zoom
// writes every picture N times as large, for a closer look. Numbers are
// written in base 10: ID, X and Y whole numbers, VALUE a decimal one, N a
// whole number from 1.
//
// Names may hold any character the file system does: the command line is
// read in UTF-16 and names are kept in UTF-8. A second module with the same
// file name as an earlier one (from another folder) gets its picture named
// <name>-2.png, and so on; no gauge's picture takes the name panel.png.
// Pictures are written only once every gauge has run, and all or none: when
// one cannot be written, those written before it are removed again.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "describe_mode.h"
#include "last_chance.h"
#include "live_mode.h"
#include "panel_host.h"
#include "presets.h"
#include "system_text.h"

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

std::vector<std::string> modules_beside_program()
{
    std::vector<std::string> found;
    const std::string folder = program_folder();
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(to_wide(folder + "*.gau").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do found.push_back(folder + to_utf8(entry.cFileName));
    while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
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

// A whole number in base 10 with an optional sign, from low to high.
bool parse_whole(const std::string& text, long long low, long long high, long long& out)
{
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 100'000'000'000'000) return false;  // beyond any range asked for
    }
    out = text[0] == '-' ? -magnitude : magnitude;
    return out >= low && out <= high;
}

// A decimal number as written by hand (a sign, digits with a point, an
// exponent), finite: no hexadecimal, no infinity or not-a-number.
bool parse_decimal(const std::string& text, double& out)
{
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < text.size() && text[i] == '.')
        for (++i; digit(i); ++i) digits = true;
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i != text.size()) return false;
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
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
};

// Writes every picture, or none: on a failure the ones written before are
// removed again. Returns false after saying why.
bool write_pictures(const std::vector<Picture>& pictures)
{
    std::vector<std::string> written;
    for (const auto& picture : pictures) {
        std::string why;
        if (!panelhost::write_png(picture.file, picture.image, why)) {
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
        if (!picture.note.empty()) std::printf(", %s", picture.note.c_str());
        std::printf("\n");
    }
    return true;
}

}  // namespace

int main()
{
    last_chance::install("panelhost");
    std::string out = ".";
    int frames = 2;
    int zoom = 1;
    std::vector<std::pair<int, int>> clicks;
    std::vector<panelhost::VariableSetting> preset;
    panelhost::preset_variables("cruise", preset);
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
        if (arg == "--out") {
            out = next();
            if (out.empty()) usage("--out needs a folder, not an empty name");
        } else if (arg == "--preset") {
            const std::string name = next();
            if (!panelhost::preset_variables(name, preset)) usage("no preset called " + name);
        } else if (arg == "--frames") {
            const std::string text = next();
            long long count = 0;
            if (!parse_whole(text, 1, INT32_MAX, count))
                usage("--frames needs a whole number from 1 to 2147483647, not '" + text + "'");
            frames = int(count);
        } else if (arg == "--zoom") {
            const std::string text = next();
            long long factor = 0;
            if (!parse_whole(text, 1, 16, factor))
                usage("--zoom needs a whole number from 1 to 16, not '" + text + "'");
            zoom = int(factor);
        } else if (arg == "--click") {
            const std::string point = next();
            const auto comma = point.find(',');
            long long x = 0, y = 0;
            if (comma == std::string::npos || !parse_whole(point.substr(0, comma), INT32_MIN, INT32_MAX, x) ||
                !parse_whole(point.substr(comma + 1), INT32_MIN, INT32_MAX, y))
                usage("--click needs X,Y, two whole numbers from -2147483648 to 2147483647, not '" + point + "'");
            clicks.emplace_back(int(x), int(y));
        } else if (arg == "--set") {
            const std::string setting = next();
            const auto equals = setting.find('=');
            if (equals == std::string::npos) usage("--set needs ID=VALUE, not '" + setting + "'");
            const std::string id_text = setting.substr(0, equals), value_text = setting.substr(equals + 1);
            long long id = 0;
            double value = 0;
            if (!parse_whole(id_text, INT32_MIN, INT32_MAX, id))
                usage("--set " + setting +
                      ": the variable id must be a whole number from -2147483648 to 2147483647, not '" + id_text + "'");
            if (!parse_decimal(value_text, value))
                usage("--set " + setting + ": the value must be a finite decimal number, not '" + value_text + "'");
            settings.emplace_back(std::int32_t(id), value);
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
    const std::string folder = out.back() == '/' || out.back() == '\\' ? out : out + "/";

    try {
        panelhost::PanelHost host;
        for (const auto& [id, value] : preset) host.set_variable(id, value);
        for (const auto& [id, value] : settings) host.set_variable(id, value);
        const std::vector<std::string> names = picture_names(paths);
        std::vector<Picture> pictures;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            panelhost::Gauge& gauge = host.load(paths[i]);
            gauge.start();
            for (const auto& [x, y] : clicks) gauge.click(x, y);
            for (int frame = 0; frame < frames; ++frame) gauge.frame();
            pictures.push_back({folder + names[i] + ".png",
                                names[i] == stem(paths[i]) ? "" : "the picture of " + paths[i],
                                zoomed(gauge.frame_image(), zoom)});
            gauge.kill();
        }
        if (pictures.size() > 1) {
            std::vector<std::pair<std::string, panelhost::Image>> side_by_side;
            for (const auto& picture : pictures) side_by_side.emplace_back(picture.file, picture.image);
            pictures.push_back({folder + "panel.png", "every gauge side by side", compose_panel(side_by_side)});
        }
        if (!CreateDirectoryW(to_wide(out).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD error = GetLastError();
            std::fprintf(
                stderr, "panelhost: cannot make the folder %s: %s\n", out.c_str(), system_message(error).c_str());
            return 1;
        }
        if (!write_pictures(pictures)) return 1;
    } catch (const panelhost::HostError& error) {
        std::fprintf(stderr, "panelhost: %s\n", error.what());
        return 1;
    }
    return 0;
}
