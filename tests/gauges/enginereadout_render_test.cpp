// The monitor as drawn: red texts on their black boxes inside the two dark
// windows, on every page in both units.
#include <algorithm>

#include "enginereadout_fixture.h"

using namespace enginereadout_test;

namespace {

constexpr std::uint32_t red = 0xFFFF0000u, black = 0xFF000000u;

struct Box {
    int x, y, width, height;
    bool holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

constexpr Box box_of(Field f)
{
    return {field_positions[f].x, field_positions[f].y, field_size.width, field_size.height};
}
const Box boxes[] = {box_of(l1), box_of(l2), box_of(l3), box_of(r1), box_of(r2), box_of(r3)};

// Where a box's red pixels lie; empty (width 0) when it has none.
Box red_extent(const panelhost::Image& frame, const Box& box)
{
    int left = box.x + box.width, right = -1, top = box.y + box.height, bottom = -1;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (frame.at(x, y) == red) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? Box{0, 0, 0, 0} : Box{left, top, right - left + 1, bottom - top + 1};
}

class EngineReadoutRender : public EngineReadoutTest {};

}  // namespace

TEST_F(EngineReadoutRender, TextsAreDrawnInTheirBoxesOnEveryPageInBothUnits)
{
    std::vector<Setting> cruise;
    for (std::int32_t id : engine_vars) cruise.emplace_back(id, 20000.0);
    cruise.emplace_back(var::outside_air_raw, 0.0625);
    for (int unit = 0; unit < 2; ++unit) {
        for (Page page : all_pages) {
            select(page);
            show(cruise);
            gauge->frame();
            const panelhost::Image& frame = gauge->frame_image();
            const std::string where = std::string(page_names[page]) + (unit ? " in F" : " in C");
            // Red only in the boxes, and each box black around its text.
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const bool in_box =
                        std::any_of(std::begin(boxes), std::end(boxes), [&](const Box& b) { return b.holds(x, y); });
                    if (in_box)
                        ASSERT_TRUE(frame.at(x, y) == red || frame.at(x, y) == black) << where << " " << x << ", " << y;
                    else
                        ASSERT_NE(frame.at(x, y), red) << where << " " << x << ", " << y;
                }
            for (int f = 0; f < 6; ++f) {
                const Box drawn = red_extent(frame, boxes[f]);
                const std::string name = where + " " + field_names[f] + " \"" + text(Field(f)) + "\"";
                if (text(Field(f)).find_first_not_of(' ') == std::string::npos) {
                    EXPECT_EQ(drawn.width, 0) << name;
                    continue;
                }
                // Tall enough to read, and a text of up to nine characters whole
                // within its box, clear of the edges.
                EXPECT_GE(drawn.height, 9) << name;
                if (text(Field(f)).size() <= 9) {
                    EXPECT_GT(drawn.x, boxes[f].x) << name;
                    EXPECT_LT(drawn.x + drawn.width, boxes[f].x + boxes[f].width) << name;
                }
                EXPECT_GT(drawn.y, boxes[f].y) << name;
                EXPECT_LT(drawn.y + drawn.height, boxes[f].y + boxes[f].height) << name;
            }
        }
        toggle_unit();
    }
}

// A fixed-pitch face: ELEC's L2 and R2, " SYS  VLT" and "28.5  VLT", take
// the same width, their last letters ending in the same column.
TEST_F(EngineReadoutRender, TheFaceIsFixedPitch)
{
    select(elec);
    show({});
    gauge->frame();
    ASSERT_EQ(std::string(fixed_text(elec, l2, celsius)).size(), std::string(fixed_text(elec, r2, celsius)).size());
    const Box left = red_extent(gauge->frame_image(), boxes[l2]);
    const Box right = red_extent(gauge->frame_image(), boxes[r2]);
    EXPECT_EQ(left.x + left.width - boxes[l2].x, right.x + right.width - boxes[r2].x);
}
