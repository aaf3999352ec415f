// Dragging the levers through the host: each column's callback turns the
// pointer's height into its own lever's key event, the host moves the lever,
// and the knob follows on the next frame.
#include <climits>
#include <cmath>

#include "leverbank_fixture.h"

using namespace leverbank_test;

namespace {

// Distinct resting values, so that a lever that moves by mistake shows.
constexpr double resting_value(int lever_index) { return 1000.0 + 100.0 * lever_index; }

class LeverDragTest : public LeverBankTest {
protected:
    void SetUp() override
    {
        LeverBankTest::SetUp();
        rest_levers();
    }

    void rest_levers()
    {
        for (int i = 0; i < 6; ++i) host.set_variable(levers[i].variable, resting_value(i));
    }

    // The (event, value) pairs the module sent since the last clear.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> events;
        for (const auto& call : host.calls_to("send_key_event")) events.emplace_back(call.args.at(0), call.args.at(1));
        return events;
    }

    void expect_levers_at_rest_but(int moved, const std::string& context = "") const
    {
        for (int i = 0; i < 6; ++i) {
            if (i == moved) continue;
            EXPECT_EQ(host.variable(levers[i].variable), resting_value(i)) << levers[i].name << context;
        }
    }

    // The host's image record of the background, which the callbacks read
    // their scale from.
    panelhost::ImageRecord& background_record()
    {
        auto* root = reinterpret_cast<gaugekit::StaticImageElement*>(gauge->root());
        return *static_cast<panelhost::ImageRecord*>(root->image_record);
    }
};

}  // namespace

TEST_F(LeverDragTest, EachColumnSendsItsLeverValueFromThePointersHeight)
{
    for (int i = 0; i < 6; ++i) {
        const Lever& lever = levers[i];
        for (const int x : {lever.column_left, lever.column_right}) {
            for (const HeightCase& c : lever_values) {
                const std::string trace =
                    std::string(lever.name) + " at x " + std::to_string(x) + ", y " + std::to_string(c.y);
                rest_levers();
                gauge->press(x, 30);
                host.clear_log();
                gauge->move(x, c.y);
                gauge->release();
                EXPECT_EQ(sent(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{lever.key_event, c.value}}))
                    << trace;
                EXPECT_EQ(host.variable(lever.variable), double(c.value)) << trace;
                expect_levers_at_rest_but(i, " after dragging " + trace);
            }
        }
    }
}

TEST_F(LeverDragTest, APressAloneSetsTheLever)
{
    gauge->press(60, 17);
    EXPECT_EQ(sent(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{levers[2].key_event, 12287}}));
    ASSERT_EQ(host.key_events().size(), 1u);
    EXPECT_FALSE(host.key_events()[0].from_mouse_rect);
    expect_levers_at_rest_but(2);
}

// The drag stays with the column it began in, wherever the pointer goes,
// until the button is released.
TEST_F(LeverDragTest, ADragKeepsItsColumnUntilRelease)
{
    gauge->press(150, 62);
    gauge->move(10, 34);  // over the engine 1 propeller column
    gauge->move(300, 0);  // off the gauge altogether
    gauge->release();
    gauge->move(150, 17);  // no longer dragging
    const std::uint32_t mixture_1 = levers[4].key_event;
    EXPECT_EQ(sent(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                  {mixture_1, 1445}, {mixture_1, 8191}, {mixture_1, 16383}}));
    EXPECT_EQ(host.variable(levers[4].variable), 16383.0);
    expect_levers_at_rest_but(4);
}

TEST_F(LeverDragTest, GapsBetweenColumnsDeliverNothing)
{
    std::vector<int> gaps = {23, 92, 160};
    for (int x = 47; x <= 53; ++x) gaps.push_back(x);
    for (int x = 131; x <= 136; ++x) gaps.push_back(x);
    for (int x = 184; x <= 189; ++x) gaps.push_back(x);
    for (const int x : gaps) {
        for (const int y : {0, 34, 67}) {
            gauge->press(x, y);
            gauge->move(x, y + 1);
            gauge->move(10, 0);
            gauge->release();
        }
    }
    EXPECT_TRUE(host.key_events().empty());
    EXPECT_TRUE(host.calls_to("send_key_event").empty());
    expect_levers_at_rest_but(-1);
}

// The scale is the background's height as the host's image record states
// it at the time of the drag, not a height fixed in the module.
TEST_F(LeverDragTest, TheHeightIsReadFromTheImageRecordAtEachCall)
{
    background_record().height = 136;
    gauge->press(10, 34);
    background_record().height = 34;
    gauge->move(10, 17);
    EXPECT_EQ(sent(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{levers[0].key_event, 12287},
                                                                    {levers[0].key_event, 8191}}));
}

// However tall the column, the value is (height - y) * 16383 / height
// truncated: a product past 32 bits neither overflows nor rounds.
TEST_F(LeverDragTest, AColumnOfAnyHeightGivesTheExactValue)
{
    struct Case {
        std::int32_t height, y;
        std::uint32_t value;
    };
    const Case cases[] = {
        {INT_MAX, 1, 16382},
        {INT_MAX, INT_MAX / 2, 8191},
        {INT_MAX, INT_MAX - 1, 0},
        {262145, 131072, 8191},
        {1, 0, 16383},
        {1, 1, 0},
    };
    const gaugekit::MouseRect* list = gauge->mouse_areas().front().rect;
    for (const Case& c : cases) {
        background_record().height = c.height;
        host.clear_log();
        gaugekit::MousePosition position{0, c.y};
        list[2].callback(&position, 0x800000u);
        EXPECT_EQ(sent(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{levers[0].key_event, c.value}}))
            << "height " << c.height << ", y " << c.y;
    }
}

// An image record that reports no height gives nothing to divide by: the
// callbacks send nothing and the levers stay where they are.
TEST_F(LeverDragTest, AnEmptyImageHeightSendsNothing)
{
    for (const std::int32_t height : {0, -68, INT_MIN}) {
        background_record().height = height;
        for (const Lever& lever : levers) {
            gauge->press(lever.column_left, 0);
            gauge->move(lever.column_left, 34);
            gauge->move(lever.column_left, INT_MIN);
            gauge->release();
        }
    }
    EXPECT_TRUE(host.calls_to("send_key_event").empty());
    expect_levers_at_rest_but(-1);
}

// Called as the host calls them, with flags of any kind and at any x: only
// y counts, and every call answers 0.
TEST_F(LeverDragTest, CallbacksReadOnlyYAndReturnZero)
{
    const gaugekit::MouseRect* list = gauge->mouse_areas().front().rect;
    const int children[] = {2, 3, 6, 7, 10, 11};
    for (int i = 0; i < 6; ++i) {
        const gaugekit::MouseCallback callback = list[children[i]].callback;
        for (const std::uint32_t flags : {0u, 0x800000u, 0x20000000u, 0xFFFFFFFFu}) {
            for (const std::int32_t x : {0, 22, -5000, INT_MAX}) {
                const std::string trace =
                    std::string(levers[i].name) + ", flags " + std::to_string(flags) + ", x " + std::to_string(x);
                host.clear_log();
                gaugekit::MousePosition position{x, 34};
                EXPECT_EQ(callback(&position, flags), 0) << trace;
                EXPECT_EQ(sent(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{levers[i].key_event, 8191}}))
                    << trace;
            }
        }
    }
}
