// The real modules on a panel as the screen shows it: the monitor's text
// boxes keep their black where the bitmaps' black shows the panel, and one
// module placed in two windows at two sizes draws in both and takes the
// mouse at both.
#include <algorithm>

#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "program/panel.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr std::uint32_t panel_colour = 0x3C4248;  // around and between the windows without a background
constexpr std::uint32_t colour_mask = 0xFFFFFF;

std::string folder_of(const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); }

// A panel file of lines read as a file is, its modules beside the tests,
// every gauge found (finding one by its gauge's name reads the modules in
// a host of its own, before the panel's host exists).
struct Resolved {
    std::vector<PanelPlacement> placements;
    std::size_t windows = 0;
};

Resolved resolved(const std::string& text)
{
    const std::string folder = folder_of(module_path("DeiceSwitches"));
    PanelFile file;
    std::vector<std::string> problems;
    EXPECT_TRUE(parse_panel_file(folder + "two.cfg", text, file, problems));
    Resolved out{resolve_panel(folder + "two.cfg", file, folder, problems), file.windows.size()};
    EXPECT_EQ(problems, std::vector<std::string>{});
    return out;
}

std::unique_ptr<Panel> started(PanelHost& host, const Resolved& panel_file)
{
    auto panel = std::make_unique<Panel>(
        host, panel_file.placements, std::vector<std::optional<Image>>(panel_file.windows), false);
    panel->start();
    return panel;
}

}  // namespace

TEST(PanelDrawing, TextBoxesKeepTheirBlackWhileTheBitmapsBlackShowsThePanel)
{
    namespace monitor = expected::enginereadout;
    const Resolved file = resolved("[Window00]\ngauge00=EngineReadout, 16, 16\n");
    PanelHost host;
    auto panel = started(host, file);
    panel->frame();
    const Image& picture = panel->picture();
    const Image& own = panel->placements()[0].gauge->frame_image();
    auto in_a_box = [&](int x, int y) {
        return std::any_of(std::begin(monitor::field_positions), std::end(monitor::field_positions), [&](auto at) {
            return x >= at.x && y >= at.y && x < at.x + monitor::field_size.width &&
                   y < at.y + monitor::field_size.height;
        });
    };
    int box_black = 0, bitmap_black = 0;
    for (int y = 0; y < own.height; ++y) {
        for (int x = 0; x < own.width; ++x) {
            const std::uint32_t drawn = picture.at(16 + x, 16 + y) & colour_mask;
            if (in_a_box(x, y)) {
                // A box's pixel is its text's red or its black, never the panel.
                ASSERT_TRUE(drawn == 0 || drawn == 0xFF0000) << x << "," << y << ": " << std::hex << drawn;
                box_black += drawn == 0;
            } else if ((own.at(x, y) & colour_mask) == 0) {
                EXPECT_EQ(drawn, panel_colour) << x << "," << y;
                ++bitmap_black;
            } else {
                EXPECT_EQ(drawn, own.at(x, y) & colour_mask) << x << "," << y;
            }
        }
    }
    EXPECT_GT(box_black, 0);
    EXPECT_GT(bitmap_black, 0);
}

// The switch panel by its module's name in one window and by its gauge's
// name at twice its size in another: both drawn from the one gauge, and a
// click on either flips the same switch.
TEST(PanelDrawing, OneGaugeInTwoWindowsAtTwoSizesDrawsInBothAndTakesClicksAtBoth)
{
    namespace switches = expected::deiceswitches;
    const int w = switches::gauge_width, h = switches::gauge_height;
    const Resolved file = resolved(
        "[Window Titles]\nWindow00=Main\nWindow01=Mini\n[Window00]\ngauge00=DeiceSwitches, 10, 10\n"
        "[Window01]\ngauge00=" +
        std::string(switches::gauge_name) + ", 20, 20, " + std::to_string(2 * w) + ", " + std::to_string(2 * h) + "\n");
    PanelHost host;
    auto panel = started(host, file);
    ASSERT_EQ(panel->placements().size(), 2u);
    Gauge& gauge = *panel->placements()[0].gauge;
    EXPECT_EQ(panel->placements()[1].gauge, &gauge);
    EXPECT_EQ(host.gauges().size(), 1u) << "one module, loaded once";
    EXPECT_EQ(host.calls_to("install_elements").size(), 1u) << "and installed once";
    // The second window stands right of the first: its gauge box and margin, and the gap.
    const int second = 10 + w + 16 + 16;

    // Both placements show what the gauge's own picture shows, the second
    // each pixel as a block of two by two.
    auto both_show_the_gauge = [&](const char* when) {
        panel->frame();
        const Image& picture = panel->picture();
        const Image& own = gauge.frame_image();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t expected = is_transparent(own.at(x, y)) ? panel_colour : own.at(x, y) & colour_mask;
                ASSERT_EQ(picture.at(10 + x, 10 + y) & colour_mask, expected) << when << ": " << x << "," << y;
                for (int d = 0; d < 4; ++d)
                    ASSERT_EQ(picture.at(second + 20 + 2 * x + d % 2, 20 + 2 * y + d / 2) & colour_mask, expected)
                        << when << ", twice as large: " << x << "," << y;
            }
        }
    };
    both_show_the_gauge("before any click");
    const auto& srf = switches::srf;
    auto shown = [&] { return gauge.element(srf.element)->shown; };
    const double off = shown();
    const int cx = srf.area.x + srf.area.width / 2, cy = srf.area.y + srf.area.height / 2;
    panel->press(second + 20 + 2 * cx, 20 + 2 * cy);  // on the second placement
    panel->release();
    panel->frame();
    EXPECT_NE(shown(), off);
    both_show_the_gauge("after a click on the second");
    panel->press(10 + cx, 10 + cy);  // on the first
    panel->release();
    panel->frame();
    EXPECT_EQ(shown(), off);
    both_show_the_gauge("after a click on the first");
}
