// The fuel flow dial of engine 2, loaded through the host: its records and
// its callback.
#include <cmath>

#include "burndial_expected.h"
#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;
using namespace expected::burndial;

namespace {

class BurnDialTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;

    void SetUp() override
    {
        gauge = &host.load(module_path(module));
        gauge->start();
    }
};

TEST_F(BurnDialTest, RecordsAsTheHostReceivesThem)
{
    EXPECT_STREQ(gauge->header().name, gauge_name);
    EXPECT_EQ(gauge->header().size_mm, 100u);
    EXPECT_EQ(gauge->header().version, 610u);
    ASSERT_EQ(gauge->elements().size(), 2u);

    const panelhost::HostElement& root = *gauge->element("root");
    EXPECT_EQ(root.record->type, element_static_image);
    EXPECT_EQ(root.record->resource_id, face.id);
    EXPECT_EQ(root.record->position.x, 0);
    EXPECT_EQ(root.record->position.y, 0);
    EXPECT_EQ(root.record->draw_flags, 0x01u);
    EXPECT_EQ(root.record->failures, nullptr);
    EXPECT_EQ(root.record->next_list[1], nullptr);
    EXPECT_EQ(root.image_record.width, face.size.width);
    EXPECT_EQ(root.image_record.height, face.size.height);

    const panelhost::HostElement& element = *gauge->element(needle_path);
    const auto& record = *reinterpret_cast<const NeedleElement*>(element.record);
    expect_needle_basics(*gauge, record);
    EXPECT_EQ(record.header.resource_id, needle.id);
    EXPECT_EQ(record.header.position.x, pivot.x);
    EXPECT_EQ(record.header.position.y, pivot.y);
    EXPECT_EQ(record.header.image_origin.x, needle_origin.x);
    EXPECT_EQ(record.header.image_origin.y, needle_origin.y);
    EXPECT_EQ(record.header.next_list, nullptr);
    expect_needle_failure_list(record.header.failures, 10);
    EXPECT_EQ(record.source.id, fuel_flow_2);
    EXPECT_EQ(record.reference_point.x, needle_tip.x);
    EXPECT_EQ(record.reference_point.y, needle_tip.y);
    EXPECT_EQ(record.slew_limit, 6);
    expect_table(record, table);
    EXPECT_EQ(element.images.front().width, needle.size.width);
    EXPECT_EQ(element.images.front().height, needle.size.height);

    expect_mouse_list(*gauge, {{1, 0, 0, 0, 0, 0xa031}, {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    for (auto [x, y] : {std::pair{0, 0}, {151, 151}, {301, 301}})
        EXPECT_EQ(gauge->hit_test(x, y).help_id, 0xa031u) << "at (" << x << ", " << y << ")";
}

// Gallons per hour as given, 31 at most; 1 or less (or not a number) shows 0.
TEST_F(BurnDialTest, FuelFlowIsHeldToTheScale)
{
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
    expect_readings(host, *gauge, fuel_flow_2, needle_path, readings);
}

// The host freezes an element whose failure list names a failed system: the
// needle stays where the last update left it.
TEST_F(BurnDialTest, FailedSystemOneFreezesTheNeedle)
{
    show(host, *gauge, fuel_flow_2, 12.0);
    host.fail_system(1);
    show(host, *gauge, fuel_flow_2, 25.0);
    EXPECT_EQ(gauge->element(needle_path)->shown, 12.0);
    host.fail_system(1, false);
    show(host, *gauge, fuel_flow_2, 25.0);
    EXPECT_EQ(gauge->element(needle_path)->shown, 25.0);
}

}  // namespace
