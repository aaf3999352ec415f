// The switches at work: the four own switches flip and click, the
// windshield switch notifies the host after its click, the pitot heat
// follows the host's variable and clicks on each change to 0 or 1, the host
// performs the pitot heat toggle itself, and the module's state and its
// sound last as long as they should, with a sound device or without one.
#include <windows.h>

#include "deiceswitches_fixture.h"
#include "validation/process_usage.h"

using namespace deiceswitches_test;
using Calls = std::vector<std::string>;

namespace {

// The calls the host logs for one frame.
const std::vector<std::string> frame_services = {"update_elements", "generate_elements", "draw_elements"};

}  // namespace

// A click flips the switch and plays the click; the next frame shows it.
// Nothing leaves the gauge: no key event, no host variable, and no service
// but the windshield switch's notice.
TEST_F(DeiceSwitchesTest, EachOwnSwitchFlipsAndClicksOnEveryClick)
{
    gauge->frame();  // the pitot heat's first evaluation clicks; that is not this test's
    sound->calls.clear();
    for (const Switch& s : own_switches) {
        const bool notifies = s.column == wsld_heat.column;
        for (int n = 1; n <= 2; ++n) {
            host.clear_log();
            click(s);
            EXPECT_EQ(service_names(host.log()), notifies ? Calls{"panel_notify"} : Calls{})
                << s.name << ", click " << n;
            gauge->frame();
            EXPECT_EQ(clicks_heard(), n) << s.name;
            for (const Switch& other : own_switches) {
                const double expected = other.column == s.column && n == 1 ? shows_on : shows_off;
                EXPECT_EQ(shown(other), expected) << s.name << ", click " << n << ": " << other.name;
            }
        }
        sound->calls.clear();
    }
    EXPECT_EQ(host.key_events().size(), 0u);
    EXPECT_EQ(host.variable(pitot_heat_variable), 0.0);
}

// On and off alike: first the click, then panel_notify with its notice.
TEST_F(DeiceSwitchesTest, TheWindshieldSwitchNotifiesTheHostAfterEachClick)
{
    std::vector<std::size_t> played_at;  // the host's log length when each click played
    sound->on_call = [&](const std::string& call) {
        if (call.rfind("play", 0) == 0) played_at.push_back(host.log().size());
    };
    click(wsld_heat);
    click(wsld_heat);
    ASSERT_EQ(played_at.size(), 2u);
    const auto& log = host.log();
    ASSERT_EQ(service_names(log), (Calls{"panel_notify", "panel_notify"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(log[i].args, std::vector<std::uint32_t>{wsld_heat_notice}) << "click " << i + 1;
        EXPECT_EQ(played_at[i], std::size_t(i)) << "click " << i + 1 << " played after the notice";
    }
    sound->on_call = nullptr;
}

// The host's variable at each frame, and what the switch does: both latches
// start clear, so the first 0 or 1 clicks; then only a change to the other
// of the two clicks. Any value but exactly 0 shows the on image, and other
// values click nothing and leave the latches be.
TEST_F(DeiceSwitchesTest, ThePitotHeatClicksOnEachChangeToZeroOrOne)
{
    struct Step {
        double pitot_heat;
        int clicks_so_far;
        double shows;
    };
    const Step steps[] = {
        {0.5, 0, shows_on},
        {0.0, 1, shows_off},
        {0.0, 1, shows_off},
        {1.0, 2, shows_on},
        {1.0, 2, shows_on},
        {0.5, 2, shows_on},
        {1.0, 2, shows_on},
        {0.0, 3, shows_off},
        {0.5, 3, shows_on},
        {0.0, 3, shows_off},
        {1.0, 4, shows_on},
        {0.0, 5, shows_off},
        {1.0, 6, shows_on},
        {2.0, 6, shows_on},
        {-1.0, 6, shows_on},
    };
    int step_number = 0;
    for (const Step& step : steps) {
        ++step_number;
        host.set_variable(pitot_heat_variable, step.pitot_heat);
        gauge->frame();
        EXPECT_EQ(clicks_heard(), step.clicks_so_far) << "step " << step_number << ", pitot heat " << step.pitot_heat;
        EXPECT_EQ(shown(pitot_heat), step.shows) << "step " << step_number << ", pitot heat " << step.pitot_heat;
    }
}

// The module is not called: the host flips the pitot heat variable and nothing else
// happens until the next frame shows the new position, with its click.
TEST_F(DeiceSwitchesTest, ThePitotHeatAreaIsToggledByTheHostItself)
{
    gauge->frame();  // pitot heat off: the first evaluation clicks
    ASSERT_EQ(clicks_heard(), 1);
    sound->calls.clear();
    host.clear_log();

    click(pitot_heat);
    EXPECT_EQ(host.log().size(), 0u);
    EXPECT_EQ(sound->calls, Calls{});
    ASSERT_EQ(host.key_events().size(), 1u);
    EXPECT_EQ(host.key_events()[0].event_id, pitot_heat_toggle);
    EXPECT_EQ(host.key_events()[0].value, 0u);
    EXPECT_TRUE(host.key_events()[0].from_mouse_rect);
    EXPECT_EQ(host.variable(pitot_heat_variable), 1.0);
    gauge->frame();
    EXPECT_EQ(clicks_heard(), 1);
    EXPECT_EQ(shown(pitot_heat), shows_on);

    click(pitot_heat);
    EXPECT_EQ(host.variable(pitot_heat_variable), 0.0);
    gauge->frame();
    EXPECT_EQ(clicks_heard(), 2);
    EXPECT_EQ(shown(pitot_heat), shows_off);
}

// The click is made from the module's own file after the elements are
// initialized, and released after the mouse list is withdrawn and the
// elements killed. The switches and the latches stay as they were through
// kill and a new install of the still loaded module.
TEST_F(DeiceSwitchesTest, KillReleasesTheSoundAndKeepsTheSwitches)
{
    EXPECT_EQ(sound->description.buffer_bytes, click_sample_bytes);
    EXPECT_TRUE(gauge->image().holds(sound->description.format, 16)) << "the format lies in the module's resource";
    click(srf);
    click(ice_light);
    host.set_variable(pitot_heat_variable, 1.0);
    gauge->frame();
    ASSERT_EQ(clicks_heard(), 3);

    std::vector<std::pair<std::string, std::size_t>> sound_calls;  // with the host's log length at the time
    sound->on_call = [&](const std::string& call) { sound_calls.emplace_back(call, host.log().size()); };
    host.clear_log();
    gauge->kill();
    EXPECT_EQ(service_names(host.log()), (Calls{"unregister_mouse_list", "kill_elements"}));
    EXPECT_EQ(sound_calls,
              (std::vector<std::pair<std::string, std::size_t>>{{"release buffer", 2}, {"release device", 2}}));
    EXPECT_EQ(sound->devices_alive(), 0);

    sound_calls.clear();
    host.clear_log();
    gauge->start();
    ASSERT_GE(sound_calls.size(), 1u);
    EXPECT_EQ(sound_calls[0], (std::pair<std::string, std::size_t>{"create device", 5}))
        << "after query, install's three calls and initialize_elements";
    sound->on_call = nullptr;
    EXPECT_EQ(sound->buffers_alive(), 1);

    gauge->frame();
    EXPECT_EQ(clicks_heard(), 3) << "the pitot heat latch was kept: still on, no click";
    EXPECT_EQ(shown(srf), shows_on);
    EXPECT_EQ(shown(prop_heat), shows_off);
    EXPECT_EQ(shown(wsld_heat), shows_off);
    EXPECT_EQ(shown(ice_light), shows_on);
}

TEST_F(DeiceSwitchesTest, ManyInstallsAndKillsPileUpNoDeviceOrBuffer)
{
    for (int cycle = 0; cycle < 40; ++cycle) {
        gauge->kill();
        ASSERT_EQ(sound->devices_alive(), 0) << "cycle " << cycle;
        ASSERT_EQ(sound->buffers_alive(), 0) << "cycle " << cycle;
        gauge->start();
        gauge->frame();
        click(prop_heat);
    }
    EXPECT_EQ(sound->devices_made(), 41);
    EXPECT_EQ(sound->devices_alive(), 1);
    EXPECT_EQ(sound->buffers_alive(), 1);
}

// Without a sound device every switch works as with one, silently.
TEST_F(DeiceSwitchesTest, WithoutASoundDeviceTheSwitchesWorkSilently)
{
    gauge->kill();
    sound->no_device = true;
    sound->calls.clear();
    gauge->start();
    EXPECT_EQ(sound->calls, Calls{"create device"});
    host.clear_log();
    for (const Switch& s : own_switches) click(s);
    click(pitot_heat);
    gauge->frame();
    for (const Switch& s : all_switches) EXPECT_EQ(shown(s), shows_on) << s.name;
    EXPECT_EQ(host.calls_to("panel_notify").size(), 1u);
    EXPECT_EQ(sound->calls, Calls{"create device"});
    gauge->kill();
}

// On the platform's own device: the sound system runs threads of its own in
// the process while a device is open, so they show that initialize opened
// one and that kill left none open behind it, cycle after cycle.
TEST(DeiceSwitchesRealSound, EachInstallOpensTheDeviceAndEachKillClosesIt)
{
    panelhost::PanelHost host;
    panelhost::Gauge& gauge = host.load(module_path(module));
    const int idle = panelhost::threads_of_this_process();
    for (int cycle = 0; cycle < 10; ++cycle) {
        gauge.start();
        EXPECT_GT(panelhost::threads_of_this_process(), idle) << "cycle " << cycle;
        gauge.frame();
        gauge.click(srf.area.x + srf.area.width / 2, srf.area.y + srf.area.height / 2);
        gauge.kill();
        EXPECT_EQ(panelhost::threads_of_this_process(), idle) << "cycle " << cycle;
    }
}
