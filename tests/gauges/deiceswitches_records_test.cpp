// The switch panel's records as the host receives them: header, the
// background with its five switch icons, and the five click areas.
#include "deiceswitches_fixture.h"

using namespace gaugekit;
using namespace deiceswitches_test;

// The fixture has already loaded and started the module, so these are the values the host holds,
// not a copy read from the file.
TEST_F(DeiceSwitchesTest, HeaderNamesThePanel)
{
    EXPECT_STREQ(gauge->header().name, gauge_name);
    EXPECT_EQ(gauge->header().size_mm, size_mm);
    EXPECT_EQ(gauge->header().version, 610u);
}

TEST_F(DeiceSwitchesTest, TheBackgroundCarriesFiveSwitchIconsSideBySide)
{
    // One background and five icons make six. The count is an ASSERT because the lines below
    // dereference elements without checking each one.
    ASSERT_EQ(gauge->elements().size(), 6u);
    const panelhost::HostElement& root = *gauge->element("root");
    EXPECT_EQ(root.record->type, element_static_image);
    EXPECT_EQ(root.record->resource_id, strip_off.id);
    EXPECT_EQ(root.record->draw_flags, 0x03u);
    EXPECT_EQ(root.record->failures, nullptr);
    EXPECT_EQ(root.image_record.width, gauge_width);
    EXPECT_EQ(root.image_record.height, gauge_height);
    // The five icons take entries 0 to 4, so entry 5 must be the null that ends the list.
    EXPECT_EQ(root.record->next_list[5], nullptr);

    // The first switch's list serves as the reference: one entry, key 1 with action 3, then a zero
    // pair. The loop compares the other icons' pointers with this address, so an equal but
    // separate copy would fail.
    const FailureRecord* shared_failures = gauge->element(srf.element)->record->failures;
    ASSERT_NE(shared_failures, nullptr);
    EXPECT_EQ(shared_failures[0].key, 1);
    EXPECT_EQ(shared_failures[0].action, 3);
    EXPECT_EQ(shared_failures[1].key, 0);
    EXPECT_EQ(shared_failures[1].action, 0);
    for (const Switch& s : all_switches) {
        const panelhost::HostElement* element = gauge->element(s.element);
        ASSERT_NE(element, nullptr) << s.name;
        // The cast relies on IconElement beginning with the common header that the host's record
        // pointer refers to.
        const auto& icon = *reinterpret_cast<const IconElement*>(element->record);
        EXPECT_EQ(icon.header.type, element_icon) << s.name;
        EXPECT_EQ(icon.header.resource_id, s.on.id) << s.name;
        EXPECT_EQ(icon.header.position.x, s.area.x) << s.name;
        EXPECT_EQ(icon.header.position.y, s.area.y) << s.name;
        EXPECT_EQ(icon.header.image_origin.x, 0) << s.name;
        EXPECT_EQ(icon.header.image_origin.y, 0) << s.name;
        EXPECT_EQ(icon.header.draw_flags, 0x03u) << s.name;
        EXPECT_EQ(icon.header.next_list, nullptr) << s.name;
        EXPECT_EQ(icon.header.failures, shared_failures) << s.name;
        EXPECT_EQ(icon.header.gauge, &gauge->header()) << s.name;
        // Only column 4 reads a host variable, 13; the four own switches must carry source id 0.
        EXPECT_EQ(icon.source.id, s.column == pitot_heat.column ? pitot_heat_variable : 0) << s.name;
        EXPECT_NE(icon.callback, nullptr) << s.name;
        EXPECT_EQ(icon.icon_count, 1) << s.name;
        ASSERT_EQ(element->images.size(), 1u) << s.name;
        EXPECT_EQ(element->images[0].width, s.on.size.width) << s.name;
        EXPECT_EQ(element->images[0].height, s.on.size.height) << s.name;
    }
}

// Four areas call the module; the fifth names the host's pitot heat toggle
// and no callback. Together they cover the whole strip.
TEST_F(DeiceSwitchesTest, FiveClickAreasCoverTheStrip)
{
    const std::vector<panelhost::MouseArea>& areas = gauge->mouse_areas();
    ASSERT_EQ(areas.size(), 6u);
    // The first area's rect is the head of the module's record array, so indexing from it also
    // reaches the two closing records, which have no entry among the six areas.
    const MouseRect* list = areas[0].rect;
    struct Record {
        std::int32_t kind, x, width, height, cursor;
        std::uint32_t mouse_flags, event_id;
        bool has_callback;
    };
    auto area = [](const Switch& s, std::uint32_t event_id, bool has_callback) {
        return Record{2, s.area.x, s.area.width, s.area.height, 5, 0x20000000, event_id, has_callback};
    };
    // Order counts, since records are compared by index: the enclosing kind 1 record, the five
    // switches from left to right, then kinds 3 and 0.
    const Record expected[] = {
        {1, 0, 0, 0, -1, 0, 0, false},
        area(srf, 0, true),
        area(prop_heat, 0, true),
        area(wsld_heat, 0, true),
        area(ice_light, 0, true),
        area(pitot_heat, pitot_heat_toggle, false),
        {3, 0, 0, 0, -1, 0, 0, false},
        {0, 0, 0, 0, -1, 0, 0, false},
    };
    // The bound is the length of the expected array; change the two together.
    for (int i = 0; i < 8; ++i) {
        const MouseRect& rect = list[i];
        const Record& want = expected[i];
        EXPECT_EQ(rect.kind, want.kind) << "record " << i + 1;
        EXPECT_EQ(rect.x, want.x) << "record " << i + 1;
        EXPECT_EQ(rect.y, 0) << "record " << i + 1;
        EXPECT_EQ(rect.width, want.width) << "record " << i + 1;
        EXPECT_EQ(rect.height, want.height) << "record " << i + 1;
        EXPECT_EQ(rect.cursor, want.cursor) << "record " << i + 1;
        EXPECT_EQ(rect.help_id, 0u) << "record " << i + 1;
        EXPECT_EQ(rect.mouse_flags, want.mouse_flags) << "record " << i + 1;
        EXPECT_EQ(rect.event_id, want.event_id) << "record " << i + 1;
        // Only the presence of a callback is compared, not its address.
        EXPECT_EQ(rect.callback != nullptr, want.has_callback) << "record " << i + 1;
        EXPECT_EQ(rect.user_data, 0u) << "record " << i + 1;
    }
    // Every pixel of the strip lies in exactly one switch's area.
    for (int x = 0; x < gauge_width; ++x) {
        // The bottom row, y 48, is probed, so an area even one pixel short would miss.
        const panelhost::MouseHit hit = gauge->hit_test(x, gauge_height - 1);
        ASSERT_NE(hit.child, nullptr) << "x " << x;
        // Index 0 is the enclosing record, so switches count from 1: x 27 gives 1, x 28 gives 2
        // and x 139 gives 5.
        EXPECT_EQ(hit.child->index, 1 + x / switch_width) << "x " << x;
    }
}
