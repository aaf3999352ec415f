// The fuel flow dial of engine 2, loaded through the host: its records and
// its callback.
#include <cmath>

#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;

namespace {

constexpr std::int32_t fuel_flow_2 = 172;

class BurnDialTest : public HostTest {
protected:
    // A pointer because the gauge exists only once SetUp has loaded it; the host hands out a
    // reference, and the fixture does not own it.
    panelhost::Gauge* gauge = nullptr;

    // Runs before each test on a new fixture, so no test sees a needle value or failed system left
    // by another.
    void SetUp() override
    {
        gauge = &host.load(module_path("BurnDial2"));
        gauge->start();
    }
};

TEST_F(BurnDialTest, RecordsAsTheHostReceivesThem)
{
    EXPECT_STREQ(gauge->header().name, "Corvane_fulfl_e2_ms");
    EXPECT_EQ(gauge->header().size_mm, 100u);
    EXPECT_EQ(gauge->header().version, 610u);
    // Face and needle only: this dial has no cap, so the needle's own child list is null below.
    ASSERT_EQ(gauge->elements().size(), 2u);

    const panelhost::HostElement& face = *gauge->element("root");
    EXPECT_EQ(face.record->type, element_static_image);
    EXPECT_EQ(face.record->resource_id, 102);
    EXPECT_EQ(face.record->position.x, 0);
    EXPECT_EQ(face.record->position.y, 0);
    EXPECT_EQ(face.record->draw_flags, 0x01u);
    // The face carries no failure list; only the needle does.
    EXPECT_EQ(face.record->failures, nullptr);
    EXPECT_EQ(face.record->next_list[1], nullptr);
    EXPECT_EQ(face.image_record.width, 302);
    EXPECT_EQ(face.image_record.height, 302);

    const panelhost::HostElement& element = *gauge->element("root.next_list[0]");
    const auto& needle = *reinterpret_cast<const NeedleElement*>(element.record);
    expect_needle_basics(*gauge, needle);
    EXPECT_EQ(needle.header.resource_id, 101);
    EXPECT_EQ(needle.header.position.x, 151);
    EXPECT_EQ(needle.header.position.y, 151);
    EXPECT_EQ(needle.header.image_origin.x, 23);
    EXPECT_EQ(needle.header.image_origin.y, 23);
    EXPECT_EQ(needle.header.next_list, nullptr);
    expect_needle_failure_list(needle.header.failures, 10);
    EXPECT_EQ(needle.source.id, fuel_flow_2);
    EXPECT_EQ(needle.reference_point.x, 124);
    EXPECT_EQ(needle.reference_point.y, 23);
    EXPECT_EQ(needle.slew_limit, 6);
    // The points are unevenly spaced in value: 0, 3 and 5, then steps of 5 up to 30, and a last
    // short step to 31, where the callback clamps.
    expect_table(needle,
                 {{60, 82, 0},
                  {81, 68, 3},
                  {115, 46, 5},
                  {209, 50, 10},
                  {267, 128, 15},
                  {245, 218, 20},
                  {167, 261, 25},
                  {80, 232, 30},
                  {67, 219, 31}});
    EXPECT_EQ(element.images.front().width, 125);
    EXPECT_EQ(element.images.front().height, 47);

    expect_mouse_list(*gauge, {{1, 0, 0, 0, 0, 0xa031}, {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    // Both corners and the centre of the 302-pixel face, where 301 is the last pixel.
    for (auto [x, y] : {std::pair{0, 0}, {151, 151}, {301, 301}})
        EXPECT_EQ(gauge->hit_test(x, y).help_id, 0xa031u) << "at (" << x << ", " << y << ")";
}

// Gallons per hour as given, 31 at most; 1 or less (or not a number) shows 0.
TEST_F(BurnDialTest, FuelFlowIsHeldToTheScale)
{
    // The low limit is a threshold, not a clamp: 1.0 shows 0, yet the next double above it is
    // shown unchanged, so the reading jumps from 0 to 1. At the top, 31.000000000000004 is the
    // next double above 31 and is already held.
    constexpr Reading readings[] = {
        {0.5, 0.0},
        {1.0, 0.0},
        {1.0000000000000002, 1.0000000000000002},  // the smallest flow that moves the needle off 0
        {1.000001, 1.000001},
        {12.345678901234567, 12.345678901234567},  // passed on unscaled, every bit
        {31.0, 31.0},
        {31.000000000000004, 31.0},
        {31.5, 31.0},
        {-4.0, 0.0},
        {INFINITY, 31.0},
        {-INFINITY, 0.0},
        {NAN, 0.0},
    };
    expect_readings(host, *gauge, fuel_flow_2, "root.next_list[0]", readings);
}

// The host freezes an element whose failure list names a failed system: the
// needle stays where the last update left it.
TEST_F(BurnDialTest, FailedSystemOneFreezesTheNeedle)
{
    // Gives the needle a known value before the failure, so that a frozen 12 can be told from a
    // needle that never moved.
    show(host, *gauge, fuel_flow_2, 12.0);
    host.fail_system(1);
    show(host, *gauge, fuel_flow_2, 25.0);
    EXPECT_EQ(gauge->element("root.next_list[0]")->shown, 12.0);
    host.fail_system(1, false);
    // The same flow as during the failure, so the cleared system is the only difference. It is
    // shown again because the needle changes only on an update.
    show(host, *gauge, fuel_flow_2, 25.0);
    EXPECT_EQ(gauge->element("root.next_list[0]")->shown, 25.0);
}

}  // namespace
