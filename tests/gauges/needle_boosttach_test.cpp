// The manifold pressure dial and the tachometer, one design built twice,
// loaded through the host: their records and their callbacks.
#include <cmath>

#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;

namespace {

// Holds just what differs between the two dials; everything they have in common is written out
// once in the records test.
struct Dial {
    const char* module;
    const char* gauge_name;
    std::int32_t variable;
    std::uint32_t help_id;
    std::int32_t failure_terminator_action;
    // Values only: both dials place their seven table points at the same pixels, so the first is 0
    // on either and the last is 35 or 3000.
    double table_values[7];
};
constexpr Dial boost_dial = {"BoostDial", "Halvenor.Manifold_Pressure.1", 152, 0xa021, 0, {0, 10, 15, 20, 25, 30, 35}};
constexpr Dial tach_dial = {"TachDial", "Halvenor.RPM.2", 170, 0xa020, 2, {0, 500, 1000, 1500, 2000, 2500, 3000}};

// Paths follow the element tree from the face: the needle is the face's first child and the cap is
// the needle's first child.
constexpr const char* needle_path = "root.next_list[0]";
constexpr const char* cap_path = "root.next_list[0].next_list[0]";

class BoostTachTest : public HostTest {
protected:
    panelhost::Gauge& start(const Dial& dial)
    {
        panelhost::Gauge& gauge = host.load(module_path(dial.module));
        gauge.start();
        return gauge;
    }
};

// Also fixes what face and cap share: the image is drawn from its own corner (origin 0, 0) and
// with the same draw flags.
void expect_static_image(const panelhost::HostElement& element, std::int32_t resource_id, int x, int y, int width,
                         int height)
{
    EXPECT_EQ(element.record->type, element_static_image);
    EXPECT_EQ(element.record->resource_id, resource_id);
    EXPECT_EQ(element.record->position.x, x);
    EXPECT_EQ(element.record->position.y, y);
    EXPECT_EQ(element.record->image_origin.x, 0);
    EXPECT_EQ(element.record->image_origin.y, 0);
    EXPECT_EQ(element.record->draw_flags, 0x01u);
    EXPECT_EQ(element.image_record.width, width);
    EXPECT_EQ(element.image_record.height, height);
}

TEST_F(BoostTachTest, RecordsAsTheHostReceivesThem)
{
    // Both gauges are loaded into the same host, the second while the first is still there.
    for (const Dial& dial : {boost_dial, tach_dial}) {
        SCOPED_TRACE(dial.module);
        panelhost::Gauge& gauge = start(dial);
        EXPECT_STREQ(gauge.header().name, dial.gauge_name);
        EXPECT_EQ(gauge.header().size_mm, 57u);
        EXPECT_EQ(gauge.header().version, 610u);
        // The count must hold before the elements are looked up and dereferenced below.
        ASSERT_EQ(gauge.elements().size(), 3u);

        const panelhost::HostElement& face = *gauge.element("root");
        const panelhost::HostElement& cap = *gauge.element(cap_path);
        expect_static_image(face, 4096, 9, 0, 302, 302);
        expect_static_image(cap, 12288, 122, 115, 71, 72);
        // A null second entry ends the list after one child, while the cap has no list at all.
        EXPECT_EQ(face.record->next_list[1], nullptr);
        EXPECT_EQ(cap.record->next_list, nullptr);

        const panelhost::HostElement& element = *gauge.element(needle_path);
        // Valid because a needle's record begins with the common element header, so the host's
        // pointer to the header is also a pointer to the whole record.
        const auto& needle = *reinterpret_cast<const NeedleElement*>(element.record);
        expect_needle_basics(gauge, needle);
        EXPECT_EQ(needle.header.resource_id, 8192);
        EXPECT_EQ(needle.header.position.x, 154);
        EXPECT_EQ(needle.header.position.y, 150);
        EXPECT_EQ(needle.header.image_origin.x, 21);
        EXPECT_EQ(needle.header.image_origin.y, 24);
        EXPECT_EQ(needle.header.next_list[1], nullptr);
        EXPECT_EQ(needle.source.id, dial.variable);
        EXPECT_EQ(needle.reference_point.x, 117);
        EXPECT_EQ(needle.reference_point.y, 24);
        EXPECT_EQ(needle.slew_limit, 6);
        const double* v = dial.table_values;
        // Each row is x, y and value; the pixels are common to both dials and the values come from
        // the dial under test.
        expect_table(needle,
                     {{235, 71, v[0]},
                      {267, 168, v[1]},
                      {210, 254, v[2]},
                      {112, 262, v[3]},
                      {44, 198, v[4]},
                      {45, 102, v[5]},
                      {108, 43, v[6]}});
        EXPECT_EQ(element.images.front().width, 125);
        EXPECT_EQ(element.images.front().height, 47);

        // One list for all three elements.
        EXPECT_EQ(needle.header.failures, face.record->failures);
        // Compares addresses, not contents: equal but separate lists would fail.
        EXPECT_EQ(cap.record->failures, face.record->failures);
        expect_needle_failure_list(face.record->failures, dial.failure_terminator_action);

        expect_mouse_list(gauge, {{1, 0, 0, 0, 0, dial.help_id}, {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
        // Two opposite corners and a point near the middle. The face starts at x = 9, so (0, 0)
        // lies to its left and must still give the help id.
        for (auto [x, y] : {std::pair{0, 0}, {160, 151}, {301, 301}})
            EXPECT_EQ(gauge.hit_test(x, y).help_id, dial.help_id) << "at (" << x << ", " << y << ")";
    }
}

TEST_F(BoostTachTest, TheTwoDialsShareNeedleAndCapBitmaps)
{
    // Both dials must be loaded at once, so that their images can be compared.
    panelhost::Gauge& boost = start(boost_dial);
    panelhost::Gauge& tach = start(tach_dial);
    for (const char* path : {needle_path, cap_path})
        EXPECT_EQ(boost.element(path)->images.front().pixels, tach.element(path)->images.front().pixels) << path;
    // The faces must differ, which also shows that the comparison above can tell two images apart.
    EXPECT_NE(boost.element("root")->images.front().pixels, tach.element("root")->images.front().pixels);
}

// Inches of mercury = raw / 1024, held to 0 to 35. Just under the top,
// single precision would round up to 35.
TEST_F(BoostTachTest, ManifoldPressureIsExactAtEveryPrecision)
{
    // 20480.5 / 1024 has an exact binary result, so it can be compared without tolerance. Near
    // 35840 single precision steps by 1/256, so 35839.999 would become 35840 before the division.
    // The infinities go to the ends of the scale, and NaN to 0.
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
    // 18547 * 2650 = 49149550 needs 25 significant bits, one more than single precision holds. The
    // scale's top falls at raw 3000 * 16384 / 2650, about 18547.9245, so 18547.924 must stay just
    // under 3000 and 18548 is clamped.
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
    // The expected values are compared on the needle, the element whose callback does the scaling.
    expect_readings(host, gauge, tach_dial.variable, needle_path, readings);
}

}  // namespace
