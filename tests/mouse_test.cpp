// The fixture's mouse list, laid out by the host: nested parents count from
// their parent, 0 x 0 parents cover what encloses them, and presses reach
// the module's callbacks or the host's key events.
#include <array>

#include "identifiers.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr std::uint32_t report_position = 0x9000;
constexpr std::uint32_t report_flags = 0x9001;

class MouseTest : public HostTest {
protected:
    Gauge* gauge = nullptr;
    void SetUp() override
    {
        gauge = &load_fixture();
        gauge->start();
        host.clear_log();
    }

    // What the module's callbacks reported, as (x, y, flags) triples.
    std::vector<std::array<std::int32_t, 3>> reports() const
    {
        std::vector<std::array<std::int32_t, 3>> seen;
        const auto& events = host.key_events();
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            if (events[i].event_id != report_position || events[i + 1].event_id != report_flags) continue;
            seen.push_back({std::int16_t(events[i].value >> 16),
                            std::int16_t(events[i].value & 0xFFFF),
                            std::int32_t(events[i + 1].value)});
        }
        return seen;
    }
};

struct Point {
    int x, y;
    std::uint32_t help_id;
    int child_index;  // record index in the list, -1 for none
};

}  // namespace

TEST_F(MouseTest, HitTestingFollowsNestedParents)
{
    const Point points[] = {
        {0, 0, 0x1001, -1},    // the outermost 0 x 0 parent covers the whole 64 x 48 gauge
        {63, 47, 0x1001, 6},   // ... to its last pixel, which lies in the drag child
        {10, 10, 0x1002, -1},  // the inner parent at (10, 10)
        {14, 14, 0x1002, -1},  // just outside its child, which starts at (15, 15)
        {15, 15, 0x1002, 3},   // the child counts from its parent
        {24, 24, 0x1002, 3},
        {25, 25, 0x1002, -1},
        {39, 29, 0x1002, -1},
        {40, 30, 0x1001, -1},  // past the inner parent
        {44, 0, 0x1001, 6},    // the drag child
        {2, 42, 0x1001, 7},    // the key event child
        {64, 10, 0, -1},       // off the gauge
        {-1, 10, 0, -1},
    };
    for (const Point& p : points) {
        const MouseHit hit = gauge->hit_test(p.x, p.y);
        EXPECT_EQ(hit.help_id, p.help_id) << p.x << "," << p.y;
        EXPECT_EQ(hit.child ? hit.child->index : -1, p.child_index) << p.x << "," << p.y;
        EXPECT_EQ(hit.cursor, hit.child ? 5 : -1) << p.x << "," << p.y;
    }
}

TEST_F(MouseTest, ClickReachesTheCallbackWithPositionInItsArea)
{
    gauge->click(17, 18);
    EXPECT_EQ(reports(), (std::vector<std::array<std::int32_t, 3>>{{2, 3, 0x20000000}}));
}

TEST_F(MouseTest, DragFollowsThePointerOutsideItsAreaUntilRelease)
{
    gauge->press(50, 10);
    gauge->move(52, 30);
    gauge->move(100, -5);  // outside the area and the gauge, button still held
    gauge->release();
    gauge->move(51, 11);  // released: nothing more
    EXPECT_EQ(reports(),
              (std::vector<std::array<std::int32_t, 3>>{{6, 10, 0x800000}, {8, 30, 0x800000}, {56, -5, 0x800000}}));
}

TEST_F(MouseTest, KeyEventChildIsPerformedByTheHostWithoutCallingTheModule)
{
    ASSERT_EQ(host.variable(gaugekit::host_var::pitot_heat), 0.0);
    gauge->click(3, 44);
    EXPECT_EQ(host.variable(gaugekit::host_var::pitot_heat), 1.0);
    gauge->click(3, 44);
    EXPECT_EQ(host.variable(gaugekit::host_var::pitot_heat), 0.0);
    EXPECT_TRUE(host.log().empty());  // no service call: the module never ran
    ASSERT_EQ(host.key_events().size(), 2u);
    EXPECT_TRUE(host.key_events()[0].from_mouse_rect);
    EXPECT_EQ(host.key_events()[0].event_id, 65858u);
}

TEST_F(MouseTest, NothingReachesTheModuleAfterUnregistering)
{
    gauge->press(50, 10);
    gauge->kill();
    host.clear_log();
    gauge->move(50, 20);
    gauge->click(17, 18);
    EXPECT_TRUE(host.key_events().empty());
    EXPECT_EQ(gauge->hit_test(17, 18).child, nullptr);
}
