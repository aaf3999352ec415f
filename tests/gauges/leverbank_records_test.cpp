// The quadrant's records as the host receives them: header, element tree,
// knob sliders and the mouse list with its tooltips and columns.
#include <bit>

#include "leverbank_fixture.h"

using namespace gaugekit;
using namespace leverbank_test;

// Compares the records the module hands to the host with the values in leverbank_expected.h, using
// the gauge that the fixture has already loaded and started. The header comes first, then the
// element tree below the root, then the mouse list in two ways: as raw records, and through
// hit_test() across the gauge's width. The second mouse test finds children by their index in that
// list, so a change in the order of the records upsets both mouse tests.
TEST_F(LeverBankTest, HeaderNamesTheQuadrant)
{
    EXPECT_STREQ(gauge->header().name, "Falcar_Twin_Quadrant");
    EXPECT_EQ(gauge->header().size_mm, 161u);
    EXPECT_EQ(gauge->header().version, 610u);
}

TEST_F(LeverBankTest, BackgroundCarriesTheSixKnobsAndNothingElse)
{
    // The root plus its six knobs; one more element anywhere in the tree fails here.
    ASSERT_EQ(gauge->elements().size(), 7u);
    const panelhost::HostElement* root = gauge->element("root");
    ASSERT_NE(root, nullptr);
    const ElementHeader& header = *root->record;
    EXPECT_EQ(header.type, element_static_image);
    EXPECT_EQ(header.resource_id, background_bitmap);
    EXPECT_EQ(header.position.x, 0);
    EXPECT_EQ(header.position.y, 0);
    EXPECT_EQ(header.draw_flags, 0x01u);
    EXPECT_EQ(header.failures, nullptr);
    // Addresses are compared, not contents: the record has to point back at this very gauge's
    // header.
    EXPECT_EQ(header.gauge, &gauge->header());
    EXPECT_EQ(root->image_record.width, gauge_width);
    EXPECT_EQ(root->image_record.height, gauge_height);
    // Entries 0 to 5 are the knobs, and the null after them ends the list.
    EXPECT_EQ(header.next_list[6], nullptr);
}

TEST_F(LeverBankTest, EachKnobIsASliderOnItsLeverVariable)
{
    for (const Lever& lever : levers) {
        const std::string trace = lever.name;
        const panelhost::HostElement* element = gauge->element(lever.element);
        ASSERT_NE(element, nullptr) << trace;
        const auto& slider = *reinterpret_cast<const SliderElement*>(element->record);
        EXPECT_EQ(slider.header.type, element_slider) << trace;
        EXPECT_EQ(slider.header.resource_id, lever.knob_bitmap) << trace;
        EXPECT_EQ(slider.header.position.x, lever.knob_x) << trace;
        EXPECT_EQ(slider.header.position.y, lever.knob_y) << trace;
        EXPECT_EQ(slider.header.image_origin.x, 0) << trace;
        EXPECT_EQ(slider.header.image_origin.y, 0) << trace;
        EXPECT_EQ(slider.header.draw_flags, 0x03u) << trace;
        EXPECT_EQ(slider.header.next_list, nullptr) << trace;
        EXPECT_EQ(slider.header.failures, nullptr) << trace;
        EXPECT_EQ(slider.header.gauge, &gauge->header()) << trace;

        // With neither a variable nor a callback for x, the knob can move only up and down.
        EXPECT_EQ(slider.x_source.id, 0) << trace;
        EXPECT_EQ(slider.x_callback, nullptr) << trace;
        EXPECT_EQ(slider.x_padding, 0u) << trace;
        // Compared as bits because -0.0 == 0.0 holds, so a plain comparison would let a negative
        // zero through.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(slider.x_scale), 0u) << trace;
        EXPECT_EQ(slider.y_source.id, lever.variable) << trace;
        EXPECT_EQ(slider.y_callback, nullptr) << trace;
        // About -0.002563 px per unit, negative because y grows downward and the knob must rise.
        // Full travel, 16383, lifts it by about 42 px, which takes a propeller knob from y 42 to
        // the top edge. The bits are compared so that a change in the last digit fails too.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(slider.y_scale), 0xbf64ff0025bfad2aull) << trace;

        ASSERT_EQ(element->images.size(), 1u) << trace;
        EXPECT_EQ(element->images[0].width, lever.knob_width) << trace;
        EXPECT_EQ(element->images[0].height, lever.knob_height) << trace;
    }
}

TEST_F(LeverBankTest, MouseListHasTheFifteenRecords)
{
    // Holds the fields that vary from record to record; y, event_id and user_data must be 0
    // throughout and are checked in the loop.
    struct Expected {
        std::int32_t kind, x, width, height, cursor;
        std::uint32_t help_id, mouse_flags;
        bool callback;
    };
    constexpr std::uint32_t drag = 0x800000;
    // Kind 1 opens a group, 2 is a child in it, 3 closes it and 0 ends the list. A child's x
    // counts from its group's left edge: throttle 2 has 39 in the group at 54, so it starts at
    // gauge x 93 and, 38 wide, ends at 130.
    const Expected expected[] = {
        {1, 0, 0, 0, -1, 0, 0, false},
        {1, 0, 47, 68, -1, 0xa024, 0, false},
        {2, 0, 23, 68, 5, 0, drag, true},
        {2, 24, 23, 68, 5, 0, drag, true},
        {3, 0, 0, 0, -1, 0, 0, false},
        {1, 54, 77, 68, -1, 0xa019, 0, false},
        {2, 0, 38, 68, 5, 0, drag, true},
        {2, 39, 38, 68, 5, 0, drag, true},
        {3, 0, 0, 0, -1, 0, 0, false},
        {1, 137, 47, 68, -1, 0xa025, 0, false},
        {2, 0, 23, 68, 5, 0, drag, true},
        {2, 24, 23, 68, 5, 0, drag, true},
        {3, 0, 0, 0, -1, 0, 0, false},
        {3, 0, 0, 0, -1, 0, 0, false},
        {0, 0, 0, 0, -1, 0, 0, false},
    };
    // Calling front() on an empty container is undefined, so the test must stop here if there are
    // no areas.
    ASSERT_FALSE(gauge->mouse_areas().empty());
    const MouseRect* list = gauge->mouse_areas().front().rect;
    for (int i = 0; i < 15; ++i) {
        const std::string trace = "record " + std::to_string(i + 1);
        const MouseRect& rect = list[i];
        const Expected& want = expected[i];
        EXPECT_EQ(rect.kind, want.kind) << trace;
        EXPECT_EQ(rect.x, want.x) << trace;
        EXPECT_EQ(rect.y, 0) << trace;
        EXPECT_EQ(rect.width, want.width) << trace;
        EXPECT_EQ(rect.height, want.height) << trace;
        EXPECT_EQ(rect.cursor, want.cursor) << trace;
        EXPECT_EQ(rect.help_id, want.help_id) << trace;
        EXPECT_EQ(rect.mouse_flags, want.mouse_flags) << trace;
        EXPECT_EQ(rect.event_id, 0u) << trace;
        // Only the presence of a callback is compared; which lever it sets shows when it is
        // called.
        EXPECT_EQ(rect.callback != nullptr, want.callback) << trace;
        EXPECT_EQ(rect.user_data, 0u) << trace;
    }
}

// Every pixel column of the gauge: which lever's column it lies in, if
// any, and which pair's tooltip shows over it.
TEST_F(LeverBankTest, HitTestingFindsColumnsGapsAndTooltips)
{
    // A tooltip spans the whole pair, including the one-pixel gap between its columns: x 23 gives
    // 0xa024 though no lever lies there, while x 50, between two pairs, gives 0.
    auto tooltip_at = [](int x) -> std::uint32_t {
        if (x <= 46) return 0xa024;
        if (x >= 54 && x <= 130) return 0xa019;
        if (x >= 137 && x <= 183) return 0xa025;
        return 0;
    };
    const MouseRect* list = gauge->mouse_areas().front().rect;
    for (int y : {0, 34, 67}) {
        for (int x = 0; x < gauge_width; ++x) {
            const std::string trace = "x " + std::to_string(x) + ", y " + std::to_string(y);
            // The columns do not overlap, so at most one lever matches; null means a gap.
            const Lever* under = nullptr;
            for (const Lever& lever : levers)
                if (x >= lever.column_left && x <= lever.column_right) under = &lever;
            const panelhost::MouseHit hit = gauge->hit_test(x, y);
            EXPECT_EQ(hit.help_id, tooltip_at(x)) << trace;
            EXPECT_EQ(hit.cursor, under ? 5 : -1) << trace;
            // Asserted because the child is dereferenced below whenever a lever is expected.
            ASSERT_EQ(hit.child != nullptr, under != nullptr) << trace;
            if (under) {
                // Children stand in lever order in the list, two per pair.
                const int lever_index = int(under - levers);
                // Pairs start four records apart: two children, a close and the next open. Lever 3
                // gives 2 + 3 / 2 * 4 + 3 % 2 = 2 + 4 + 1 = 7, the second throttle's record.
                EXPECT_EQ(hit.child->rect, &list[2 + lever_index / 2 * 4 + lever_index % 2]) << trace;
            }
        }
    }
    // x 30 lies inside the second propeller column, so only the row, one past either end, can
    // cause the miss.
    EXPECT_EQ(gauge->hit_test(30, gauge_height).child, nullptr);
    EXPECT_EQ(gauge->hit_test(30, -1).child, nullptr);
}
