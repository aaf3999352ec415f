// The knobs in the drawn frame: at rest on their positions and cut off at
// the gauge's bottom edge, and after a drag lifted by the lever value times
// 0.002563 px, rounded.
#include "leverbank_fixture.h"

using namespace leverbank_test;

namespace {

// Above a knob its middle column is pure black background (the slots lie
// elsewhere), so the knob's top edge is the first row drawn in it.
int knob_middle(const Lever& lever) { return lever.knob_x + lever.knob_width / 2; }

int first_drawn_row(const panelhost::Image& frame, int x)
{
    for (int y = 0; y < frame.height; ++y)
        if ((frame.at(x, y) & 0x00FFFFFFu) != 0) return y;
    return -1;
}

bool is_tan(std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 140 && r > g && g > b && b > 80;
}

class LeverRenderTest : public LeverBankTest {};

}  // namespace

TEST_F(LeverRenderTest, AtRestKnobsStandOnTheirPositionsCutOffAtTheBottom)
{
    gauge->frame();
    const panelhost::Image& frame = gauge->frame_image();
    ASSERT_EQ(frame.width, gauge_width);
    ASSERT_EQ(frame.height, gauge_height);
    for (const Lever& lever : levers) {
        const std::string trace = lever.name;
        EXPECT_EQ(first_drawn_row(frame, knob_middle(lever)), lever.knob_y) << trace;
        // The knob reaches past row 67; what the gauge shows of it ends there.
        EXPECT_NE(frame.at(knob_middle(lever), gauge_height - 1) & 0x00FFFFFFu, 0u) << trace;
    }
}

// Press, move, frame: the dragged knob rises, the others stay put.
TEST_F(LeverRenderTest, ADraggedKnobFollowsItsLever)
{
    struct Case {
        int y;
        int lift;  // round(value * 0.002563), the value a drag sends from y
    };
    const Case cases[] = {{0, 42}, {17, 31}, {34, 21}, {67, 1}, {68, 0}};
    for (int i = 0; i < 6; ++i) {
        const Lever& lever = levers[i];
        for (const Case& c : cases) {
            const std::string trace = std::string(lever.name) + ", y " + std::to_string(c.y);
            for (const Lever& other : levers) host.set_variable(other.variable, 0.0);
            gauge->press(lever.column_left + 1, 60);
            gauge->move(lever.column_left + 1, c.y);
            gauge->release();
            gauge->frame();
            EXPECT_EQ(gauge->element(lever.element)->shown, double(lever_value_at(c.y))) << trace;
            const panelhost::Image& frame = gauge->frame_image();
            for (const Lever& other : levers) {
                const int expected = &other == &lever ? other.knob_y - c.lift : other.knob_y;
                EXPECT_EQ(first_drawn_row(frame, knob_middle(other)), expected)
                    << other.name << " after dragging " << trace;
            }
        }
    }
}

// The throttle knob's tan stripe, rows 6 to 8 of its bitmap, moves with it.
TEST_F(LeverRenderTest, TheThrottleStripeRisesWithTheKnob)
{
    const Lever& throttle = levers[3];
    const int x = knob_middle(throttle);
    gauge->press(throttle.column_right, 17);  // 12287: 31 px up
    gauge->frame();
    const panelhost::Image& frame = gauge->frame_image();
    const int top = throttle.knob_y - 31;
    for (int y = 0; y < gauge_height; ++y)
        EXPECT_EQ(is_tan(frame.at(x, y)), y >= top + 6 && y <= top + 8) << "row " << y;
}
