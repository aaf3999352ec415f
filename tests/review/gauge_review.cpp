// gauge_review: draws the real gauge modules at chosen readings for review,
// one picture per reading, with the host variables and raw values taken from
// the tests' own tables of each gauge.
//
//   gauge_review dials OUT    each needle dial at its table points, between
//                             them and past both ends: OUT/<Deliverable>/<reading>.png
//   gauge_review levers OUT   the lever quadrant at rest, at full travel and
//                             mid-drag: OUT/<picture>.png
//   gauge_review monitor OUT  the engine data monitor on each page in each
//                             unit, from the cruise preset, three times as
//                             large: OUT/<page>-<unit>.png
//
// Each picture is drawn as the panel host program draws a gauge: a host of
// its own with every variable 0 but those named, the gauge started, clicked
// where the picture asks and run for two frames. It prints one line per
// picture, "<Deliverable> <file>", in the order drawn.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "enginereadout_expected.h"
#include "last_chance/last_chance.h"
#include "leverbank_expected.h"
#include "lubedual_expected.h"
#include "program/presets.h"
#include "simulator/panel_host.h"

namespace {

using Settings = std::vector<std::pair<std::int32_t, double>>;
using Clicks = std::vector<layout::Point>;

std::string program_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Each pixel as a block of zoom x zoom.
panelhost::Image zoomed(const panelhost::Image& image, int zoom)
{
    panelhost::Image large(image.width * zoom, image.height * zoom);
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) large.at(x, y) = image.at(x / zoom, y / zoom);
    return large;
}

// Draws one picture, the gauge clicked at each point in turn once started;
// false when the gauge cannot run or the file cannot be written (the
// message is printed).
bool draw(const std::string& module, const Settings& settings, const std::string& folder, const std::string& name,
          const Clicks& clicks = {}, int zoom = 1)
{
    try {
        panelhost::PanelHost host;
        for (const auto& [id, value] : settings) host.set_variable(id, value);
        panelhost::Gauge& gauge = host.load(program_folder() + module + ".gau");
        gauge.start();
        for (const layout::Point& point : clicks) gauge.click(point.x, point.y);
        gauge.frame();
        gauge.frame();
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string file = folder + "/" + name + ".png";
        std::string why;
        if (!panelhost::write_png(file, zoomed(gauge.frame_image(), zoom), why)) {
            std::fprintf(stderr, "gauge_review: cannot write %s: %s\n", file.c_str(), why.c_str());
            return false;
        }
        gauge.kill();
        std::printf("%s %s\n", module.c_str(), file.c_str());
        return true;
    } catch (const panelhost::HostError& error) {
        std::fprintf(stderr, "gauge_review: %s\n", error.what());
        return false;
    }
}

struct Reading {
    const char* name;
    double value;  // in the dial's own unit
};

bool draw_oil(const std::string& out, const expected::lubedual::Engine& engine)
{
    using namespace expected::lubedual;
    struct OilPicture {
        const char* name;
        double raw_temperature, raw_pressure;
    };
    const OilPicture pictures[] = {
        {"t50-cold_p0", 0, 0},  // cold reads 50 (never below); pressure below 5 reads 0
        {"t80_p100", raw_celsius(80), raw_psi(100)},
        {"t90_p80", raw_celsius(90), raw_psi(80)},
        {"t100_p60", raw_celsius(100), raw_psi(60)},
        {"t120_p40", raw_celsius_120, raw_psi(40)},     // exactly 120, the top of the scale
        {"t250-hot_p5", raw_celsius(125), raw_psi(5)},  // past 120 reads 250: held at the last point
        {"t60_p50", raw_celsius(60), raw_psi(50)},
        {"t85_p100-over", raw_celsius(85), raw_psi(150)},  // pressure past 100 held at 100
    };
    for (const OilPicture& picture : pictures)
        if (!draw(engine.module,
                  {{engine.oil_temperature_var, picture.raw_temperature},
                   {engine.oil_pressure_var, picture.raw_pressure}},
                  out + "/" + engine.module,
                  picture.name))
            return false;
    return true;
}

template <typename Raw>
bool draw_single(const std::string& out, const char* module, std::int32_t variable, Raw raw,
                 std::initializer_list<Reading> readings)
{
    for (const Reading& reading : readings)
        if (!draw(module, {{variable, raw(reading.value)}}, out + "/" + module, reading.name)) return false;
    return true;
}

bool draw_dials(const std::string& out)
{
    CreateDirectoryA(out.c_str(), nullptr);
    for (const auto& engine : expected::lubedual::engines)
        if (!draw_oil(out, engine)) return false;

    namespace burn = expected::burndial;
    namespace dial = expected::boosttach;
    const auto as_shown = [](double gallons_per_hour) { return gallons_per_hour; };
    return draw_single(out,
                       burn::module,
                       burn::fuel_flow_2,
                       as_shown,
                       {{"0", 0},
                        {"0.5-reads-0", 0.5},
                        {"1.5", 1.5},
                        {"3", 3},
                        {"5", 5},
                        {"7.5", 7.5},
                        {"10", 10},
                        {"12.5", 12.5},
                        {"15", 15},
                        {"20", 20},
                        {"24.5", 24.5},
                        {"25", 25},
                        {"30", 30},
                        {"31", 31},
                        {"40-over", 40}}) &&
           draw_single(out,
                       dial::boost_dial.module,
                       dial::boost_dial.variable,
                       dial::raw_inches,
                       {{"under-3", -3},
                        {"0", 0},
                        {"5", 5},
                        {"10", 10},
                        {"12.5", 12.5},
                        {"15", 15},
                        {"20", 20},
                        {"25", 25},
                        {"27.5", 27.5},
                        {"30", 30},
                        {"33", 33},
                        {"35", 35},
                        {"40-over", 40}}) &&
           draw_single(out,
                       dial::tach_dial.module,
                       dial::tach_dial.variable,
                       dial::raw_rpm,
                       {{"under-200", -200},
                        {"0", 0},
                        {"500", 500},
                        {"1000", 1000},
                        {"1500", 1500},
                        {"1750", 1750},
                        {"2000", 2000},
                        {"2500", 2500},
                        {"2575", 2575},
                        {"3000", 3000},
                        {"3500-over", 3500}});
}

// rest: every lever at 0, the knobs at the bottom of their slots, cut off by
// the gauge's lower edge. full: every lever at full travel, the knobs at the
// top. mid-drag: the values a drag sends part way up each column, engine 1
// at y 17 and engine 2 at y 34 for propellers and throttles, the mixtures at
// y 51 and y 1.
bool draw_levers(const std::string& out)
{
    using namespace expected::leverbank;
    auto all_levers_at = [](double value) {
        Settings settings;
        for (const Lever& lever : levers) settings.emplace_back(lever.variable, value);
        return settings;
    };
    enum { propeller_1, propeller_2, throttle_1, throttle_2, mixture_1, mixture_2 };
    const Settings mid_drag = {
        {levers[propeller_1].variable, lever_value_at(17)},
        {levers[propeller_2].variable, lever_value_at(34)},
        {levers[throttle_1].variable, lever_value_at(17)},
        {levers[throttle_2].variable, lever_value_at(34)},
        {levers[mixture_1].variable, lever_value_at(51)},
        {levers[mixture_2].variable, lever_value_at(1)},
    };
    return draw("LeverBank", all_levers_at(0), out, "rest") &&
           draw("LeverBank", all_levers_at(full_travel), out, "full") && draw("LeverBank", mid_drag, out, "mid-drag");
}

// Each page selected by a click on its label, Fahrenheit by a click on SEL
// after it, as the pilot would.
bool draw_monitor(const std::string& out)
{
    using namespace expected::enginereadout;
    Settings cruise;
    panelhost::preset_variables("cruise", cruise);
    for (Page page : all_pages) {
        const layout::Point label = middle_of(page_areas[page]), sel = middle_of(sel_area);
        const std::string name = page_file_names[page];
        if (!draw(module, cruise, out, name + "-c", {label}, 3) ||
            !draw(module, cruise, out, name + "-f", {label, sel}, 3))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    last_chance::install("gauge_review");
    const std::string what = argc == 3 ? argv[1] : "";
    if (what == "dials") return draw_dials(argv[2]) ? 0 : 1;
    if (what == "levers") return draw_levers(argv[2]) ? 0 : 1;
    if (what == "monitor") return draw_monitor(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: gauge_review dials|levers|monitor OUT\n");
    return 2;
}
