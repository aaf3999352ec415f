// The switch panel as drawn: the background's off picture wherever a switch
// is off, the switch's on picture over its column where it is on, with the
// picture's pure black corners showing what lies beneath. Each frame is
// also written for review to build/switches/.
#include <windows.h>

#include "deiceswitches_fixture.h"

using namespace deiceswitches_test;

namespace {

std::uint32_t colour(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

class DeiceSwitchesRenderTest : public DeiceSwitchesTest {
protected:
    void expect_drawn(const std::vector<bool>& on, const char* picture)
    {
        gauge->frame();
        const panelhost::Image& frame = gauge->frame_image();
        ASSERT_EQ(frame.width, gauge_width);
        ASSERT_EQ(frame.height, gauge_height);
        const panelhost::Image& background = gauge->element("root")->images[0];
        int wrong = 0;
        for (const Switch& s : all_switches) {
            const panelhost::Image& on_picture = gauge->element(s.element)->images[0];
            for (int y = 0; y < gauge_height; ++y) {
                for (int x = 0; x < s.on.size.width; ++x) {
                    const int gauge_x = s.area.x + x;
                    const std::uint32_t over = on_picture.at(x, y);
                    const std::uint32_t expected = on[std::size_t(s.column)] && !panelhost::is_transparent(over)
                                                       ? over
                                                       : background.at(gauge_x, y);
                    if (colour(frame.at(gauge_x, y)) != colour(expected) && wrong++ < 5)
                        ADD_FAILURE() << picture << ": " << s.name << " at (" << gauge_x << ", " << y << ")";
                }
            }
        }
        const std::string folder = test_folder() + "..\\switches";
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string why;
        EXPECT_TRUE(panelhost::write_png(folder + "\\" + picture + ".png", frame, why)) << picture << ": " << why;
    }
};

}  // namespace

TEST_F(DeiceSwitchesRenderTest, EverySwitchOff) { expect_drawn({false, false, false, false, false}, "all-off"); }

TEST_F(DeiceSwitchesRenderTest, EverySwitchOn)
{
    for (const Switch& s : all_switches) click(s);
    expect_drawn({true, true, true, true, true}, "all-on");
}

TEST_F(DeiceSwitchesRenderTest, PitotHeatOnByTheHostsKeyEvent)
{
    gauge->frame();
    click(pitot_heat);
    expect_drawn({false, false, false, false, true}, "pitot-heat-by-key-event");
}
