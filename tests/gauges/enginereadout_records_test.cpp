// The monitor's records as the host receives them, and the host services
// its routines call: header, element tree, knob, text fields, mouse list,
// and the twenty host variables bound and looked up in their order.
#include <algorithm>
#include <cstring>

#include "enginereadout_fixture.h"

using namespace gaugekit;
using namespace enginereadout_test;

namespace {

// Services receive a variable as a 32-bit address in their first argument. These helpers turn the
// logged calls into ids or addresses, so a test can check the order of the variables and also
// which records were passed.
class EngineReadoutRecords : public EngineReadoutTest {
protected:
    // The ids of the variables handed to a service, in call order.
    std::vector<std::int32_t> variable_ids(const std::string& service) const
    {
        std::vector<std::int32_t> ids;
        // The id is read through the logged address when this runs, not when the call was made, so
        // the module's records must still be in memory.
        for (const auto& call : host.calls_to(service))
            ids.push_back(reinterpret_cast<const ModuleVar*>(std::uintptr_t(call.args[0]))->id);
        return ids;
    }

    // Addresses tell apart two records that carry the same id, which variable_ids cannot.
    std::vector<std::uint32_t> variable_addresses(const std::string& service) const
    {
        std::vector<std::uint32_t> addresses;
        for (const auto& call : host.calls_to(service)) addresses.push_back(call.args[0]);
        return addresses;
    }
};

// Compares byte by byte, so it works for reserved areas of whatever element type; a length of 0
// counts as all zero.
bool all_zero(const void* words, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(words);
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

// A vector, so that EXPECT_EQ can compare it directly with what variable_ids returns, both length
// and order.
const std::vector<std::int32_t> ids_in_order(std::begin(engine_vars), std::end(engine_vars));

}  // namespace

TEST_F(EngineReadoutRecords, HeaderNamesTheMonitor)
{
    EXPECT_STREQ(gauge->header().name, gauge_name);
    EXPECT_EQ(gauge->header().size_mm, size_mm);
    EXPECT_EQ(gauge->header().version, 610u);
}

// install: elements, then the twenty variables in their order, then the
// mouse list; update: elements first, then the same variables looked up.
TEST_F(EngineReadoutRecords, VariablesAreBoundAtInstallAndLookedUpAfterTheElements)
{
    // The fixture hands over a gauge that is already started. Killing it and clearing the log
    // leaves only the calls of this one install to compare.
    gauge->kill();
    host.clear_log();
    gauge->install();
    std::vector<std::string> expected = {"install_elements"};
    expected.insert(expected.end(), 20, "initialize_var");
    expected.insert(expected.end(), {"install_mouse_list", "register_mouse_list"});
    EXPECT_EQ(service_names(host.log()), expected);
    EXPECT_EQ(variable_ids("initialize_var"), ids_in_order);
    // Kept before the log is cleared below, because the update has to pass these very records
    // again.
    const std::vector<std::uint32_t> bound = variable_addresses("initialize_var");

    gauge->initialize();
    // Cleared after initialize, so that whatever it calls does not count towards the update.
    host.clear_log();
    gauge->update();
    expected = {"update_elements"};
    // One element call and then 20 lookups, 21 in all. Because the lookups come last, the
    // fixture's show() needs two updates before a new value reaches a text.
    expected.insert(expected.end(), 20, "lookup_var");
    EXPECT_EQ(service_names(host.log()), expected);
    EXPECT_EQ(variable_addresses("lookup_var"), bound);

    // Twenty records of their own, each with every field but its id left to the host.
    for (std::uint32_t address : bound) {
        // The size is passed too, so the whole record has to lie in the module's image, not just
        // its first byte.
        EXPECT_TRUE(gauge->image().holds(reinterpret_cast<const void*>(std::uintptr_t(address)), sizeof(ModuleVar)));
    }
    std::vector<std::uint32_t> distinct = bound;
    // std::unique only drops equal neighbours, hence the sort. If it returns the old end, no
    // address occurred twice.
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());

    host.clear_log();
    gauge->generate(7);
    gauge->draw();
    EXPECT_EQ(service_names(host.log()), (std::vector<std::string>{"generate_elements", "draw_elements"}));
    host.clear_log();
    gauge->kill();
    // The reverse of install: the mouse list, registered last, goes first, and the elements,
    // installed first, go last.
    EXPECT_EQ(service_names(host.log()), (std::vector<std::string>{"unregister_mouse_list", "kill_elements"}));
}

TEST_F(EngineReadoutRecords, FaceCarriesTheKnobAndTheSixFieldsInOrder)
{
    // The face, the knob and six text fields: 1 + 1 + 6.
    ASSERT_EQ(gauge->elements().size(), 8u);
    const ElementHeader& face = *gauge->element("root")->record;
    EXPECT_EQ(face.type, element_static_image);
    EXPECT_EQ(face.resource_id, expected::enginereadout::face.id);
    EXPECT_EQ(face.position.x, 0);
    EXPECT_EQ(face.position.y, 0);
    EXPECT_EQ(face.draw_flags, 0x01u);
    EXPECT_EQ(face.failures, nullptr);
    // Compares addresses: the element must point at the gauge's own header, not at an equal copy.
    EXPECT_EQ(face.gauge, &gauge->header());
    EXPECT_EQ(gauge->element("root")->image_record.width, expected::enginereadout::face.size.width);
    EXPECT_EQ(gauge->element("root")->image_record.height, expected::enginereadout::face.size.height);
    // Slots 0 to 6 hold the seven children, so the null that ends the list is in slot 7.
    EXPECT_EQ(face.next_list[7], nullptr);

    // The knob and the fields share one failure list: system 1 blanks them.
    const FailureRecord* failures = face.next_list[0]->failures;
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures[0].key, 1);
    EXPECT_EQ(failures[0].action, 3);
    // A record with key 0 and action 0 follows the single real one.
    EXPECT_EQ(failures[1].key, 0);
    EXPECT_EQ(failures[1].action, 0);
    // Child 0 is the knob and children 1 to 6 are the fields, the same offset of one that
    // field_path adds.
    for (int i = 0; i < 7; ++i) {
        const ElementHeader& child = *face.next_list[i];
        // Pointer equality: one list is shared, so a change to it affects all seven children.
        EXPECT_EQ(child.failures, failures) << i;
        EXPECT_EQ(child.next_list, nullptr) << i;
        EXPECT_EQ(child.image_origin.x, 0) << i;
        EXPECT_EQ(child.image_origin.y, 0) << i;
        EXPECT_EQ(child.gauge, &gauge->header()) << i;
        EXPECT_EQ(child.special_flags, 0) << i;
        EXPECT_EQ(child.reserved, 0) << i;
    }
}

TEST_F(EngineReadoutRecords, KnobIsAFiveImageIcon)
{
    const panelhost::HostElement& element = *gauge->element(knob_path);
    const auto& knob = *reinterpret_cast<const IconElement*>(element.record);
    EXPECT_EQ(knob.header.type, element_icon);
    // The record names only the first image. With steps of 3, image i has id 4112 + 3 * i, so the
    // last, i = 4, is 4124.
    EXPECT_EQ(knob.header.resource_id, knob_images[0].id);
    EXPECT_EQ(knob.header.position.x, knob_position.x);
    EXPECT_EQ(knob.header.position.y, knob_position.y);
    EXPECT_EQ(knob.header.draw_flags, 0x13u);
    EXPECT_EQ(knob.source.id, 0);
    EXPECT_NE(knob.callback, nullptr);
    EXPECT_TRUE(all_zero(knob.reserved, sizeof knob.reserved));
    EXPECT_EQ(knob.icon_count, int(std::size(knob_images)));
    // An ASSERT, because the loop below runs over the host's images and would index past
    // knob_images if there were more than five.
    ASSERT_EQ(element.images.size(), std::size(knob_images));  // the host's bitmaps 3 ids apart
    for (std::size_t i = 0; i < element.images.size(); ++i) {
        EXPECT_EQ(element.images[i].width, knob_images[i].size.width) << knob_images[i].id;
        EXPECT_EQ(element.images[i].height, knob_images[i].size.height) << knob_images[i].id;
    }
}

TEST_F(EngineReadoutRecords, TextFieldsAreRedCourierNewBoxesOf80By18)
{
    std::vector<TextCallback> callbacks;
    for (int f = 0; f < 6; ++f) {
        // Field counts from l1 = 0 to r3 = 5, so f serves both as the enum value and as the index
        // into the tables of names and positions.
        const auto& record = *reinterpret_cast<const StringElement*>(field(Field(f)).record);
        const std::string name = field_names[f];
        EXPECT_EQ(record.header.type, element_string) << name;
        EXPECT_EQ(record.header.resource_id, -1) << name;
        EXPECT_EQ(record.header.position.x, field_positions[f].x) << name;
        EXPECT_EQ(record.header.position.y, field_positions[f].y) << name;
        EXPECT_EQ(record.header.draw_flags, 0x06u) << name;
        EXPECT_EQ(record.sources[0].id, 1) << name;
        EXPECT_EQ(record.sources[1].id, 0) << name;
        EXPECT_EQ(record.sources[2].id, 0) << name;
        EXPECT_TRUE(all_zero(record.reserved_144, sizeof record.reserved_144)) << name;
        EXPECT_EQ(record.reserved_188, 0u) << name;
        EXPECT_EQ(record.box_size.width, field_size.width) << name;
        EXPECT_EQ(record.box_size.height, field_size.height) << name;
        EXPECT_TRUE(all_zero(record.reserved_200, sizeof record.reserved_200)) << name;
        // Red is in the low byte here, whereas the frame image of the render test holds the same
        // red as 0xFFFF0000.
        EXPECT_EQ(record.text_color, 0x000000FFu) << name;
        EXPECT_EQ(record.back_color, 0x00000000u) << name;
        EXPECT_EQ(record.highlight_color, 0x005C5C5Cu) << name;
        EXPECT_TRUE(all_zero(record.reserved_220, sizeof record.reserved_220)) << name;
        char font_name[32] = "Courier New";  // NUL-padded to the field's end
        // All 32 bytes are compared, so stray bytes behind the name's NUL would fail, which a
        // string comparison would miss.
        EXPECT_EQ(std::memcmp(record.font_name, font_name, 32), 0) << name;
        EXPECT_EQ(record.font_weight, 400) << name;
        EXPECT_EQ(record.font_charset, 1) << name;
        EXPECT_EQ(record.text_format, 0x25u) << name;
        // Not the longest text a callback can produce: the texts test expects ten characters for
        // some values, such as "  106  AMP".
        EXPECT_EQ(record.max_chars, 9) << name;
        EXPECT_TRUE(all_zero(record.reserved_296, sizeof record.reserved_296)) << name;
        ASSERT_NE(record.callback, nullptr) << name;
        callbacks.push_back(record.callback);
        // The boxes lie inside their windows.
        const layout::Box& window = f < 3 ? left_window : right_window;
        EXPECT_GE(record.header.position.x, window.x) << name;
        // The left boxes end at 28 + 80 = 108 in a window ending at 27 + 82 = 109. The right ones
        // start exactly on their window's edge, x = 163, so the comparisons must allow equality.
        EXPECT_LE(record.header.position.x + record.box_size.width, window.x + window.width) << name;
        EXPECT_GE(record.header.position.y, window.y) << name;
        EXPECT_LE(record.header.position.y + record.box_size.height, window.y + window.height) << name;
    }
    std::sort(callbacks.begin(), callbacks.end());
    EXPECT_EQ(std::unique(callbacks.begin(), callbacks.end()), callbacks.end()) << "each field has its own callback";
}

TEST_F(EngineReadoutRecords, MouseListHasSixClickAreasAndNoTooltip)
{
    // Holds only what differs between records; help_id, event_id and user_data are checked against
    // 0 for each one. A callback's address is not known beforehand, so only its presence is
    // compared.
    struct Expected {
        std::int32_t kind, x, y, width, height, cursor;
        std::uint32_t mouse_flags;
        bool callback;
    };
    constexpr std::uint32_t click = 0x20000000;
    auto area = [](const layout::Box& box) { return Expected{2, box.x, box.y, box.width, box.height, 5, click, true}; };
    // The order matters, as records are compared by index: an opening record of kind 1, the five
    // pages in Page order, SEL, then kinds 3 and 0 to close. The loop's limit of 9 must follow the
    // number of rows.
    const Expected expected[] = {
        {1, 0, 0, 0, 0, -1, 0, false},
        area(page_areas[inst]),
        area(page_areas[elec]),
        area(page_areas[power]),
        area(page_areas[temp]),
        area(page_areas[fuel]),
        area(sel_area),
        {3, 0, 0, 0, 0, -1, 0, false},
        {0, 0, 0, 0, 0, -1, 0, false},
    };
    // The host's first area is taken to point at the start of the list; the other eight records
    // are read directly behind it in memory.
    const MouseRect* list = gauge->mouse_areas().front().rect;
    for (int i = 0; i < 9; ++i) {
        const MouseRect& rect = list[i];
        const Expected& e = expected[i];
        EXPECT_EQ(rect.kind, e.kind) << "record " << i + 1;
        EXPECT_EQ(rect.x, e.x) << "record " << i + 1;
        EXPECT_EQ(rect.y, e.y) << "record " << i + 1;
        EXPECT_EQ(rect.width, e.width) << "record " << i + 1;
        EXPECT_EQ(rect.height, e.height) << "record " << i + 1;
        EXPECT_EQ(rect.cursor, e.cursor) << "record " << i + 1;
        EXPECT_EQ(rect.help_id, 0u) << "record " << i + 1;
        EXPECT_EQ(rect.mouse_flags, e.mouse_flags) << "record " << i + 1;
        EXPECT_EQ(rect.event_id, 0u) << "record " << i + 1;
        EXPECT_EQ(rect.callback != nullptr, e.callback) << "record " << i + 1;
        EXPECT_EQ(rect.user_data, 0u) << "record " << i + 1;
    }
}
