// Measures the panel host and the gauge modules beside it in one run, each
// figure a ratio to a reference measured side by side with it (the machine
// may be shared, so absolute times say little), as the minimum and median
// over repeats:
// - the panel as the screen shows it: a composed frame of the default
//   flight, and a frame where nothing changed, against a plain copy of the
//   panel's pixels, for the default panel and for its gauges side by side at
//   their own size, twice it and half it; the page faults a frame after the
//   first second; the memory of each placement against its scaled bitmaps
//   (the live window's processor time is measured by live_bench.sh);
// - a whole-panel frame of every module beside it, with every value
//   changing every frame, against a plain copy of the same frames;
// - update-only frames of every module, for bench/host_share.sh to profile;
// - every value, icon, text and mouse callback, at each x87 precision,
//   against an empty routine called through the same pointer, and the oil
//   temperature callback from copies of its code at several alignments;
// - loading, installing and initializing every module (milliseconds);
// - the cost a gauge of panels of 1 to 64 gauges, against a panel of one;
// - the process's memory over a long run.
//
// Usage: panel_bench [--frames N] [PART...]
//   N: the long run's frames (1000000); PART: screen, panel, updates,
//   callbacks, placement, start-up, scaling, memory (all of them when none
//   is named).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "identifiers.h"
#include "program/flight.h"
#include "program/panel.h"
#include "program/panel_run.h"
#include "simulator/panel_host.h"

namespace {

using namespace panelhost;
using gaugekit::ModuleVar;
using gaugekit::MousePosition;

// ---- Timing ----

double seconds()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / frequency;
}

struct Spread {
    double min, median;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

constexpr int repeats = 15;

// ---- The modules ----

std::string program_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Every module built beside the program.
std::vector<std::string> module_paths()
{
    std::vector<std::string> paths;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((program_folder() + "*.gau").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return paths;
    do paths.push_back(program_folder() + found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string stem(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The host variables the modules read, each swept over a range of its own.
struct Sweep {
    std::int32_t id;
    double low, high;
};

std::vector<Sweep> sweeps()
{
    namespace hv = gaugekit::host_var;
    std::vector<Sweep> all = {
        {hv::pitot_heat, 0, 1},
        {hv::turbine_inlet_temperature_1, 0, 20000},
        {hv::turbine_inlet_temperature_2, 0, 20000},
        {hv::tank_capacity_a, 50, 50},
        {hv::tank_capacity_b, 50, 50},
        {hv::tank_capacity_c, 25, 25},
        {hv::tank_capacity_d, 25, 25},
        {hv::fuel_quantity_a, 0, 50},
        {hv::fuel_quantity_b, 0, 50},
        {hv::outside_air_temperature, -40.0 / 256, 40.0 / 256},
        {hv::battery_charge_current, -20000, 20000},
        {hv::tachometer_speed_2, 0, 20000},
    };
    for (int engine = 0; engine < 2; ++engine) {
        const std::int32_t offset = engine * (hv::throttle_lever_2 - hv::throttle_lever_1);
        const Sweep each[] = {
            {hv::throttle_lever_1, 0, 16383},
            {hv::propeller_lever_1, 0, 16383},
            {hv::mixture_lever_1, 0, 16383},
            {hv::engine_speed_raw_1, 0, 65535},
            {hv::engine_speed_scale_1, 2667, 2667},
            {hv::fuel_flow_1, 0, 30},
            {hv::oil_temperature_1, 0, 20000},
            {hv::oil_pressure_1, 0, 35000},
            {hv::manifold_pressure_1, 0, 40960},
        };
        for (Sweep sweep : each) all.push_back({sweep.id + offset, sweep.low, sweep.high});
    }
    return all;
}

// The areas of a gauge that take clicks (not drags), in list order.
std::vector<const MouseArea*> click_areas(const Gauge& gauge)
{
    std::vector<const MouseArea*> areas;
    for (const MouseArea& area : gauge.mouse_areas())
        if (area.is_child && area.rect->mouse_flags != 0 && !(area.rect->mouse_flags & gaugekit::mouse_bits::drag))
            areas.push_back(&area);
    return areas;
}

// Moves every value for frame, and clicks the next clickable area of each
// gauge that has some (pages, units, switches), so that every needle, knob,
// icon and text changes.
class Changes {
public:
    explicit Changes(PanelHost& host) : host_(host), sweeps_(sweeps()) {}

    void apply(int frame)
    {
        for (const Sweep& sweep : sweeps_) {
            const double phase = 0.5 + 0.5 * std::sin(frame * 0.37 + sweep.id);
            host_.set_variable(sweep.id, sweep.low + (sweep.high - sweep.low) * phase);
        }
        for (const auto& gauge : host_.gauges()) {
            const std::vector<const MouseArea*> clickable = click_areas(*gauge);
            if (clickable.empty() || !gauge->mouse_registered()) continue;
            const MouseArea& area = *clickable[std::size_t(frame) % clickable.size()];
            gauge->click(area.x + area.width / 2, area.y + area.height / 2);
        }
    }

private:
    PanelHost& host_;
    std::vector<Sweep> sweeps_;
};

// ---- The panel as the screen shows it ----

// The text of a file of the system Wine runs on, as its server reads it
// (Wine's server opens files for its programs: "/proc/self" would be the
// server's own).
std::string system_file(const std::string& path)
{
    std::string text;
    std::FILE* file = std::fopen(("Z:" + path).c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// This program's process id on the system Wine runs on: the process whose
// first argument is this program and whose Wine prefix is this one's.
// 0 when it cannot be told.
long system_process_id()
{
    char own[MAX_PATH] = {}, prefix[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) return 0;
    std::string name = own;
    name = name.substr(name.find_last_of("\\/") + 1);
    const std::string prefix_entry = std::string("WINEPREFIX=") + prefix + '\0';
    long found = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        const long pid = std::atol(entry.cFileName);
        if (pid <= 0) continue;
        const std::string base = "/proc/" + std::string(entry.cFileName);
        const std::string command = system_file(base + "/cmdline");
        const std::string first = command.substr(0, command.find('\0'));
        if (first.size() < name.size() || first.compare(first.size() - name.size(), name.size(), name) != 0) continue;
        if (('\0' + system_file(base + "/environ")).find('\0' + prefix_entry) == std::string::npos) continue;
        if (found) return 0;  // two of us: neither can be told
        found = pid;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return found;
}

// The process's minor page faults so far, as the system counts them
// (Wine's own count stays 0); -1 when they cannot be read.
long long page_faults()
{
    static const long pid = system_process_id();
    if (!pid) return -1;
    const std::string text = system_file("/proc/" + std::to_string(pid) + "/stat");
    // After "pid (name) ": state ppid pgrp session tty tpgid flags minflt.
    const std::size_t name_end = text.rfind(')');
    long long minflt = -1;
    if (name_end == std::string::npos ||
        std::sscanf(text.c_str() + name_end + 2, "%*c %*d %*d %*d %*d %*d %*u %lld", &minflt) != 1)
        return -1;
    return minflt;
}

// A panel to measure: its placements, windows and layout.
struct PanelSetup {
    std::string label;
    std::vector<PanelPlacement> placements;
    std::vector<std::optional<Image>> backgrounds;
    bool side_by_side = false;
};

// The default panel as its file places the gauges, and the same gauges side
// by side at scale times their own size.
std::vector<PanelSetup> panel_setups()
{
    std::vector<PanelSetup> setups(1);
    setups[0].label = "default panel";
    std::vector<std::string> problems, warnings;
    read_panel(program_folder() + "default.cfg",
               program_folder(),
               setups[0].placements,
               setups[0].backgrounds,
               problems,
               warnings);
    if (!problems.empty()) throw HostError(problems.front());
    // The gauges' own sizes, known once they have started.
    std::vector<PanelPlacement> own;
    {
        PanelHost host;
        Panel panel(host, setups[0].placements, setups[0].backgrounds, false);
        panel.start();
        own = panel.placements();
        panel.kill();
    }
    for (double scale : {1.0, 2.0, 0.5}) {
        PanelSetup setup;
        char label[64];
        std::snprintf(label, sizeof label, "side by side at %gx", scale);
        setup.label = label;
        setup.side_by_side = true;
        for (const PanelPlacement& placement : own) {
            PanelPlacement scaled = setups[0].placements[&placement - own.data()];
            scaled.width = std::max(1, int(std::lround(placement.own_width * scale)));
            scaled.height = std::max(1, int(std::lround(placement.own_height * scale)));
            setup.placements.push_back(scaled);
        }
        setups.push_back(std::move(setup));
    }
    return setups;
}

volatile std::uint32_t copy_sink;

// Frames against copies of the panel's pixels, summed over groups of frames.
struct FrameTimes {
    std::vector<double> ratios, frame_ms;
    double compose = 0, copy = 0;     // the whole run's, in seconds
    double updates = 0, picture = 0;  // every frame's gauge updates and drawing into the panel
    double changed_pixels = 0;        // drawn again, summed over the frames
    long long frames = 0, frames_with_changes = 0;
    long long faults = 0;
};

void screen(const PanelSetup& setup)
{
    PanelHost host;
    host.keep_log(false);  // as a panel on the screen runs
    Panel panel(host, setup.placements, setup.backgrounds, setup.side_by_side);
    panel.start();
    const double dt = 1.0 / default_rate;
    const std::size_t pixels = std::size_t(panel.width()) * panel.height();
    std::vector<std::uint32_t> copy(pixels);
    const int group = 75;  // frames a repeat

    // frames of the panel, each after step (which moves the variables or
    // not); the first second's frames are not counted.
    auto measure = [&](long long frames, const std::function<void(long long)>& step) {
        FrameTimes times;
        double compose = 0, copying = 0;
        long long faults_from = -1;
        for (long long f = 0; f < frames; ++f) {
            step(f);
            const double start = seconds();
            panel.frame();
            const double updated = seconds();
            const Image& picture = panel.picture();
            const double composed = seconds();
            std::memcpy(copy.data(), picture.pixels.data(), pixels * 4);
            const double copied = seconds();
            if (f < default_rate) {
                faults_from = page_faults();
                continue;
            }
            copy_sink = copy[std::size_t(f) % pixels];
            compose += composed - start, copying += copied - composed;
            times.picture += composed - updated, times.updates += updated - start;
            double changed = 0;
            for (const Rect& rect : panel.changed()) changed += double(rect.width()) * rect.height();
            times.changed_pixels += changed;
            times.frames_with_changes += changed > 0;
            ++times.frames;
            if (times.frames % group == 0) {
                times.ratios.push_back(compose / copying);
                times.frame_ms.push_back(compose / group * 1e3);
                times.compose += compose, times.copy += copying;
                compose = copying = 0;
            }
        }
        times.faults = faults_from < 0 ? -1 : page_faults() - faults_from;
        return times;
    };
    auto print = [&](const char* what, const FrameTimes& times) {
        const Spread ratio = spread(times.ratios), ms = spread(times.frame_ms);
        char faults[32] = "unknown";
        if (times.faults >= 0)
            std::snprintf(faults, sizeof faults, "%.2f", double(times.faults) / double(times.frames));
        std::printf(
            "  %-34s min %7.2f   median %7.2f   (frame %.3f ms, copy %.1f us median; %.1f %% of the pixels "
            "drawn again a frame, %lld of %lld frames; drawing %.0f %% of the frame; %s page faults a frame)\n",
            what,
            ratio.min,
            ratio.median,
            ms.median,
            times.copy / double(times.frames) * 1e6,
            100.0 * times.changed_pixels / double(times.frames) / double(pixels),
            times.frames_with_changes,
            times.frames,
            100.0 * times.picture / (times.picture + times.updates),
            faults);
    };

    std::printf("Screen: %s, %d x %d pixels, %zu placements: update + draw into the panel / plain copy of its pixels\n",
                setup.label.c_str(),
                panel.width(),
                panel.height(),
                panel.placements().size());
    // The default flight, start to end: every needle moving.
    Flight flight;
    for (const auto& [id, value] : flight.initial_variables()) host.set_variable(id, value);
    const long long flight_frames = std::llround(Flight::length_seconds / dt);
    print("the default flight",
          measure(flight_frames, [&](long long f) { fly_frame(host, flight, double(f) * dt, dt, f == 0, {}); }));
    // The variables held where the flight ended: nothing changes.
    print("nothing changing", measure(default_rate + 15 * group, [](long long) {}));

    double lowest = 1e300, highest = 0;
    std::size_t bytes = 0, bitmap_bytes = 0;
    for (std::size_t i = 0; i < panel.placements().size(); ++i) {
        std::size_t bitmaps = 0;
        const std::size_t memory = panel.placement_memory(i, bitmaps);
        bytes += memory, bitmap_bytes += bitmaps;
        const double ratio = double(memory) / double(std::max<std::size_t>(1, bitmaps));
        lowest = std::min(lowest, ratio), highest = std::max(highest, ratio);
    }
    std::printf("  memory a placement / its scaled bitmaps: %.2f to %.2f (all %.0f KiB over %.0f KiB)\n\n",
                lowest,
                highest,
                bytes / 1024.0,
                bitmap_bytes / 1024.0);
    panel.kill();
}

// ---- Whole panel ----

// The time of frames of the panel's gauges against copying the frames they
// drew, both summed over the same frames.
double frames_against_copies(PanelHost& host, Changes& changes, int frames, int& frame_number,
                             double* frame_seconds = nullptr)
{
    std::vector<Image> copies;
    for (const auto& gauge : host.gauges()) copies.emplace_back(gauge->frame_image());
    double drawing = 0.0, copying = 0.0;
    for (int i = 0; i < frames; ++i) {
        changes.apply(frame_number++);
        const double start = seconds();
        for (const auto& gauge : host.gauges()) gauge->frame();
        const double drawn = seconds();
        for (std::size_t g = 0; g < host.gauges().size(); ++g) {
            const Image& frame = host.gauges()[g]->frame_image();
            std::memcpy(copies[g].pixels.data(),
                        frame.pixels.data(),
                        std::min(frame.pixels.size(), copies[g].pixels.size()) * 4);
        }
        const double copied = seconds();
        drawing += drawn - start, copying += copied - drawn;
    }
    if (frame_seconds) *frame_seconds = drawing / frames;
    return drawing / copying;
}

void start_all(PanelHost& host, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) host.load(path);
    for (const auto& gauge : host.gauges()) gauge->start();
}

void whole_panel(const std::vector<std::string>& paths)
{
    PanelHost host;
    start_all(host, paths);
    Changes changes(host);
    int frame = 0;
    std::size_t pixels = 0;
    frames_against_copies(host, changes, 5, frame);  // warm up
    for (const auto& gauge : host.gauges()) pixels += gauge->frame_image().pixels.size();
    std::vector<double> ratios, times;
    for (int r = 0; r < repeats; ++r) {
        double frame_seconds;
        ratios.push_back(frames_against_copies(host, changes, 20, frame, &frame_seconds));
        times.push_back(frame_seconds * 1e3);
    }
    const Spread ratio = spread(ratios), time = spread(times);
    std::printf("Whole panel: %zu gauges, %zu pixels, everything changing every frame\n", host.gauges().size(), pixels);
    std::printf("  update + draw / plain copy of the frame   min %8.2f   median %8.2f   (frame %.3f ms median)\n\n",
                ratio.min,
                ratio.median,
                time.median);
}

// ---- Update-only frames ----

// The gauges' update routines frame after frame, every value they read
// changing, nothing drawn: the modules' code and the host's element update
// and services around it. It runs for a while so that a sampling profiler
// can tell the one from the other (bench/host_share.sh); the values of 64
// frames are made beforehand, so that the loop computes nothing of its own.
void update_only(const std::vector<std::string>& paths, double run_seconds)
{
    PanelHost host;
    start_all(host, paths);
    host.keep_log(false);
    // Where each module's image lies as the system loaded it (a module
    // whose own base is taken lies elsewhere), for the profile's count.
    for (const auto& gauge : host.gauges())
        std::printf("  image of %s at 0x%08lx, 0x%08lx bytes\n",
                    gauge->module_name().c_str(),
                    static_cast<unsigned long>(gauge->image().base),
                    static_cast<unsigned long>(gauge->image().size));
    const std::vector<Sweep> all = sweeps();
    constexpr int cycle = 64;
    std::vector<double> values;
    for (int f = 0; f < cycle; ++f)
        for (const Sweep& sweep : all)
            values.push_back(sweep.low + (sweep.high - sweep.low) * (0.5 + 0.5 * std::sin(f * 0.37 + sweep.id)));
    long frames = 0;
    const double start = seconds();
    double now = start;
    for (; now - start < run_seconds; now = seconds())
        for (int batch = 0; batch < 100; ++batch, ++frames) {
            const double* frame_values = &values[std::size_t(frames % cycle) * all.size()];
            for (std::size_t i = 0; i < all.size(); ++i) host.set_variable(all[i].id, frame_values[i]);
            for (const auto& gauge : host.gauges()) gauge->update();
        }
    std::printf("Update-only frames of %zu gauges: %ld in %.1f s, %.2f us a frame\n\n",
                host.gauges().size(),
                frames,
                now - start,
                (now - start) / double(frames) * 1e6);
}

// ---- Callbacks ----

double __stdcall empty_value(ModuleVar*) { return 0.0; }
double __stdcall empty_text(double) { return 0.0; }
std::int32_t __stdcall empty_mouse(MousePosition*, std::uint32_t) { return 0; }
gaugekit::ServiceResult __stdcall no_service(std::uint32_t, std::uint32_t) { return 0; }

constexpr int calls_a_batch = 20000;
// A batch of calls is short, so a callback takes more of them.
constexpr int callback_repeats = 4 * repeats + 1;

// Each routine is called through a pointer the compiler cannot see through,
// the same way for the module's callback and for the empty one.
template <typename Routine, typename... Args>
__attribute__((noinline)) double time_calls(Routine volatile& routine, Args... args)
{
    const double start = seconds();
    for (int i = 0; i < calls_a_batch; ++i) routine(args...);
    return seconds() - start;
}

struct CallbackCase {
    std::string label;
    std::function<double(bool empty)> batch;  // seconds for a batch
};

void callbacks(const std::vector<std::string>& paths)
{
    PanelHost host;
    start_all(host, paths);
    Changes changes(host);
    changes.apply(3);
    for (const auto& gauge : host.gauges()) gauge->frame();

    std::vector<CallbackCase> cases;
    for (const auto& gauge : host.gauges()) {
        const std::string name = stem(gauge->module_name());
        for (const auto& element : gauge->elements()) {
            using namespace gaugekit;
            ElementHeader* record = element->record;
            auto value_case = [&](const char* kind, ModuleVar* var, ValueCallback callback) {
                if (!callback) return;
                cases.push_back({name + " " + kind + " " + element->path, [=](bool empty) {
                                     ValueCallback volatile routine = empty ? empty_value : callback;
                                     return time_calls(routine, var);
                                 }});
            };
            if (record->type == element_needle) {
                auto* needle = reinterpret_cast<NeedleElement*>(record);
                value_case("needle", &needle->source, needle->callback);
            } else if (record->type == element_icon) {
                auto* icon = reinterpret_cast<IconElement*>(record);
                value_case("icon", &icon->source, icon->callback);
            } else if (record->type == element_slider) {
                auto* slider = reinterpret_cast<SliderElement*>(record);
                value_case("slider x", &slider->x_source, slider->x_callback);
                value_case("slider y", &slider->y_source, slider->y_callback);
            } else if (record->type == element_string) {
                auto* string = reinterpret_cast<StringElement*>(record);
                if (!string->callback) continue;
                TextCallback callback = string->callback;
                const double value = element->shown;
                // What a text shows may hang on the gauge's own state (the
                // monitor's page and unit): the text again after a click on
                // each of the gauge's click areas, made before each batch.
                Gauge* const on = gauge.get();
                std::vector<const MouseArea*> areas = click_areas(*gauge);
                if (areas.empty()) areas.push_back(nullptr);  // the text as it stands
                for (const MouseArea* area : areas) {
                    const std::string after = area ? " after area " + std::to_string(area->index) : "";
                    cases.push_back({name + " text " + element->path + after, [=](bool empty) {
                                         if (area && !empty)
                                             on->click(area->x + area->width / 2, area->y + area->height / 2);
                                         TextCallback volatile routine = empty ? empty_text : callback;
                                         return time_calls(routine, value);
                                     }});
                }
            }
        }
        // Drags: the mouse callbacks of the areas that follow the pointer.
        int drag = 0;
        for (const MouseArea& area : gauge->mouse_areas()) {
            if (!area.rect->callback || !(area.rect->mouse_flags & gaugekit::mouse_bits::drag)) continue;
            const gaugekit::MouseCallback callback = area.rect->callback;
            auto position = std::make_shared<MousePosition>(MousePosition{area.width / 2, area.height / 2});
            cases.push_back({name + " drag " + std::to_string(++drag), [=](bool empty) {
                                 gaugekit::MouseCallback volatile routine = empty ? empty_mouse : callback;
                                 return time_calls(routine, position.get(), gaugekit::mouse_bits::drag);
                             }});
        }
    }

    // The drags send key events: the service does nothing here, so that the
    // figure is the callback's own.
    auto& table = host.services_table();
    const auto send_key_event = table.send_key_event;
    table.send_key_event = no_service;
    std::printf("Callbacks against an empty routine through the same pointer, %d calls a batch, %d batches\n",
                calls_a_batch,
                callback_repeats);
    std::printf("  %-44s %-20s %-20s %-20s\n", "", "extended min/median", "double min/median", "single min/median");
    for (const CallbackCase& c : cases) {
        std::printf("  %-44s", c.label.c_str());
        for (X87Precision precision : {X87Precision::extended, X87Precision::double_, X87Precision::single}) {
            // Batches of the two interleaved; the fastest batch of each
            // against the other's fastest, and the median against the
            // median, so that a batch the system interrupted counts for
            // neither.
            std::vector<double> empties, reals;
            for (int r = 0; r < callback_repeats; ++r) {
                X87Setting x87({.precision = precision});
                empties.push_back(c.batch(true));
                reals.push_back(c.batch(false));
            }
            const Spread empty = spread(empties), real = spread(reals);
            const Spread s = {real.min / empty.min, real.median / empty.median};
            std::printf(" %8.2f %8.2f   ", s.min, s.median);
        }
        std::printf("\n");
    }
    table.send_key_event = send_key_event;
    std::printf("\n");
}

// ---- Code placement ----

// The oil temperature callback run from copies of its code at several
// alignments, against the empty routine: what the callback costs must not
// depend on where the linker happens to put it. The callback calls nothing
// and addresses its constants absolutely, so a copy of its bytes runs as
// the original does; each copy's answer is checked against the original's.
void placements(const std::vector<std::string>& paths)
{
    const auto lube = std::find_if(
        paths.begin(), paths.end(), [](const std::string& p) { return stem(p).rfind("LubeDual", 0) == 0; });
    if (lube == paths.end()) return;
    PanelHost host;
    Gauge& gauge = host.load(*lube);
    gauge.start();
    const HostElement* element = gauge.element("root.next_list[0]");
    if (!element || element->record->type != gaugekit::element_needle) return;
    auto* needle = reinterpret_cast<gaugekit::NeedleElement*>(element->record);
    const gaugekit::ValueCallback original = needle->callback;
    ModuleVar* var = &needle->source;
    var->value = 10166.0;  // 85 degrees: the arithmetic's whole path

    // The callback with what follows it, as much as the module image holds.
    std::size_t code_size = 1024;
    while (code_size > 64 && !gauge.image().holds(reinterpret_cast<const void*>(original), code_size)) code_size /= 2;
    constexpr std::size_t page = 4096;
    auto* memory =
        static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 3 * page, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!memory) return;
    std::printf("%s oil temperature callback copied to each alignment, against the empty routine\n",
                stem(*lube).c_str());
    std::printf("  %-20s %-20s %-20s %-20s\n",
                "offset in page",
                "extended min/median",
                "double min/median",
                "single min/median");
    for (std::size_t offset : {std::size_t(0),
                               std::size_t(1),
                               std::size_t(2),
                               std::size_t(4),
                               std::size_t(8),
                               std::size_t(16),
                               std::size_t(32),
                               std::size_t(48),
                               std::size_t(63),
                               page - 64,
                               page - 16,
                               page - 8,
                               page - 1}) {
        std::uint8_t* code = memory + page + offset;
        std::memcpy(code, reinterpret_cast<const void*>(original), code_size);
        FlushInstructionCache(GetCurrentProcess(), code, code_size);
        const auto copy = reinterpret_cast<gaugekit::ValueCallback>(code);
        std::printf("  %-20zu", offset);
        for (X87Precision precision : {X87Precision::extended, X87Precision::double_, X87Precision::single}) {
            X87Setting x87({.precision = precision});
            if (copy(var) != original(var)) {
                std::printf(" (the copy answers otherwise)");
                break;
            }
            std::vector<double> empties, copies;
            for (int r = 0; r < callback_repeats; ++r) {
                gaugekit::ValueCallback volatile empty = empty_value, moved = copy;
                empties.push_back(time_calls(empty, var));
                copies.push_back(time_calls(moved, var));
            }
            const Spread e = spread(empties), c = spread(copies);
            std::printf(" %8.2f %8.2f   ", c.min / e.min, c.median / e.median);
        }
        std::printf("\n");
    }
    VirtualFree(memory, 0, MEM_RELEASE);
    std::printf("\n");
}

// ---- Start-up ----

void start_up(const std::vector<std::string>& paths)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        PanelHost host;
        const double start = seconds();
        start_all(host, paths);
        times.push_back((seconds() - start) * 1e3);
        for (const auto& gauge : host.gauges()) gauge->kill();
    }
    const Spread s = spread(times);
    std::printf("Load + install + initialize of all %zu modules: min %.2f ms, median %.2f ms\n\n",
                paths.size(),
                s.min,
                s.median);
}

// ---- Panels of many gauges ----

void scaling(const std::string& model)
{
    // Each gauge of a panel is a module of its own, loaded from a copy.
    char temporary[MAX_PATH];
    GetTempPathA(MAX_PATH, temporary);
    const std::string folder = std::string(temporary) + "panel-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> copies;
    for (int i = 0; i < 64; ++i) {
        copies.push_back(folder + stem(model) + "_" + std::to_string(i) + ".gau");
        CopyFileA(model.c_str(), copies.back().c_str(), FALSE);
    }
    std::printf("Cost a gauge of a panel of n %s, everything changing, against a panel of one\n", stem(model).c_str());
    std::vector<double> per_gauge_of_one;
    for (int n : {1, 2, 4, 8, 16, 32, 64}) {
        std::vector<double> per_gauge, against_copy;
        {
            PanelHost host;
            start_all(host, std::vector<std::string>(copies.begin(), copies.begin() + n));
            Changes changes(host);
            int frame = 0;
            for (int r = 0; r < repeats; ++r) {
                double frame_seconds;
                against_copy.push_back(frames_against_copies(host, changes, 10, frame, &frame_seconds));
                per_gauge.push_back(frame_seconds / n);
            }
        }
        if (n == 1) per_gauge_of_one = per_gauge;
        // Each repeat against the one-gauge panel's same repeat.
        std::vector<double> ratios;
        for (int r = 0; r < repeats; ++r) ratios.push_back(per_gauge[r] / spread(per_gauge_of_one).median);
        const Spread s = spread(ratios), copy = spread(against_copy);
        // Against a copy of the same frames: where the frames outgrow the
        // caches, the copy slows down as much as the drawing does.
        std::printf("  n = %2d   min %6.2f   median %6.2f      (frame / copy: median %6.2f)\n",
                    n,
                    s.min,
                    s.median,
                    copy.median);
    }
    for (const std::string& copy : copies) DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
    std::printf("\n");
}

// ---- Memory over a long run ----

void long_run(const std::vector<std::string>& paths, int frames)
{
    auto memory = [] {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return double(counters.PagefileUsage) / (1 << 20);
    };
    PanelHost host;
    start_all(host, paths);
    Changes changes(host);
    std::printf("Memory over %d frames of the whole panel (values changing every 1000th frame)\n", frames);
    const double start = seconds();
    for (int frame = 0, mark = 1000; frame <= frames; ++frame) {
        if (frame % 1000 == 0) changes.apply(frame / 1000);
        for (const auto& gauge : host.gauges()) gauge->frame();
        if (frame == mark || frame == frames) {
            std::printf(
                "  after %8d frames: private %7.2f MB, call log %6zu entries\n", frame, memory(), host.log().size());
            mark *= 10;
        }
    }
    std::printf("  (%.1f s)\n\n", seconds() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = 1000000;
    std::vector<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else
            parts.push_back(argv[i]);
    }
    auto wanted = [&](const char* part) {
        return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    const std::vector<std::string> paths = module_paths();
    if (paths.empty()) {
        std::fprintf(stderr, "panel_bench: no gauge modules beside the program\n");
        return 1;
    }
    try {
        std::printf("Modules:");
        for (const std::string& path : paths) std::printf(" %s", stem(path).c_str());
        std::printf("\nFigures are ratios measured side by side, min and median of %d repeats.\n\n", repeats);
        if (wanted("screen"))
            for (const PanelSetup& setup : panel_setups()) screen(setup);
        if (wanted("panel")) whole_panel(paths);
        if (wanted("updates")) update_only(paths, 3.0);
        if (wanted("callbacks")) callbacks(paths);
        if (wanted("placement")) placements(paths);
        if (wanted("start-up")) start_up(paths);
        if (wanted("scaling")) {
            const auto dial =
                std::find_if(paths.begin(), paths.end(), [](const std::string& p) { return stem(p) == "BoostDial"; });
            scaling(dial != paths.end() ? *dial : paths.front());
        }
        if (wanted("memory")) long_run(paths, frames);
    } catch (const PanelError& error) {
        for (const std::string& problem : error.problems) std::fprintf(stderr, "panel_bench: %s\n", problem.c_str());
        return 1;
    } catch (const HostError& error) {
        std::fprintf(stderr, "panel_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
