// A panel of fixture gauges: the mouse at a panel position reaches the
// topmost gauge there in that gauge's own pixels, scaled boxes included,
// and the picture puts each gauge in its box over its window.
#include <array>

#include "program/panel.h"
#include "simulator/module_threads.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr std::uint32_t report_position = 0x9000;
constexpr int fixture_width = 64, fixture_height = 48;  // the fixture's face

struct Report {
    std::string module;
    int x, y;
    bool operator==(const Report&) const = default;
};
void PrintTo(const Report& r, std::ostream* out) { *out << r.module << " (" << r.x << ", " << r.y << ")"; }

// The gauge positions the fixture's callbacks reported, in order.
std::vector<Report> reports(const PanelHost& host)
{
    std::vector<Report> seen;
    for (const auto& event : host.key_events())
        if (event.event_id == report_position)
            seen.push_back({event.module, std::int16_t(event.value >> 16), std::int16_t(event.value & 0xFFFF)});
    return seen;
}

// FixtureGauge at its own size at (10, 10); FixtureTwin at (40, 20), twice
// as large, over part of it.
class PanelTest : public HostTest {
protected:
    std::unique_ptr<Panel> panel;
    void SetUp() override
    {
        const std::vector<PanelPlacement> placements = {
            {.where = "p.cfg:2: gauge00", .path = fixture_path("FixtureGauge"), .x = 10, .y = 10},
            {.where = "p.cfg:3: gauge01",
             .path = fixture_path("FixtureTwin"),
             .gauge_name = "fixture_gauge",
             .x = 40,
             .y = 20,
             .width = 2 * fixture_width,
             .height = 2 * fixture_height},
        };
        panel = std::make_unique<Panel>(host, placements, std::vector<std::optional<Image>>{std::nullopt}, false);
        panel->start();
        host.clear_log();
    }
};

}  // namespace

TEST_F(PanelTest, TheMouseReachesTheTopmostGaugeInItsOwnPixels)
{
    // The fixture's drag area, (44, 0) to (63, 47), reports where it is
    // pressed and dragged, counted from the area.
    panel->press(10 + 8, 10 + 10);  // FixtureGauge alone: its own pixels (8, 10), no area there
    panel->release();
    panel->press(40 + 2 * 50, 20 + 2 * 10);  // on the twin, drawn twice as large: its (50, 10)
    panel->move(40 + 2 * 52 + 1, 20 + 2 * 30 + 1);
    panel->move(0, 0);  // off both gauges, the button still held: still the twin's, at its (-20, -10)
    panel->release();
    panel->press(10 + 50, 10 + 5);  // FixtureGauge's drag area, where the twin does not cover it
    panel->release();
    EXPECT_EQ(reports(host),
              (std::vector<Report>{{"FixtureTwin.gau", 6, 10},
                                   {"FixtureTwin.gau", 8, 30},
                                   {"FixtureTwin.gau", -64, -10},
                                   {"FixtureGauge.gau", 6, 5}}));
}

TEST_F(PanelTest, ThePictureHoldsEachGaugeInItsBox)
{
    panel->frame();
    // A window without a background spans its gauges and a margin.
    EXPECT_EQ(panel->width(), 40 + 2 * fixture_width + 16);
    EXPECT_EQ(panel->height(), 20 + 2 * fixture_height + 16);
    const Image picture = panel->picture();
    const Image& own = panel->placements()[0].gauge->frame_image();
    const Image& twin = panel->placements()[1].gauge->frame_image();
    const int x = 3, y = 40;  // a point of FixtureGauge that the twin leaves uncovered
    ASSERT_FALSE(is_transparent(own.at(x, y)));
    EXPECT_EQ(picture.at(10 + x, 10 + y), own.at(x, y) | 0xFF000000u);
    // Twice as large, without blur: each of its pixels a block of two by two.
    for (const auto& [tx, ty] : std::vector<std::pair<int, int>>{{20, 20}, {63, 47}, {0, 30}}) {
        if (is_transparent(twin.at(tx, ty))) continue;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(picture.at(40 + 2 * tx + dx, 20 + 2 * ty + dy), twin.at(tx, ty) | 0xFF000000u)
                    << tx << "," << ty;
    }
}

TEST(PanelRefusals, EveryGaugeThatCannotRunIsNamedAndNoneRuns)
{
    PanelHost host;
    auto placed = [](const char* where, const char* module, const char* gauge_name) {
        return PanelPlacement{.where = where, .path = fixture_path(module), .gauge_name = gauge_name};
    };
    try {
        Panel panel(host,
                    {placed("p.cfg:2: gauge00", "FixtureGauge", ""),
                     placed("p.cfg:3: gauge01", "FixtureTwin", "another_gauge"),
                     placed("p.cfg:4: gauge02", "NoSuchFixture", "")},
                    {std::nullopt},
                    false);
        FAIL() << "the panel was made";
    } catch (const PanelError& error) {
        EXPECT_EQ(error.problems,
                  (std::vector<std::string>{
                      "p.cfg:3: gauge01: FixtureTwin.gau holds no gauge called 'another_gauge' (its gauge is "
                      "'fixture_gauge')",
                      "p.cfg:4: gauge02: NoSuchFixture.gau: no such file: " + fixture_path("NoSuchFixture")}));
    }
}

TEST(PanelRefusals, MoreModulesThanTheLimitAreRefusedBeforeAnyLoads)
{
    PanelHost host;
    PanelHost::limit_modules(1);
    std::vector<std::string> problems;
    try {
        // One module placed twice is one module; the second is one too many.
        Panel panel(host,
                    {{.where = "p.cfg:2: gauge00", .path = fixture_path("FixtureGauge")},
                     {.where = "p.cfg:3: gauge01", .path = fixture_path("FixtureGauge"), .x = 80},
                     {.where = "p.cfg:4: gauge02", .path = fixture_path("FixtureTwin")}},
                    {std::nullopt},
                    false);
    } catch (const PanelError& error) {
        problems = error.problems;
    }
    PanelHost::limit_modules(max_loaded_modules);
    EXPECT_EQ(problems,
              std::vector<std::string>{
                  "p.cfg:4: gauge02: FixtureTwin.gau: cannot be loaded: the host runs at most 1 modules at once"});
    EXPECT_TRUE(host.gauges().empty()) << "no module was loaded";
}

TEST(PanelRefusals, AGaugeRefusedAtItsStartIsNamedBeforeAnyFrame)
{
    PanelHost host;
    Panel panel(host,
                {{"p.cfg:2: gauge00", fixture_path("FixtureGauge"), "", 0, 0, 0, 0, 0, nullptr},
                 {"p.cfg:3: gauge01", fixture_path("FixtureMouseNoEnd"), "", 0, 0, 0, 0, 0, nullptr}},
                {std::nullopt},
                false);
    try {
        panel.start();
        FAIL() << "the panel started";
    } catch (const PanelError& error) {
        ASSERT_EQ(error.problems.size(), 1u);
        EXPECT_EQ(error.problems[0].rfind("p.cfg:3: gauge01: FixtureMouseNoEnd.gau: mouse list record 3", 0), 0u)
            << error.problems[0];
    }
    EXPECT_TRUE(host.calls_to("update_elements").empty()) << "no frame ran";
}

// A panel that stops a gauge at fault, as the live window's does: that gauge
// is named with its fault, called no more and crossed out at its placement,
// while the other goes on.
TEST(PanelStoppingGauges, AGaugeAtFaultIsStoppedAndCrossedOutWhileTheOtherGoesOn)
{
    PanelHost host;
    const std::vector<PanelPlacement> placements = {
        {.where = "p.cfg:2: gauge00", .path = fixture_path("FixtureFaulting")},
        {.where = "p.cfg:3: gauge01", .path = fixture_path("FixtureWithVar"), .x = 80},
    };
    Panel panel(host, placements, {std::nullopt}, false);
    panel.start();
    panel.stop_failed_gauges();
    panel.frame();
    const Image before = panel.picture();
    EXPECT_TRUE(panel.failures().empty());

    host.set_variable(503, 1);  // the faulting fixture writes through a null pointer in update
    panel.frame();
    ASSERT_EQ(panel.failures().size(), 1u);
    EXPECT_EQ(panel.failures()[0].rfind("p.cfg:2: gauge00: FixtureFaulting.gau: update: the module's code faulted", 0),
              0u)
        << panel.failures()[0];
    const Image& after = panel.picture();
    // Both diagonals meet at the box's centre, in the colour of its frame.
    const int cx = fixture_width / 2, cy = fixture_height / 2;
    EXPECT_NE(after.at(cx, cy), before.at(cx, cy));
    EXPECT_EQ(after.at(cx, cy), after.at(0, 0));
    EXPECT_EQ(after.at(cx, cy), after.at(fixture_width - 1, fixture_height - 1));
    EXPECT_EQ(after.at(12, cy), before.at(12, cy)) << "off the cross the gauge's last picture stays";
    for (int y = 0; y < fixture_height; ++y)
        for (int x = 80; x < 80 + fixture_width; ++x) ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;

    auto updates = [&](const std::string& module) {
        int count = 0;
        for (const auto& call : host.calls_to("lookup_var")) count += call.module == module;
        return count;
    };
    host.clear_log();
    panel.frame();
    panel.frame();
    panel.press(cx, cy);  // reaches nothing
    panel.release();
    EXPECT_EQ(updates("FixtureFaulting.gau"), 0);
    EXPECT_EQ(updates("FixtureWithVar.gau"), 2);
    EXPECT_TRUE(host.key_events().empty());
    EXPECT_EQ(panel.failures().size(), 1u);
}
