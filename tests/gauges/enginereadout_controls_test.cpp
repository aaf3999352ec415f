// The monitor's knob and buttons through the host's mouse: each label sets
// its page at once with a click, SEL switches the unit with a click, what
// has no area does nothing, and page and unit outlive kill.
#include "enginereadout_fixture.h"

using namespace enginereadout_test;

namespace {

class EngineReadoutControls : public EngineReadoutTest {
protected:
    double knob_index() const { return gauge->element(knob_path)->shown; }

    // The unit of the temperatures, read from page 1 (it must be shown).
    Unit unit_shown()
    {
        show({{var::tit_1, tit_28000.raw}});
        return text(l3) == tit_28000.fahrenheit_text ? fahrenheit : celsius;
    }
};

}  // namespace

TEST_F(EngineReadoutControls, AfterLoadingTheKnobShowsInstInCelsius)
{
    gauge->frame();
    EXPECT_EQ(knob_index(), 0.0);
    show({{var::tit_1, tit_28000.raw}});
    EXPECT_EQ(text(l2), "   0  RPM");
    EXPECT_EQ(text(l3), tit_28000.celsius_text);
}

TEST_F(EngineReadoutControls, EachLabelSetsItsPageWithAClick)
{
    // FUEL, then INST at once, with no page between; then every page.
    const Page order[] = {fuel, inst, elec, power, temp, fuel, temp};
    int clicks = 0;
    for (Page page : order) {
        select(page);
        ++clicks;
        EXPECT_EQ(gauge->last_mouse_result(), std::optional<std::int32_t>(0)) << page_names[page];
        EXPECT_EQ(clicks_heard(), clicks) << page_names[page];
        gauge->frame();
        EXPECT_EQ(knob_index(), double(page - 1)) << page_names[page];
    }
    // The page's texts follow: FUEL's left column, say.
    select(fuel);
    gauge->update();
    EXPECT_EQ(text(l1), fixed_text(fuel, l1, celsius));
}

TEST_F(EngineReadoutControls, TheSelectedPageSelectedAgainStaysAndClicks)
{
    select(elec);
    select(elec);
    EXPECT_EQ(clicks_heard(), 2);
    gauge->update();
    EXPECT_EQ(knob_index(), 1.0);
}

TEST_F(EngineReadoutControls, SelSwitchesTheUnitBackAndForthWithAClick)
{
    toggle_unit();
    EXPECT_EQ(gauge->last_mouse_result(), std::optional<std::int32_t>(1));
    EXPECT_EQ(unit_shown(), fahrenheit);
    // The unit stays through page changes.
    select(temp);
    select(inst);
    EXPECT_EQ(unit_shown(), fahrenheit);
    toggle_unit();
    EXPECT_EQ(gauge->last_mouse_result(), std::optional<std::int32_t>(1));
    EXPECT_EQ(unit_shown(), celsius);
    EXPECT_EQ(clicks_heard(), 4);
}

// EXCD, the two arrows, and a label's surroundings have no area.
TEST_F(EngineReadoutControls, WhatHasNoAreaDoesNothing)
{
    select(elec);
    sound->calls.clear();
    const Point nothing[] = {
        {150, 67},  // EXCD
        {15, 31},   // up arrow
        {15, 66},   // down arrow
        {60, 30},   // a text window
        {125, 21},  // just left of INST
        {134, 24},  // just below INST
        {247, 48},  // just left of SEL
    };
    for (const Point& p : nothing) {
        gauge->click(p.x, p.y);
        EXPECT_EQ(gauge->last_mouse_result(), std::nullopt) << p.x << ", " << p.y;
    }
    EXPECT_EQ(clicks_heard(), 0);
    gauge->update();
    EXPECT_EQ(knob_index(), 1.0);
    select(inst);
    EXPECT_EQ(unit_shown(), celsius);
}

// The click is the module's own resource, made after the elements are
// initialized and released after they are killed; page and unit are the
// module's and survive a new install.
TEST_F(EngineReadoutControls, PageAndUnitOutliveKillAndANewInstall)
{
    EXPECT_EQ(sound->description.buffer_bytes, click_sample_bytes);  // this module's click, not another's
    EXPECT_TRUE(gauge->image().holds(sound->description.format, 16));
    select(fuel);
    toggle_unit();

    std::vector<std::pair<std::string, std::size_t>> sound_calls;  // with the host's log length at the time
    sound->on_call = [&](const std::string& call) { sound_calls.emplace_back(call, host.log().size()); };
    host.clear_log();
    gauge->kill();
    EXPECT_EQ(host.log().back().service, "kill_elements");
    EXPECT_EQ(sound_calls,
              (std::vector<std::pair<std::string, std::size_t>>{{"release buffer", 2}, {"release device", 2}}));
    EXPECT_EQ(sound->buffers_alive(), 0);
    gauge->install();
    host.clear_log();
    sound_calls.clear();
    gauge->initialize();
    ASSERT_FALSE(sound_calls.empty());
    EXPECT_EQ(sound_calls.front(), (std::pair<std::string, std::size_t>{"create device", 1}));
    EXPECT_EQ(sound->buffers_alive(), 1);
    sound->on_call = nullptr;
    gauge->update();
    EXPECT_EQ(knob_index(), 4.0);
    EXPECT_EQ(text(l1), fixed_text(fuel, l1, fahrenheit));
    select(inst);
    EXPECT_EQ(unit_shown(), fahrenheit);
    EXPECT_EQ(clicks_heard(), 3);
}

TEST_F(EngineReadoutControls, WithoutASoundDeviceTheClicksStillChangeTheGauge)
{
    gauge->kill();
    sound->no_device = true;
    gauge->start();
    EXPECT_EQ(sound->buffers_made(), 1);  // the one made before
    select(power);
    toggle_unit();
    EXPECT_EQ(clicks_heard(), 0);
    gauge->update();
    EXPECT_EQ(knob_index(), 2.0);
    select(inst);
    EXPECT_EQ(unit_shown(), fahrenheit);
}
