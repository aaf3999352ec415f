// The eight gauges run long in one panel host: updates with random host
// variables (a fixed seed, so every run is the same run), clicks and drags
// anywhere, then install and kill cycles of each module. The process's
// private bytes, handles, GDI objects, threads and live sound buffers are
// measured at the start, the middle and the end of each phase and printed;
// with --check the program fails when any of them grew from the middle to
// the end (the start is taken after one round, so that what a first run
// sets up once is not counted as growth).
//
// By default the two clicking modules play on the tests' fake sound device,
// which counts its buffers; with --real-sound they play on the platform's,
// where the process's handles and threads show a device left open.
//
// Usage: panel_soak [--updates N] [--cycles N] [--real-sound] [--check] [--gauge MODULE]
//   --updates: panel updates, each of all eight gauges (1000000)
//   --cycles: install and kill cycles of each module (1000)
//   --gauge: that one module alone, to find which one grows
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "every_gauge.h"
#include "fake_sound.h"
#include "simulator/panel_host.h"
#include "validation/process_usage.h"

namespace {

using namespace panelhost;
using every_gauge::GaugeFacts;

struct Usage {
    ProcessUsage process;
    int sound_buffers;
};

// The fake devices, one for each clicking module. A fake keeps every call
// and every object it made, to catch misuse; the soak clears the calls as
// it goes and puts a fresh fake in place at each cycle, so that only what
// the modules hold is measured.
struct Sounds {
    std::vector<std::unique_ptr<FakeSound>> fakes;
    std::vector<FakeSound*> of_gauge;  // null for a gauge that does not click
    int left_after_kill = 0;           // devices and buffers a kill left alive
    std::vector<std::string> misuses;
    int buffers_alive() const
    {
        int alive = 0;
        for (const auto& fake : fakes) alive += fake->buffers_alive();
        return alive;
    }
};

Usage measure(const Sounds& sounds) { return {process_usage(), sounds.buffers_alive()}; }

void print(const char* phase, const char* when, long done, const Usage& u, bool real_sound)
{
    std::printf(
        "%-7s %-6s %9ld  private %9.0f KiB  handles %5lu  free GDI places %5lu  threads %3lu  sound buffers %s\n",
        phase,
        when,
        done,
        u.process.private_kib,
        u.process.handles,
        u.process.free_gdi_places,
        u.process.threads,
        real_sound ? "(real device)" : std::to_string(u.sound_buffers).c_str());
    std::fflush(stdout);
}

// What may differ between the middle and the end of a phase: nothing, but
// for the heap's own rounding.
bool grew(const Usage& middle, const Usage& end)
{
    constexpr double heap_rounding_kib = 256;
    return !growth(middle.process, end.process, heap_rounding_kib).empty() || end.sound_buffers > middle.sound_buffers;
}

std::string program_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // Mostly ordinary readings, now and then any double a host could hold.
    double host_value()
    {
        static constexpr double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         2147483648.0,
                                         -2147483649.0,
                                         -0.0};
        if (below(64) == 0) return odd[below(std::size(odd))];
        return std::uniform_real_distribution<double>(-2000.0, 40000.0)(engine_);
    }
    int position(int extent)
    {
        if (below(16) == 0) return int(engine_());  // anywhere at all
        return int(below(std::uint32_t(extent + 40))) - 20;
    }
    std::uint32_t below(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

void use_mouse(Gauge& gauge, Random& random)
{
    const int width = gauge.frame_image().width, height = gauge.frame_image().height;
    if (random.below(2) == 0) {
        gauge.click(random.position(width), random.position(height));
        return;
    }
    gauge.press(random.position(width), random.position(height));
    for (int step = 0; step < 4; ++step) gauge.move(random.position(width), random.position(height));
    gauge.release();
}

long number_after(int& i, int argc, char** argv)
{
    if (i + 1 >= argc) return -1;
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    return *end || value < 1 ? -1 : value;
}

int soak(long updates, long cycles, bool real_sound, bool check, const std::string& only)
{
    PanelHost host;
    std::vector<GaugeFacts> facts = every_gauge::all_gauges();
    if (!only.empty()) {
        std::erase_if(facts, [&](const GaugeFacts& f) { return f.module != only; });
        if (facts.empty()) {
            std::printf("panel_soak: no gauge called '%s'\n", only.c_str());
            return 2;
        }
    }
    std::vector<Gauge*> gauges;
    Sounds sounds;
    for (const GaugeFacts& f : facts) {
        Gauge& gauge = host.load(program_folder() + f.module + ".gau");
        sounds.of_gauge.push_back(nullptr);
        if (f.clicks && !real_sound) {
            sounds.fakes.push_back(std::make_unique<FakeSound>(gauge.module_handle()));
            sounds.of_gauge.back() = sounds.fakes.back().get();
        }
        gauges.push_back(&gauge);
    }
    for (Gauge* gauge : gauges) gauge->start();

    Random random(20261223u);
    bool failed = false;
    auto one_update = [&] {
        for (std::size_t g = 0; g < gauges.size(); ++g) {
            for (std::int32_t id : facts[g].variables) host.set_variable(id, random.host_value());
            gauges[g]->update();
        }
    };
    auto every_so_often = [&](long i) {
        if (i % 16 == 0)
            for (Gauge* gauge : gauges) gauge->frame();
        if (i % 8 == 0) use_mouse(*gauges[random.below(std::uint32_t(gauges.size()))], random);
        for (const auto& fake : sounds.fakes) fake->calls.clear();
    };

    // Updates: one round first, then the start.
    one_update();
    every_so_often(0);
    const Usage update_start = measure(sounds);
    print("updates", "start", 0, update_start, real_sound);
    Usage update_middle{};
    for (long i = 1; i <= updates; ++i) {
        one_update();
        every_so_often(i);
        if (i == updates / 2) {
            update_middle = measure(sounds);
            print("updates", "middle", i, update_middle, real_sound);
        }
    }
    const Usage update_end = measure(sounds);
    print("updates", "end", updates, update_end, real_sound);
    if (grew(update_middle, update_end)) failed = true;

    // Install and kill cycles, every module in turn.
    auto one_cycle = [&] {
        for (std::size_t g = 0; g < gauges.size(); ++g) {
            Gauge* gauge = gauges[g];
            gauge->kill();
            if (FakeSound*& fake = sounds.of_gauge[g]) {
                sounds.left_after_kill += fake->buffers_alive() + fake->devices_alive();
                sounds.misuses.insert(sounds.misuses.end(), fake->misuses.begin(), fake->misuses.end());
                for (auto& owned : sounds.fakes)
                    if (owned.get() == fake) {
                        owned.reset();  // its patch ends before the next is made
                        owned = std::make_unique<FakeSound>(gauge->module_handle());
                        fake = owned.get();
                    }
            }
            gauge->start();
            gauge->frame();
            use_mouse(*gauge, random);
        }
    };
    one_cycle();
    const Usage cycle_start = measure(sounds);
    print("cycles", "start", 0, cycle_start, real_sound);
    Usage cycle_middle{};
    for (long i = 1; i <= cycles; ++i) {
        one_cycle();
        if (i == cycles / 2) {
            cycle_middle = measure(sounds);
            print("cycles", "middle", i, cycle_middle, real_sound);
        }
    }
    const Usage cycle_end = measure(sounds);
    print("cycles", "end", cycles, cycle_end, real_sound);
    if (grew(cycle_middle, cycle_end)) failed = true;

    for (Gauge* gauge : gauges) gauge->kill();
    for (const auto& fake : sounds.fakes) {
        sounds.left_after_kill += fake->buffers_alive() + fake->devices_alive();
        sounds.misuses.insert(sounds.misuses.end(), fake->misuses.begin(), fake->misuses.end());
    }
    if (!sounds.misuses.empty()) {
        std::printf("panel_soak: a sound object used after its release: %s\n", sounds.misuses.front().c_str());
        failed = true;
    }
    if (sounds.left_after_kill != 0) {
        std::printf("panel_soak: kills left %d sound devices and buffers alive\n", sounds.left_after_kill);
        failed = true;
    }
    if (failed && check) {
        std::printf("panel_soak: the process grew between the middle and the end of a phase\n");
        return 1;
    }
    std::printf("panel_soak: %ld updates of %zu gauges and %ld cycles of each, %s\n",
                updates,
                gauges.size(),
                cycles,
                failed ? "and the process grew" : "flat");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    long updates = 1000000, cycles = 1000;
    bool real_sound = false, check = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--updates")
            updates = number_after(i, argc, argv);
        else if (option == "--cycles")
            cycles = number_after(i, argc, argv);
        else if (option == "--real-sound")
            real_sound = true;
        else if (option == "--check")
            check = true;
        else if (option == "--gauge" && i + 1 < argc)
            only = argv[++i];
        else
            updates = -1;
        if (updates < 1 || cycles < 1) {
            std::printf("usage: panel_soak [--updates N] [--cycles N] [--real-sound] [--check] [--gauge MODULE]\n");
            return 2;
        }
    }
    try {
        return soak(updates, cycles, real_sound, check, only);
    } catch (const HostError& error) {
        std::printf("panel_soak: %s\n", error.what());
        return 1;
    }
}
