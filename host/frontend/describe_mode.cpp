/*
 * Makes the reference pages of gauge modules and the panel.cfg lines that place them. With no
 * output folder, the first module's page goes to standard output and nothing else is done.
 * Otherwise a page is made for each module, then a panel is started over the same modules just to
 * learn where it puts each gauge, and those places become two versions of the gauge lines. A
 * PanelError or HostError on the way ends in messages and exit status 1.
 */
#include "frontend/describe_mode.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <algorithm>
#include <cstdio>

#include "frontend/reports.h"
#include "program/describe.h"
#include "program/panel.h"
#include "simulator/host_error.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

struct Placed {
    std::string stem, gauge_name;
    int x, y;
};

// Every gauge where the host's panel sets modules side by side: in rows
// across a window, each at its own pixel size.
std::vector<Placed> panel_places(const std::vector<std::string>& paths)
{
    PanelHost host;
    std::vector<PanelPlacement> placements;
    for (const auto& path : paths) placements.push_back({.path = path});
    Panel panel(host, placements, {}, true);
    // The places are read between start and kill, and copied out, since the panel and its host end
    // with this function.
    panel.start();
    std::vector<Placed> places;
    for (const auto& placement : panel.placements())
        places.push_back({module_stem(placement.path), placement.gauge->header().name, placement.x, placement.y});
    panel.kill();
    return places;
}

// The second place, with stem alt and gauge name Altimeter at 200, 0, gives
// "gauge01=alt!Altimeter, 200, 0", or "gauge01=alt, 200, 0" without the name.
std::string panel_lines(const std::vector<Placed>& places, bool with_gauge_name)
{
    std::string text =
        "// Gauge lines for a [WindowNN] section of an aircraft's panel.cfg: copy them into the\n"
        "// section, numbered on from the gauges already there, and move x, y (the gauge's top-left\n"
        "// corner in the window's pixels) to fit the panel.\n";
    text += with_gauge_name ? "// Each line names the module and the gauge in it: gaugeNN=module!gauge_name, x, y\n"
                            : "// Each line names the module, which holds one gauge: gaugeNN=module, x, y\n";
    text += "[Window00]\n";
    for (std::size_t i = 0; i < places.size(); ++i) {
        char number[8];
        // At least two digits: index 7 gives 07, index 100 gives 100.
        std::snprintf(number, sizeof number, "%02zu", i);
        text += "gauge" + std::string(number) + "=" + places[i].stem +
                (with_gauge_name ? "!" + places[i].gauge_name : "") + ", " + std::to_string(places[i].x) + ", " +
                std::to_string(places[i].y) + "\n";
    }
    return text;
}

}  // namespace

int describe_mode(const CommandLine& line)
{
    const std::string& out = line.out;
    const std::vector<std::string>& paths = line.paths;
    try {
        if (out.empty()) {
            const std::string page = describe_gauge(paths.front());
            _setmode(_fileno(stdout), _O_BINARY);  // the page's own line ends, on every system
            std::fwrite(page.data(), 1, page.size(), stdout);
            return 0;
        }
        // Every text is made in memory before the folder, so that a module that throws while
        // described or placed leaves no partial set of files.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& path : paths) files.emplace_back(out + "/" + module_stem(path) + ".md", describe_gauge(path));
        const std::vector<Placed> places = panel_places(paths);
        files.emplace_back(out + "/panel.cfg", panel_lines(places, false));
        files.emplace_back(out + "/panel-named.cfg", panel_lines(places, true));
        if (!make_folders(out)) return 1;
        for (const auto& [file, text] : files) {
            // The first file that fails ends the run; those written before it stay.
            if (!write_text(file, text)) return 1;
            std::printf("panelhost: wrote %s\n", file.c_str());
        }
    } catch (const PanelError& error) {
        for (const auto& problem : error.problems) say_error(problem);
        return 1;
    } catch (const HostError& error) {
        say_error(error.what());
        return 1;
    }
    return 0;
}

}  // namespace panelhost
