// The manifold pressure dial and the tachometer, one design built twice,
// loaded through the host: their records and their callbacks.
#include <cmath>

#include "boosttach_expected.h"
#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;
using namespace expected::boosttach;

namespace {

class BoostTachTest : public HostTest {
protected:
    // Loads the dial's own module and starts it, since the elements and their image records are
    // examined as the host holds them after installation.
    panelhost::Gauge& start(const Dial& dial)
    {
        panelhost::Gauge& gauge = host.load(module_path(dial.module));
        gauge.start();
        return gauge;
    }
};

// Checks both sides of an element: record holds what the module declares, image_record the size
// the host found for the bitmap. An image origin of 0, 0 is expected, so position alone places the
// image.
void expect_static_image(const panelhost::HostElement& element, const layout::Bitmap& bitmap, layout::Point position,
                         const std::string& context)
{
    EXPECT_EQ(element.record->type, element_static_image) << context;
    EXPECT_EQ(element.record->resource_id, bitmap.id) << context;
    EXPECT_EQ(element.record->position.x, position.x) << context;
    EXPECT_EQ(element.record->position.y, position.y) << context;
    EXPECT_EQ(element.record->image_origin.x, 0) << context;
    EXPECT_EQ(element.record->image_origin.y, 0) << context;
    EXPECT_EQ(element.record->draw_flags, 0x01u) << context;
    EXPECT_EQ(element.image_record.width, bitmap.size.width) << context;
    EXPECT_EQ(element.image_record.height, bitmap.size.height) << context;
}

TEST_F(BoostTachTest, RecordsAsTheHostReceivesThem)
{
    // Both modules are loaded into the same host and neither is killed before the other starts, so
    // the second is checked with the first still present.
    for (const Dial& dial : {boost_dial, tach_dial}) {
        panelhost::Gauge& gauge = start(dial);
        EXPECT_STREQ(gauge.header().name, dial.gauge_name);
        EXPECT_EQ(gauge.header().size_mm, 57u) << dial.module;
        EXPECT_EQ(gauge.header().version, 610u) << dial.module;
        ASSERT_EQ(gauge.elements().size(), 3u) << dial.module;

        const panelhost::HostElement& root = *gauge.element("root");
        const panelhost::HostElement& cap = *gauge.element(cap_path);
        expect_static_image(root, face, face_position, std::string(dial.module) + " face");
        expect_static_image(cap, centre_cap, cap_position, std::string(dial.module) + " cap");
        // The elements form a single chain, face to needle to cap: the face's list ends after the
        // needle, the needle's after the cap, and the cap has no list.
        EXPECT_EQ(root.record->next_list[1], nullptr) << dial.module;
        EXPECT_EQ(cap.record->next_list, nullptr) << dial.module;

        const panelhost::HostElement& element = *gauge.element(needle_path);
        // The cast holds only because this path names the needle, whose record begins with the
        // common header. For the face or the cap it would read beyond their records.
        const auto& record = *reinterpret_cast<const NeedleElement*>(element.record);
        expect_needle_basics(gauge, record, dial.module);
        EXPECT_EQ(record.header.resource_id, needle.id) << dial.module;
        EXPECT_EQ(record.header.position.x, pivot.x) << dial.module;
        EXPECT_EQ(record.header.position.y, pivot.y) << dial.module;
        EXPECT_EQ(record.header.image_origin.x, needle_origin.x) << dial.module;
        EXPECT_EQ(record.header.image_origin.y, needle_origin.y) << dial.module;
        EXPECT_EQ(record.header.next_list[1], nullptr) << dial.module;
        EXPECT_EQ(record.source.id, dial.variable) << dial.module;
        EXPECT_EQ(record.reference_point.x, needle_reference.x) << dial.module;
        EXPECT_EQ(record.reference_point.y, needle_reference.y) << dial.module;
        EXPECT_EQ(record.slew_limit, 6) << dial.module;
        // Both dials use the same seven mark points with different values: the fourth mark, at
        // 112, 262, is 20 on the pressure dial and 1500 on the tachometer.
        expect_table(record, dial.table, dial.module);
        EXPECT_EQ(element.images.front().width, needle.size.width) << dial.module;
        EXPECT_EQ(element.images.front().height, needle.size.height) << dial.module;

        // One list for all three elements.
        EXPECT_EQ(record.header.failures, root.record->failures) << dial.module;
        // Pointers are compared, so separate lists with equal contents would fail.
        EXPECT_EQ(cap.record->failures, root.record->failures) << dial.module;
        expect_needle_failure_list(root.record->failures, dial.failure_terminator_action, dial.module);

        expect_mouse_list(gauge, {{1, 0, 0, 0, 0, dial.help_id}, {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}, dial.module);
        // Tries the first and last pixel of a 302 by 302 area and a point near the needle's pivot;
        // the help id must be the same at all three.
        for (auto [x, y] : {std::pair{0, 0}, {160, 151}, {301, 301}})
            EXPECT_EQ(gauge.hit_test(x, y).help_id, dial.help_id) << dial.module << " at (" << x << ", " << y << ")";
    }
}

TEST_F(BoostTachTest, TheTwoDialsShareNeedleAndCapBitmaps)
{
    panelhost::Gauge& boost = start(boost_dial);
    panelhost::Gauge& tach = start(tach_dial);
    for (const char* path : {needle_path, cap_path})
        EXPECT_EQ(boost.element(path)->images.front().pixels, tach.element(path)->images.front().pixels) << path;
    // The faces must differ, which also shows that the equal pixels above do not come from
    // comparing one module with itself.
    EXPECT_NE(boost.element("root")->images.front().pixels, tach.element("root")->images.front().pixels);
}

// Inches of mercury = raw / 1024, held to 0 to 35. Just under the top,
// single precision would round up to 35.
TEST_F(BoostTachTest, ManifoldPressureIsExactAtEveryPrecision)
{
    // Each pair is a raw host value and the reading expected from it. For 35839.999, floats near
    // that size are 1/256 apart, so single precision already rounds the raw value to 35840 and the
    // reading to 35. NaN needs its own row because it compares false with both limits, so a clamp
    // of two plain comparisons would let it through; the dial must read 0.
    constexpr Reading readings[] = {
        {0.0, 0.0},
        {10240.0, 10.0},
        {20480.5, 20.00048828125},
        {35839.999, 34.9999990234375},  // single: 35
        {35840.0, 35.0},                // the top itself, not clamped
        {35841.0, 35.0},                // 35.0009765625, clamped
        {-1.0, 0.0},                    // -0.0009765625
        {INFINITY, 35.0},
        {-INFINITY, 0.0},
        {NAN, 0.0},
    };
    panelhost::Gauge& gauge = start(boost_dial);
    expect_readings(host, gauge, boost_dial.variable, needle_path, readings);
}

// RPM = raw * 2650 / 16384, held to 0 to 3000. Single precision keeps too
// few bits of raw * 2650.
TEST_F(BoostTachTest, EngineSpeedIsExactAtEveryPrecision)
{
    // For 18547 the product is 49149550, which needs 26 bits. Single precision holds 24, so it
    // becomes 49149552, and the division then gives 2999.8505859375 instead of 2999.8504638671875.
    // The top of the scale lies at about raw 18547.9245, so 18547.924 must stay just below 3000
    // while 18548 is clamped.
    constexpr Reading readings[] = {
        {0.0, 0.0},
        {8192.0, 1325.0},
        {16384.0, 2650.0},
        {1000.1, 161.75933837890625},
        {18547.0, 2999.8504638671875},   // single: 2999.8505859375
        {18547.924, 2999.999914550781},  // single: 3000
        {18548.0, 3000.0},               // 3000.01220703125, clamped
        {-1.0, 0.0},
        {-16384.0, 0.0},
        {INFINITY, 3000.0},
        {-INFINITY, 0.0},
        {NAN, 0.0},
    };
    panelhost::Gauge& gauge = start(tach_dial);
    // The needle sits at the same path in both modules, so only the variable and the readings
    // differ from the pressure test.
    expect_readings(host, gauge, tach_dial.variable, needle_path, readings);
}

}  // namespace
