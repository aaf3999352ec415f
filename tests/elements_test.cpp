// The fixture's elements through update and draw: callbacks see the host
// variables, their answers place the needle, icon and slider, and module
// arithmetic comes out the same whatever x87 precision the host left set.
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>

#include "simulator/x87_control.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr int needle_var = 500, icon_var = 501, slider_var = 502;

class ElementsTest : public HostTest {
protected:
    Gauge* gauge = nullptr;
    void SetUp() override
    {
        gauge = &load_fixture();
        gauge->start();
    }
    double shown(const char* path) const { return gauge->element(path)->shown; }
    bool white(int x, int y) const { return (gauge->frame_image().at(x, y) & 0xFFFFFF) == 0xFAFAFA; }
};

// The fixture's conversion, one double operation at a time at double
// precision.
double expected_conversion(double v)
{
    const unsigned short saved = x87_control_word();
    set_x87_control_word(x87_control_word_for({.precision = X87Precision::double_}));
    volatile double r = v;
    r = r * (1.0 / 117.0);
    r = r * 9.0;
    r = r * 0.2;
    r = r * (25.0 / 46.0);
    const double result = r;
    set_x87_control_word(saved);
    return result;
}

}  // namespace

TEST_F(ElementsTest, InstallFillsTheImageRecordWithTheBitmapsSize)
{
    const HostElement* background = gauge->element("root");
    const auto* record = reinterpret_cast<const gaugekit::StaticImageElement*>(background->record);
    ASSERT_EQ(record->image_record, &background->image_record);
    const auto* bytes = static_cast<const std::uint8_t*>(record->image_record);
    EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(bytes + 4), 64);
    EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(bytes + 8), 48);
    gauge->kill();
    EXPECT_EQ(record->image_record, nullptr);
}

class PrecisionTest : public ElementsTest, public ::testing::WithParamInterface<X87Mode> {};

TEST_P(PrecisionTest, GuardedArithmeticIsStandardWhateverTheHostLeftSet)
{
    host.module_x87 = GetParam();
    int unguarded_differs = 0;
    for (double v : {14352.0, 1.0, 3.0, 7.0, 12345.0, 299.0, 5981.0, 123456789.0, 0.1, -7777.0}) {
        host.set_variable(needle_var, v);
        gauge->update();
        EXPECT_EQ(shown("root.next_list[0]"), expected_conversion(v)) << v;
        if (shown("root.next_list[0].next_list[0]") != expected_conversion(v)) ++unguarded_differs;
    }
    // The same arithmetic left to the host's setting does differ, except at
    // double precision rounded to nearest: the fixture shows what the guard
    // is for.
    if (GetParam().precision == X87Precision::double_ && GetParam().rounding == X87Rounding::nearest)
        EXPECT_EQ(unguarded_differs, 0);
    else
        EXPECT_GT(unguarded_differs, 0);
}

TEST_P(PrecisionTest, HostsSettingIsRestoredAfterModuleCode)
{
    host.module_x87 = GetParam();
    const unsigned short before = x87_control_word();
    gauge->update();
    EXPECT_EQ(x87_control_word(), before);
}

INSTANTIATE_TEST_SUITE_P(X87, PrecisionTest, ::testing::ValuesIn(every_x87_mode()), [](const auto& info) {
    std::string name;
    for (char c : x87_mode_name(info.param))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

TEST_F(ElementsTest, CallbacksSeeTheHostVariables)
{
    host.set_variable(icon_var, 1.0);
    host.set_variable(slider_var, 20.0);
    gauge->update();
    EXPECT_EQ(shown("root.next_list[1]"), 1.0);
    EXPECT_EQ(shown("root.next_list[2]"), 20.0);  // no callback: the value unconverted
}

TEST_F(ElementsTest, NeedlePointsAtTheTablePointsAndBetween)
{
    // Pivot (32, 24); the table points right (0), down (10) and left (20).
    struct Case {
        double value;
        int x, y;  // a pixel on the needle, 12 px from the pivot
    } cases[] = {{0.0, 44, 24}, {10.0, 32, 36}, {20.0, 20, 24}, {5.0, 40, 32}, {-3.0, 44, 24}, {25.0, 20, 24}};
    for (const Case& c : cases) {
        // The fixture's conversion scales by 5/598: invert it.
        host.set_variable(needle_var, c.value * 598.0 / 5.0);
        gauge->frame();
        EXPECT_TRUE(white(c.x, c.y)) << c.value;
        EXPECT_FALSE(white(64 - c.x, 48 - c.y)) << c.value;  // nothing on the opposite side
    }
}

TEST_F(ElementsTest, IconShowsTheImageOfItsIndexAndMinusOneHidesIt)
{
    auto colour = [&] { return gauge->frame_image().at(4, 4) & 0xFFFFFF; };
    host.set_variable(icon_var, 0.0);
    gauge->frame();
    EXPECT_EQ(colour(), 0xC82828u);
    host.set_variable(icon_var, 1.0);
    gauge->frame();
    EXPECT_EQ(colour(), 0x28C828u);
    host.set_variable(icon_var, -1.0);
    gauge->frame();
    EXPECT_EQ(colour(), 0x3C3C46u);  // the background
}

TEST_F(ElementsTest, SliderMovesByValueTimesScaleAndClipsToTheGauge)
{
    auto knob_at = [&](int x, int y) { return (gauge->frame_image().at(x, y) & 0xFFFFFF) == 0x2828C8u; };
    host.set_variable(slider_var, 0.0);
    gauge->frame();
    EXPECT_TRUE(knob_at(50, 40));
    EXPECT_TRUE(knob_at(55, 43));
    host.set_variable(slider_var, 20.0);  // scale -0.5: 10 px up
    gauge->frame();
    EXPECT_TRUE(knob_at(50, 30));
    EXPECT_FALSE(knob_at(50, 40));
    host.set_variable(slider_var, -10.0);  // 5 px down would put its last row below the gauge
    gauge->frame();
    EXPECT_TRUE(knob_at(50, 45));
    EXPECT_TRUE(knob_at(55, 47));
    EXPECT_EQ(gauge->frame_image().height, 48);
}

// A knob moves with its value up to the gauge's edge and stays there,
// however far outside its travel the value lies; a value that is no
// number leaves it at rest.
TEST_F(ElementsTest, SliderValuesFarOutsideStopAtTheGaugesEdge)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int top;  // the knob's first row; 4 rows high, at x 50 to 55
    } cases[] = {{-10.0, 44}, {1e12, 0}, {-1e12, 44}, {infinity, 0}, {-infinity, 44}, {std::nan(""), 40}};
    for (const Case& c : cases) {
        host.set_variable(slider_var, c.value);
        gauge->frame();
        const Image& frame = gauge->frame_image();
        auto knob_at = [&](int x, int y) { return (frame.at(x, y) & 0xFFFFFF) == 0x2828C8u; };
        EXPECT_TRUE(knob_at(50, c.top) && knob_at(55, c.top + 3)) << c.value;
        EXPECT_TRUE(c.top == 0 || !knob_at(50, c.top - 1)) << c.value;
        EXPECT_TRUE(c.top == 44 || !knob_at(50, c.top + 4)) << c.value;
    }
}

// A background placed where the gauge's size would overflow is drawn whole
// at the edge of the largest frame, or at the gauge's corner when it lies
// wholly left of or above it.
TEST_F(ElementsTest, BackgroundFarOutsideIsDrawnAtTheEdge)
{
    struct Case {
        gaugekit::PixelPoint position;
        int width, height;  // of the frame
        int left, top;      // where the 64 x 48 face lands
    } cases[] = {
        {{INT_MAX, 0}, 4096, 48, 4096 - 64, 0},
        {{0, INT_MAX}, 64, 4096, 0, 4096 - 48},
        {{INT_MIN, INT_MIN}, 64, 48, 0, 0},
    };
    auto* root = gauge->root();
    for (const Case& c : cases) {
        root->position = c.position;
        gauge->frame();
        const Image& frame = gauge->frame_image();
        ASSERT_EQ(frame.width, c.width) << c.position.x << "," << c.position.y;
        ASSERT_EQ(frame.height, c.height) << c.position.x << "," << c.position.y;
        EXPECT_EQ(frame.at(c.left + 63, c.top + 20) & 0xFFFFFF, 0x3C3C46u);  // the face's right edge
        EXPECT_EQ(frame.at(c.left + 20, c.top + 47) & 0xFFFFFF, 0x3C3C46u);  // and its bottom edge
    }
    root->position = {0, 0};
}

TEST_F(ElementsTest, FrameSpansTheBackgroundWhereItIsPlaced)
{
    gauge->frame();
    EXPECT_EQ(gauge->frame_image().width, 64);
    EXPECT_EQ(gauge->frame_image().height, 48);
    // The fixture's background stands at (0, 0); a module that places it
    // further in gets a frame that still shows all of it.
    auto* root = gauge->root();
    root->position = {9, 2};
    gauge->frame();
    EXPECT_EQ(gauge->frame_image().width, 73);
    EXPECT_EQ(gauge->frame_image().height, 50);
    EXPECT_EQ(gauge->frame_image().at(9 + 63, 2 + 20) & 0xFFFFFF, 0x3C3C46u);  // its right edge
    EXPECT_EQ(gauge->frame_image().at(4, 20) & 0xFFFFFF, 0u);                  // the strip left of it
    root->position = {0, 0};
}

TEST_F(ElementsTest, PureBlackInBitmapsIsTransparent)
{
    host.set_variable(needle_var, 0.0);
    gauge->frame();
    // The needle bitmap's black surround (its first columns and rows) leaves
    // the background showing.
    EXPECT_EQ(gauge->frame_image().at(31, 24) & 0xFFFFFF, 0x3C3C46u);
    EXPECT_EQ(gauge->frame_image().at(40, 22) & 0xFFFFFF, 0x3C3C46u);
    // The background's own black corners stay black: nothing is under them.
    EXPECT_EQ(gauge->frame_image().at(0, 0) & 0xFFFFFF, 0u);
}

TEST_F(ElementsTest, FailedSystemFreezesANeedleAndBlanksADisplay)
{
    host.set_variable(needle_var, 0.0);
    host.set_variable(icon_var, 1.0);
    gauge->frame();
    ASSERT_TRUE(white(44, 24));

    host.fail_system(1);  // the needle's list: key 1, action 2
    host.set_variable(needle_var, 10.0 * 598.0 / 5.0);
    gauge->frame();
    EXPECT_EQ(shown("root.next_list[0]"), 0.0);  // its callback is no longer asked
    EXPECT_TRUE(white(44, 24));
    EXPECT_FALSE(white(32, 36));
    EXPECT_EQ(gauge->frame_image().at(4, 4) & 0xFFFFFF, 0x28C828u);  // the icon fails on key 2 only

    host.fail_system(2);  // the icon's list: key 2, action 3
    gauge->frame();
    EXPECT_EQ(gauge->frame_image().at(4, 4) & 0xFFFFFF, 0x3C3C46u);

    host.fail_system(1, false);
    gauge->frame();
    EXPECT_TRUE(white(32, 36));
}

TEST_F(HostTest, StandaloneVariablesAreBoundAtInstallAndRefreshedByLookup)
{
    constexpr int standalone_var = 503;
    Gauge& gauge = load_fixture("FixtureWithVar");
    host.set_variable(standalone_var, 5.0);
    gauge.start();
    const auto& log = host.log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1].service, "install_elements");
    EXPECT_EQ(log[2].service, "initialize_var");
    EXPECT_EQ(log[3].service, "install_mouse_list");
    const auto* var = reinterpret_cast<const gaugekit::ModuleVar*>(std::uintptr_t(log[2].args.at(0)));
    EXPECT_EQ(var->id, standalone_var);
    EXPECT_EQ(var->value, 5.0);  // bound with the value it has now

    // The elements' callbacks run inside update_elements, before the
    // lookup: they see the value of the update before.
    host.set_variable(standalone_var, 7.0);
    gauge.update();
    EXPECT_EQ(gauge.element("root.next_list[2]")->shown_x, 5.0);
    EXPECT_EQ(var->value, 7.0);
    gauge.update();
    EXPECT_EQ(gauge.element("root.next_list[2]")->shown_x, 7.0);
    EXPECT_EQ(host.calls_to("lookup_var").size(), 2u);
}

TEST(BitmapDecoding, HeadersThatReachPastTheirDataAreRefused)
{
    // An 8-bit 1 x 1 bitmap whose header size, with the palette added,
    // wraps round to the start of the data.
    std::uint8_t data[48] = {};
    auto put = [&](int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) data[offset + i] = std::uint8_t(value >> (8 * i));
    };
    put(0, 0xFFFFFC00u);
    put(4, 1);
    put(8, 1);
    data[12] = 1, data[14] = 8;
    Image image;
    std::string why;
    EXPECT_FALSE(decode_bitmap_resource(data, sizeof data, image, why));
    EXPECT_EQ(why, "pixel data shorter than the header says");
}
