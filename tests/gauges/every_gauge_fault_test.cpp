// Every gauge against what a host can throw at it: host variables at any
// double, the mouse anywhere, a bitmap gone from its module, and, for the
// two that click, the sound device and the click sound failing in every
// way. The module must keep working (silently where the sound is gone), the
// host must raise nothing but what it refuses on purpose, and no text
// callback may touch its buffer's guard (the host raises that as the
// gauge's fault, which fails the no-throw checks here).
#include <windows.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "clicking_gauge_fixture.h"
#include "every_gauge.h"
#include "validation/import_patch.h"
#include "validation/process_usage.h"

using namespace panelhost;
using every_gauge::GaugeFacts;

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double extremes[] = {nan_value,
                               -nan_value,
                               inf,
                               -inf,
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               2147483648.0,
                               -2147483649.0,
                               4294967296.0,
                               9.3e18,
                               -9.3e18,
                               1e300,
                               -1e300,
                               -0.0};

void set_all(PanelHost& host, const GaugeFacts& facts, double value)
{
    for (std::int32_t id : facts.variables) host.set_variable(id, value);
}

class EveryGaugeFault : public ::testing::TestWithParam<GaugeFacts> {};

std::string name_of(const ::testing::TestParamInfo<GaugeFacts>& info) { return info.param.module; }

}  // namespace

// After any value, in every x87 mode, the gauge draws what it drew for the
// same ordinary values before: nothing it keeps was spoilt, and no value
// makes it fault where the host unmasks exceptions.
TEST_P(EveryGaugeFault, AnyHostValueLeavesTheGaugeDrawingAsBefore)
{
    const GaugeFacts& facts = GetParam();
    PanelHost host;
    Gauge& gauge = host.load(module_path(facts.module));
    gauge.start();
    set_all(host, facts, 100.0);
    gauge.frame();
    gauge.frame();
    const Image ordinary = gauge.frame_image();
    for (const X87Mode& mode : every_x87_mode()) {
        host.module_x87 = mode;
        for (double value : extremes) {
            set_all(host, facts, value);
            ASSERT_NO_THROW(gauge.frame()) << facts.module << " at " << value << ", " << x87_mode_name(mode);
            ASSERT_NO_THROW(gauge.frame()) << facts.module << " at " << value << ", " << x87_mode_name(mode);
            // Each variable alone at the value, beside ordinary ones.
            for (std::int32_t id : facts.variables) {
                set_all(host, facts, 100.0);
                host.set_variable(id, value);
                ASSERT_NO_THROW(gauge.frame())
                    << facts.module << " variable " << id << " at " << value << ", " << x87_mode_name(mode);
            }
        }
        host.module_x87 = {};
        set_all(host, facts, 100.0);
        gauge.frame();
        gauge.frame();
        EXPECT_TRUE(gauge.frame_image().pixels == ordinary.pixels) << facts.module;
    }
    EXPECT_FALSE(gauge.x87_set_back()) << facts.module << ": its code left the x87 control word changed";
    gauge.kill();
}

// Presses, drags and releases anywhere, on the gauge, around it and far
// outside it, leave a gauge that runs on; every key event the mouse makes
// carries a lever value of the host's range.
TEST_P(EveryGaugeFault, TheMouseAnywhereLeavesTheGaugeRunning)
{
    const GaugeFacts& facts = GetParam();
    PanelHost host;
    Gauge& gauge = host.load(module_path(facts.module));
    FakeSound sound(gauge.module_handle());
    gauge.start();
    set_all(host, facts, 100.0);
    gauge.frame();
    const Image before = gauge.frame_image();
    const int width = before.width, height = before.height;
    const int margin = 12;
    for (int y = -margin; y < height + margin; ++y) {
        for (int x = -margin; x < width + margin; ++x) {
            ASSERT_NO_THROW(gauge.click(x, y)) << x << "," << y;
        }
    }
    const int far_points[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 1000000, INT_MAX - 1, INT_MAX};
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            ASSERT_NO_THROW(gauge.press(x, y)) << x << "," << y;
            for (int fx : far_points) {
                for (int fy : far_points) {
                    ASSERT_NO_THROW(gauge.move(fx, fy)) << x << "," << y << " to " << fx << "," << fy;
                }
            }
            ASSERT_NO_THROW(gauge.release());
        }
    for (int fx : far_points) {
        for (int fy : far_points) {
            ASSERT_NO_THROW(gauge.click(fx, fy)) << fx << "," << fy;
        }
    }
    ASSERT_NO_THROW(gauge.frame());
    // A gauge whose clicks change nothing of its own draws the same values
    // as before.
    if (!facts.clicks) {
        set_all(host, facts, 100.0);
        gauge.frame();
        EXPECT_TRUE(gauge.frame_image().pixels == before.pixels) << facts.module;
    }
    for (const KeyEvent& event : host.key_events()) {
        if (event.from_mouse_rect) continue;
        EXPECT_LE(event.value, 16383u) << facts.module << " event " << event.event_id;
    }
    gauge.kill();
    EXPECT_EQ(sound.misuses, std::vector<std::string>{}) << facts.module;
    EXPECT_EQ(sound.buffers_alive(), 0) << facts.module;
}

namespace {

// The host's resource lookup, refusing one bitmap of one module.
HMODULE refused_module = nullptr;
std::int32_t refused_bitmap = 0;
const void* find_resource_original = nullptr;

HRSRC __stdcall find_resource_but_one(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (module == refused_module && IS_INTRESOURCE(name) && std::int32_t(std::uintptr_t(name)) == refused_bitmap)
        return nullptr;
    return reinterpret_cast<decltype(&FindResourceA)>(find_resource_original)(module, name, type);
}

}  // namespace

// A bitmap gone from the module: the host refuses the gauge at install with
// the one message that names the element and the bitmap, and the host runs
// on; the module loaded again runs.
TEST_P(EveryGaugeFault, AMissingBitmapIsRefusedWithItsMessage)
{
    const GaugeFacts& facts = GetParam();
    for (std::int32_t id : facts.bitmaps) {
        PanelHost own;
        Gauge& gauge = own.load(module_path(facts.module));
        FakeSound sound(gauge.module_handle());
        ImportPatch patch(GetModuleHandleA(nullptr),
                          "kernel32.dll",
                          "FindResourceA",
                          reinterpret_cast<const void*>(&find_resource_but_one));
        ASSERT_TRUE(patch.applied());
        find_resource_original = patch.original();
        refused_module = static_cast<HMODULE>(gauge.module_handle());
        refused_bitmap = id;
        try {
            gauge.start();
            ADD_FAILURE() << facts.module << " ran without bitmap " << id;
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("field resource_id: bitmap " + std::to_string(id) + " is not in the module"),
                      std::string::npos)
                << message;
        }
        refused_module = nullptr;
    }
    PanelHost again;
    Gauge& gauge = again.load(module_path(facts.module));
    FakeSound sound(gauge.module_handle());
    EXPECT_NO_THROW(gauge.start()) << facts.module;
    EXPECT_NO_THROW(gauge.frame()) << facts.module;
    gauge.kill();
}

INSTANTIATE_TEST_SUITE_P(Built, EveryGaugeFault, ::testing::ValuesIn(every_gauge::all_gauges()), name_of);

// ---- The click sound failing, for the two gauges that click ----

namespace {

// A resource's bytes at the very end of a readable page, with an unreadable
// page behind them: reading one byte past the resource faults.
class FencedBytes {
public:
    explicit FencedBytes(const std::vector<std::uint8_t>& bytes) : size_(bytes.size())
    {
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + page, page, PAGE_NOACCESS, &old);
        if (size_) std::memcpy(begin(), bytes.data(), size_);
    }
    ~FencedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
    FencedBytes(const FencedBytes&) = delete;
    FencedBytes& operator=(const FencedBytes&) = delete;

    std::uint8_t* begin() const { return base_ + page - size_; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t page = 4096;
    std::uint8_t* base_ = nullptr;
    std::size_t size_;
};

// The module's own resource lookups, with its click sound gone or replaced.
const void* module_find_original = nullptr;
bool click_gone = false;
const FencedBytes* click_bytes = nullptr;

bool is_click(LPCSTR name) { return !IS_INTRESOURCE(name) && std::strcmp(name, "KLICK1") == 0; }

HRSRC __stdcall find_without_click(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (click_gone && is_click(name)) return nullptr;
    return reinterpret_cast<decltype(&FindResourceA)>(module_find_original)(module, name, type);
}
LPVOID __stdcall lock_replaced_click(HGLOBAL) { return click_bytes->begin(); }
DWORD __stdcall size_of_replaced_click(HMODULE, HRSRC) { return DWORD(click_bytes->size()); }

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// A sound of one byte of samples, whose lengths each case then spoils.
std::vector<std::uint8_t> small_wave()
{
    std::vector<std::uint8_t> bytes = bytes_of(std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    bytes.resize(bytes.size() + 4 + 16);
    put_u32(bytes, 16, 16);
    bytes[20] = 1, bytes[22] = 1;  // PCM, one channel
    put_u32(bytes, 24, 22050), put_u32(bytes, 28, 22050);
    bytes[32] = 1, bytes[34] = 8;
    const std::vector<std::uint8_t> data = bytes_of(std::string("data\x02\0\0\0\x80\x80", 10));
    bytes.insert(bytes.end(), data.begin(), data.end());
    put_u32(bytes, 4, std::uint32_t(bytes.size() - 8));
    return bytes;
}

struct CorruptClick {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<CorruptClick> corrupt_clicks()
{
    std::vector<CorruptClick> cases = {
        {"whole", small_wave()},
        {"empty", {}},
        {"riff_only", bytes_of("RIFF")},
        {"no_wave", bytes_of(std::string("RIFF\x04\0\0\0JUNK", 12))},
        {"riff_of_huge_length", bytes_of(std::string("RIFF\xff\xff\xff\xffWAVE", 12))},
    };
    const std::vector<std::uint8_t> wave = small_wave();
    std::vector<std::uint8_t> huge_format = wave;
    put_u32(huge_format, 16, 0xfffffff0u);
    cases.push_back({"format_of_huge_length", huge_format});
    std::vector<std::uint8_t> huge_data = wave;
    put_u32(huge_data, 40, 0xffffffffu);
    cases.push_back({"data_of_huge_length", huge_data});
    std::vector<std::uint8_t> data_past_end = wave;
    put_u32(data_past_end, 40, 3);
    cases.push_back({"data_one_past_the_end", data_past_end});
    std::vector<std::uint8_t> no_data = wave;
    no_data.resize(36);
    cases.push_back({"no_data_chunk", no_data});
    std::vector<std::uint8_t> header_cut = wave;
    header_cut.resize(43);
    cases.push_back({"data_header_cut", header_cut});
    std::vector<std::uint8_t> short_format = wave;
    put_u32(short_format, 16, 2);
    cases.push_back({"format_too_short", short_format});
    return cases;
}

// How the platform or the module's resources fail.
struct SoundFault {
    const char* name;
    void (*apply)(FakeSound& sound);
};

const SoundFault sound_faults[] = {
    {"no_device", [](FakeSound& s) { s.no_device = true; }},
    {"buffer_refused", [](FakeSound& s) { s.create_buffer_result = clicksound::SoundResult(0x88780078); }},
    {"lock_refused", [](FakeSound& s) { s.lock_result = clicksound::SoundResult(0x8878000a); }},
    {"play_refused", [](FakeSound& s) { s.play_result = clicksound::SoundResult(0x88780096); }},
    {"click_missing", [](FakeSound&) { click_gone = true; }},
};

// What a gauge's controls do, and what shows they did it.
struct ClickingGauge {
    const char* module;
    void (*use_every_control)(Gauge& gauge);
    std::vector<double> (*state)(const Gauge& gauge);
};

template <typename Area>
void click_middle(Gauge& gauge, const Area& area)
{
    gauge.click(area.x + area.width / 2, area.y + area.height / 2);
}

const ClickingGauge clicking_gauges[] = {
    {expected::deiceswitches::module,
     [](Gauge& g) {
         for (const auto& s : expected::deiceswitches::all_switches) click_middle(g, s.area);
     },
     [](const Gauge& g) {
         std::vector<double> shown;
         for (const auto& s : expected::deiceswitches::all_switches) shown.push_back(g.element(s.element)->shown);
         return shown;
     }},
    {expected::enginereadout::module,
     [](Gauge& g) {
         click_middle(g, expected::enginereadout::page_areas[expected::enginereadout::fuel]);
         click_middle(g, expected::enginereadout::sel_area);
     },
     [](const Gauge& g) {
         return std::vector<double>{g.element(expected::enginereadout::knob_path)->shown,
                                    double(g.element("root.next_list[4]")->text.size())};
     }},
};

// The state the controls leave with a working sound device.
std::vector<double> state_with_sound(const ClickingGauge& clicking)
{
    PanelHost host;
    Gauge& gauge = host.load(module_path(clicking.module));
    FakeSound sound(gauge.module_handle());
    gauge.start();
    gauge.frame();
    clicking.use_every_control(gauge);
    gauge.frame();
    gauge.frame();
    std::vector<double> state = clicking.state(gauge);
    gauge.kill();
    return state;
}

// Runs the gauge, its module patched by patch_module and its sound device
// failed by apply: its controls must do what they do with sound, no click
// be heard unless played, nothing of the sound be misused or outlive kill.
template <typename PatchModule>
int run_with_fault(const ClickingGauge& clicking, const std::string& fault, PatchModule patch_module,
                   void (*apply)(FakeSound&), bool may_play)
{
    const std::vector<double> expected_state = state_with_sound(clicking);
    PanelHost host;
    Gauge& gauge = host.load(module_path(clicking.module));
    const auto patches = patch_module(gauge.module_handle());
    FakeSound sound(gauge.module_handle());
    apply(sound);
    EXPECT_NO_THROW(gauge.start()) << clicking.module << " " << fault;
    gauge.frame();
    EXPECT_NO_THROW(clicking.use_every_control(gauge)) << clicking.module << " " << fault;
    gauge.frame();
    gauge.frame();
    EXPECT_EQ(clicking.state(gauge), expected_state) << clicking.module << " " << fault;
    if (!may_play) {
        EXPECT_EQ(sound.count("play 0 0 0"), 0) << clicking.module << " " << fault;
    }
    gauge.kill();
    EXPECT_EQ(sound.misuses, std::vector<std::string>{}) << clicking.module << " " << fault;
    EXPECT_EQ(sound.buffers_alive(), 0) << clicking.module << " " << fault;
    EXPECT_EQ(sound.devices_alive(), 0) << clicking.module << " " << fault;
    return sound.count("play 0 0 0");
}

using Patches = std::vector<std::unique_ptr<ImportPatch>>;

std::unique_ptr<ImportPatch> patch_kernel32(void* module, const char* routine, const void* replacement)
{
    auto patch = std::make_unique<ImportPatch>(module, "kernel32.dll", routine, replacement);
    EXPECT_TRUE(patch->applied()) << routine;
    return patch;
}

class ClickSoundFault : public ::testing::TestWithParam<ClickingGauge> {
protected:
    void TearDown() override
    {
        click_gone = false;
        click_bytes = nullptr;
    }
};

}  // namespace

TEST_P(ClickSoundFault, EachFailureOfTheSoundLeavesTheControlsWorking)
{
    const ClickingGauge& clicking = GetParam();
    for (const SoundFault& fault : sound_faults) {
        click_gone = false;
        const auto find_without_click_sound = [](void* module) {
            Patches patches;
            patches.push_back(
                patch_kernel32(module, "FindResourceA", reinterpret_cast<const void*>(&find_without_click)));
            module_find_original = patches.back()->original();
            return patches;
        };
        run_with_fault(
            clicking, fault.name, find_without_click_sound, fault.apply, std::string(fault.name) == "play_refused");
    }
}

// A click sound of any bytes: refused or played, never read past its end
// (the page behind it faults) and never the end of the gauge.
TEST_P(ClickSoundFault, ACorruptClickSoundIsReadWithinItsBytes)
{
    const ClickingGauge& clicking = GetParam();
    for (const CorruptClick& corrupt : corrupt_clicks()) {
        const FencedBytes fenced(corrupt.bytes);
        click_bytes = &fenced;
        const auto replace_click_sound = [](void* module) {
            Patches patches;
            patches.push_back(
                patch_kernel32(module, "LockResource", reinterpret_cast<const void*>(&lock_replaced_click)));
            patches.push_back(
                patch_kernel32(module, "SizeofResource", reinterpret_cast<const void*>(&size_of_replaced_click)));
            return patches;
        };
        run_with_fault(
            clicking, corrupt.name, replace_click_sound, [](FakeSound&) {}, true);
        click_bytes = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Built, ClickSoundFault, ::testing::ValuesIn(clicking_gauges),
                         [](const auto& info) { return std::string(info.param.module); });

namespace {

class ClickLife : public ::testing::TestWithParam<ClickingGauge> {};

}  // namespace

// A host that initializes again without a kill gets the click made anew:
// the kill after it leaves no sound object alive, and the gauge starts and
// clicks again as before.
TEST_P(ClickLife, ASecondInitializeWithoutAKillLeavesNothingAfterTheKill)
{
    const ClickingGauge& clicking = GetParam();
    PanelHost host;
    Gauge& gauge = host.load(module_path(clicking.module));
    FakeSound sound(gauge.module_handle());
    gauge.start();
    gauge.initialize();
    EXPECT_EQ(sound.buffers_alive(), 1) << clicking.module;
    EXPECT_EQ(sound.devices_alive(), 1) << clicking.module;
    gauge.kill();
    EXPECT_EQ(sound.buffers_alive(), 0) << clicking.module;
    EXPECT_EQ(sound.devices_alive(), 0) << clicking.module;
    gauge.start();
    clicking.use_every_control(gauge);
    EXPECT_GT(sound.count("play 0 0 0"), 0) << clicking.module;
    gauge.kill();
    EXPECT_EQ(sound.buffers_alive(), 0) << clicking.module;
    EXPECT_EQ(sound.devices_alive(), 0) << clicking.module;
    EXPECT_EQ(sound.misuses, std::vector<std::string>{}) << clicking.module;
}

INSTANTIATE_TEST_SUITE_P(Built, ClickLife, ::testing::ValuesIn(clicking_gauges),
                         [](const auto& info) { return std::string(info.param.module); });

namespace {

class OnThePlatformsDevice : public ::testing::TestWithParam<ClickingGauge> {};

}  // namespace

// On whatever sound device the platform has, or none (the suite runs this
// once more on a machine without one): the controls work as on the fake
// device, and each kill leaves the process's threads as the first left them.
TEST_P(OnThePlatformsDevice, TheControlsWorkAndEachKillClosesWhatInstallOpened)
{
    const ClickingGauge& clicking = GetParam();
    const std::vector<double> expected_state = state_with_sound(clicking);
    PanelHost host;
    Gauge& gauge = host.load(module_path(clicking.module));
    int after_first_kill = 0;
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_NO_THROW(gauge.start()) << cycle;
        gauge.frame();
        if (cycle == 0) {
            ASSERT_NO_THROW(clicking.use_every_control(gauge));
            gauge.frame();
            gauge.frame();
            EXPECT_EQ(clicking.state(gauge), expected_state) << clicking.module;
        }
        gauge.kill();
        if (cycle == 0) after_first_kill = panelhost::threads_of_this_process();
        EXPECT_EQ(panelhost::threads_of_this_process(), after_first_kill) << clicking.module << " cycle " << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(Built, OnThePlatformsDevice, ::testing::ValuesIn(clicking_gauges),
                         [](const auto& info) { return std::string(info.param.module); });
