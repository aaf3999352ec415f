/*
 * Puts one module through its harshest runs: the same frame twice, every x87 setting, extreme
 * values, random input, repeated install and kill, and system routines that fail. Each part builds
 * its own ModuleRun inside attempt, so what passes between parts is plain data, not a running
 * gauge. check_repeatable has to come first: it yields the baseline the x87 runs are compared with
 * and the list of variables that the extreme values and the fuzz set. The text called doing names
 * the step under way, and where it changes it is updated before the step is taken.
 */
#include "validation/extreme_checks.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>

#include "program/host_names.h"
#include "validation/finding_pictures.h"
#include "validation/module_run.h"
#include "validation/process_usage.h"

namespace panelhost {

namespace {

using Limits = std::numeric_limits<double>;

// The values every variable a module reads is set to, and their names.
struct ExtremeValue {
    double value;
    const char* name;
};

// The order matters: check_extreme_values sets these one after another in the same run, and Fuzz
// picks them by index, so a value added or moved changes what a given seed does. Limits::lowest is
// the most negative double; Limits::min would be a tiny positive one.
const std::vector<ExtremeValue>& extreme_values()
{
    static const std::vector<ExtremeValue> values = {
        {Limits::quiet_NaN(), "NaN"},
        {Limits::infinity(), "+inf"},
        {-Limits::infinity(), "-inf"},
        {1e13, "1e13"},
        {-1e13, "-1e13"},
        {Limits::denorm_min(), "the smallest denormal"},
        {0.0, "0"},
        {-0.0, "-0"},
        {Limits::max(), "the largest double"},
        {Limits::lowest(), "the lowest double"},
        {double(std::numeric_limits<std::int32_t>::max()), "the largest 32-bit whole number"},
        {double(std::numeric_limits<std::int32_t>::min()), "the lowest 32-bit whole number"},
    };
    return values;
}

std::vector<VariableSetting> cruise_with(const std::vector<VariableSetting>& held)
{
    std::vector<VariableSetting> variables;
    preset_variables("cruise", variables);
    // A variable in both lists appears twice, the held setting later, so applying the list from
    // front to back ends with the held value.
    variables.insert(variables.end(), held.begin(), held.end());
    return variables;
}

std::string variable_text(std::int32_t id)
{
    const std::string name = variable_name(id);
    return "variable " + std::to_string(id) + (name.empty() ? "" : " (" + name + ")");
}

// The host variables a started gauge reads: its elements' sources as its
// last update named them, and its stand-alone bindings.
std::vector<std::int32_t> variables_read(const ModuleRun& run)
{
    // The set drops ids that several elements read and sorts the rest. The fuzz picks from the
    // result by index, so the same ids in another order would give a seed other steps.
    std::set<std::int32_t> ids;
    for (const auto& element : run.gauge->elements())
        for (const auto& slot : element->variable_slots)
            if (slot.known) ids.insert(slot.id);
    // The address comes from the module, so the whole ModuleVar must lie in the image before its
    // id is read; one that does not is left out of the list.
    for (const gaugekit::ModuleVar* var : run.host.bound_variables())
        if (run.gauge->image().holds(var, sizeof *var)) ids.insert(var->id);
    return {ids.begin(), ids.end()};
}

// Two frames, so that readouts looked up after their elements show the
// variables as they stand.
std::vector<Shown> settled(ModuleRun& run)
{
    run.panel->frame();
    run.panel->frame();
    return shown_by(*run.gauge);
}

void check_control_word(const ModuleRun& run, const std::string& module, const std::string& doing,
                        std::vector<Finding>& found)
{
    if (run.gauge->x87_set_back())
        found.push_back({Check::x87_control_word,
                         doing,
                         module + ": module code returned with the x87 control word changed (in " + doing + ")"});
}

// The same frame twice shows the same; the read variables come back, and
// what the gauge showed, with its picture.
void check_repeatable(const std::string& path, const std::string& module, const std::vector<VariableSetting>& start,
                      std::vector<std::int32_t>& read, std::vector<Shown>& baseline, Sight& baseline_sight,
                      std::vector<Finding>& found)
{
    const std::string doing = "two frames at the cruise preset";
    attempt(doing, found, [&] {
        ModuleRun run(path, start);
        // The baseline and its picture must both be taken before the next frame, or they would
        // show the frame they are compared with. If the run breaks off before read is filled, it
        // stays empty: check_extreme_values then has nothing to run and the fuzz uses the mouse
        // only.
        baseline = settled(run);
        baseline_sight = sight_of(*run.gauge);
        read = variables_read(run);
        run.panel->frame();
        std::size_t element = 0;
        const std::string difference =
            first_difference(shown_by(*run.gauge), baseline, "the frame before", false, &element);
        if (!difference.empty()) {
            found.push_back(
                {Check::repeatable, doing, module + ": " + difference + " at the same variables (in " + doing + ")"});
            found.back().pictures = difference_pictures(
                sight_of(*run.gauge), "found: the next frame", baseline_sight, "expected: the frame before", element);
        }
        check_control_word(run, module, doing, found);
    });
}

// Every setting is tried; a check that finds something under one is said
// once, under the first.
void check_x87_modes(const std::string& path, const std::string& module, const std::vector<VariableSetting>& start,
                     const std::vector<Shown>& baseline, const Sight& baseline_sight, std::vector<Finding>& found)
{
    // Gathers the findings of all settings before any reaches found. If the third and the seventh
    // setting both give an x87_result, the third's is kept and the seventh's dropped, while an
    // x87_control_word first met under the seventh still gets through.
    std::vector<Finding> each;
    for (const X87Mode mode : every_x87_mode()) {
        const std::string doing = "a lifecycle at the cruise preset, x87 at " + x87_mode_name(mode);
        attempt(doing, each, [&] {
            ModuleRun run(path, start, mode);
            std::size_t element = 0;
            const std::string difference =
                first_difference(settled(run), baseline, "the host's own x87 setting", true, &element);
            if (!difference.empty()) {
                each.push_back({Check::x87_result, doing, module + ": " + difference + " (in " + doing + ")"});
                each.back().pictures = difference_pictures(sight_of(*run.gauge),
                                                           "found: x87 at " + x87_mode_name(mode),
                                                           baseline_sight,
                                                           "expected: the host's own x87 setting",
                                                           element);
            }
            check_control_word(run, module, doing, each);
        });
    }
    std::set<Check> said;
    for (Finding& finding : each)
        if (said.insert(finding.check).second) found.push_back(std::move(finding));
}

void check_extreme_values(const std::string& path, const std::vector<VariableSetting>& start,
                          const std::vector<std::int32_t>& read, std::vector<Finding>& found)
{
    for (const std::int32_t id : read) {
        // Not const, because the callable rewrites it before each value. One run serves all twelve
        // values of a variable, two frames each, so a value may meet state an earlier one left;
        // the next variable gets a new run.
        std::string doing = variable_text(id) + ", starting";
        attempt(doing, found, [&] {
            ModuleRun run(path, start);
            for (const ExtremeValue& extreme : extreme_values()) {
                doing = variable_text(id) + " at " + extreme.name;
                run.host.set_variable(id, extreme.value);
                settled(run);
            }
        });
    }
}

// Draws every random choice of the fuzz from one engine, so a seed stands for a whole sequence of
// steps, and a draw added or removed shifts all that follow it. The standard fixes the numbers of
// mt19937_64 but not those of the distributions, so a seed may play differently with another
// standard library.
class Fuzz {
public:
    explicit Fuzz(std::uint64_t seed) : engine_(seed) {}

    // One draw in four, on average, is an extreme value. The others pick a scale and spread evenly
    // over twice that scale to either side: 100 gives -200 to 200. Picking the scale first keeps
    // small values frequent, which one range up to 2e6 would hardly ever give.
    double value()
    {
        const auto& extremes = extreme_values();
        if (pick(4) == 0) return extremes[pick(extremes.size())].value;
        static constexpr double scales[] = {1, 100, 16383, 65535, 1e6};
        const double scale = scales[pick(std::size(scales))];
        return std::uniform_real_distribution<double>(-2 * scale, 2 * scale)(engine_);
    }
    // Gives 0 to count - 1, both included. count must be at least 1: at 0 the subtraction wraps
    // round to the largest std::size_t.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_); }
    // Reaches 8 beyond either edge, so that events beside the gauge occur too: a size of 200 gives
    // -8 to 208.
    int coordinate(int size) { return std::uniform_int_distribution<int>(-8, size + 8)(engine_); }

private:
    std::mt19937_64 engine_;
};

constexpr int fuzz_steps = 300;

void check_fuzz(const std::string& path, const std::vector<VariableSetting>& start,
                const std::vector<std::int32_t>& read, std::uint64_t seed, std::vector<Finding>& found)
{
    Fuzz fuzz(seed);
    std::string doing = "the fuzz of seed " + std::to_string(seed) + ", starting";
    attempt(doing, found, [&] {
        ModuleRun run(path, start);
        const PanelPlacement& placed = run.panel->placements()[0];
        for (int step = 0; step < fuzz_steps; ++step) {
            doing = "the fuzz of seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": ";
            // The test for empty comes first because pick must not be given 0. With no variable
            // read, each step is a mouse event; otherwise about half are.
            if (!read.empty() && fuzz.pick(2) == 0) {
                const std::int32_t id = read[fuzz.pick(read.size())];
                const double value = fuzz.value();
                doing += variable_text(id) + " at " + std::to_string(value);
                run.host.set_variable(id, value);
            } else {
                // Declarators are initialized from left to right, so x is drawn before y. As
                // arguments of one call their order would be open, and a seed could play
                // differently.
                const int x = placed.x + fuzz.coordinate(placed.width), y = placed.y + fuzz.coordinate(placed.height);
                const std::string at = point_text(x, y);
                // In each case the comma completes doing before the event is sent, so the text
                // already names the event while module code handles it. The three are drawn
                // independently: a release may come without a press.
                switch (fuzz.pick(3)) {
                case 0: doing += "mouse pressed at " + at, run.panel->press(x, y); break;
                case 1: doing += "mouse moved to " + at, run.panel->move(x, y); break;
                default: doing += "mouse released", run.panel->release(); break;
                }
            }
            run.panel->frame();
        }
    });
}

void check_cycles(const std::string& path, const std::string& module, const std::vector<VariableSetting>& start,
                  std::vector<Finding>& found)
{
    constexpr int warm_up = 20;  // what a first run sets up once is not growth
    std::string doing = "install and kill cycles, starting";
    attempt(doing, found, [&] {
        ModuleRun run(path, start);
        ProcessUsage middle;
        for (int cycle = 1; cycle <= kill_cycles; ++cycle) {
            doing = "install and kill cycle " + std::to_string(cycle);
            run.panel->frame();
            run.panel->kill();
            run.panel->start();
            // This sample and the last one are both taken after a start, with the gauge installed,
            // so they compare like with like. Were kill_cycles 120, this one would fall at cycle
            // 20 + 100 / 2 = 70 and the growth would cover the last 50.
            if (cycle == warm_up + (kill_cycles - warm_up) / 2) middle = process_usage();
        }
        // A module allocates nothing of the heap: its memory is what the
        // system makes for it. The host's heap, which the count includes,
        // was seen to move by up to 768 KiB over these cycles of a module
        // that holds nothing.
        constexpr double heap_rounding_kib = 2048;
        const std::string grown = growth(middle, process_usage(), heap_rounding_kib);
        if (!grown.empty())
            found.push_back({Check::cycle_growth,
                             "install and kill cycles",
                             module + ": the process grew over the last " +
                                 std::to_string((kill_cycles - warm_up) / 2) + " install and kill cycles: " + grown});
    });
}

// The platform's routines a gauge needs for its pictures and sounds, each
// failing as the system fails it when there is nothing to give.
HRESULT __stdcall no_sound_device(const GUID*, void** device, void*)
{
    // Cleared so that a module which tests the pointer instead of the result finds null, not what
    // its variable held before.
    if (device) *device = nullptr;
    return HRESULT(0x88780078);  // DSERR_NODRIVER
}
HRSRC __stdcall no_resource(HMODULE, LPCSTR, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}
HBITMAP __stdcall no_bitmap(HINSTANCE, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

struct PlatformFailure {
    const char* library;
    const char* routine;
    // Called by the module in place of the real routine, so it needs the same parameters and
    // __stdcall: there the called routine removes its arguments from the stack, and a parameter
    // too many or too few would leave the stack pointer off. The cast hides a mismatch from the
    // compiler.
    const void* replacement;
};

const PlatformFailure platform_failures[] = {
    {"DSOUND.dll", "DirectSoundCreate", reinterpret_cast<const void*>(no_sound_device)},
    {"KERNEL32.dll", "FindResourceA", reinterpret_cast<const void*>(no_resource)},
    {"USER32.dll", "LoadBitmapA", reinterpret_cast<const void*>(no_bitmap)},
};

// With each routine the module imports failing, the module goes on or is
// refused by a check; it never faults.
void check_platform_failures(const std::string& path, const std::vector<VariableSetting>& start,
                             std::vector<Finding>& found)
{
    for (const PlatformFailure& failure : platform_failures) {
        const std::string doing = std::string("a lifecycle at the cruise preset with ") + failure.routine + " failing";
        // Set by the callback that puts the patch in. Where the patch does not apply, nothing was
        // replaced and no frames are drawn. The run owns the patch, and each routine gets a run of
        // its own, so no two fail together.
        bool imported = false;
        attempt(doing, found, [&] {
            ModuleRun run(path, start, {}, [&](ModuleRun& loaded) {
                loaded.patches.push_back(std::make_unique<ImportPatch>(
                    loaded.gauge->module_handle(), failure.library, failure.routine, failure.replacement));
                imported = loaded.patches.back()->applied();
            });
            if (imported) settled(run);
        });
    }
}

}  // namespace

void check_extremes(const std::string& path, const std::string& module, const std::vector<VariableSetting>& held,
                    std::uint64_t seed, std::vector<Finding>& found)
{
    // The same list starts each run below, so the held variables match between the baseline and
    // what is compared with it.
    const std::vector<VariableSetting> start = cruise_with(held);
    std::vector<std::int32_t> read;
    std::vector<Shown> baseline;
    Sight baseline_sight;
    check_repeatable(path, module, start, read, baseline, baseline_sight, found);
    check_x87_modes(path, module, start, baseline, baseline_sight, found);
    check_extreme_values(path, start, read, found);
    check_fuzz(path, start, read, seed, found);
    check_cycles(path, module, start, found);
    check_platform_failures(path, start, found);
}

}  // namespace panelhost
