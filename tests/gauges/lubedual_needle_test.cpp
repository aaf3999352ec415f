// The dual oil gauge of each engine, loaded through the host: its records,
// its two conversions at every x87 precision, its tooltips, and the two
// engines' modules side by side.
#include <windows.h>

#include <cmath>

#include "lubedual_expected.h"
#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;
using namespace expected::lubedual;

namespace {

// Runs the oil gauge modules in the host and follows a raw variable through a needle's callback to
// the value the element shows. The fixture's start() loads the module a test asks for, and
// needle_at() views an element's record as a needle so that its fields can be compared with
// lubedual_expected.h. Records are checked for both engines, while the full conversion tables, the
// hub bitmap and the tooltips are checked on engine 1. The last test loads both modules into one
// host and checks that neither disturbs the other.
const NeedleElement& needle_at(const panelhost::Gauge& gauge, const char* path)
{
    return *reinterpret_cast<const NeedleElement*>(gauge.element(path)->record);
}

// Nothing is loaded in SetUp, so a test chooses its engine and may load both into the same host.
class LubeDualTest : public HostTest {
protected:
    // Returns a reference to the gauge that the host loaded, already started. It has to stay valid
    // when another module is loaded, since the side-by-side test starts two gauges and then uses
    // both.
    panelhost::Gauge& start(const Engine& engine)
    {
        panelhost::Gauge& gauge = host.load(module_path(engine.module));
        gauge.start();
        return gauge;
    }
};

TEST_F(LubeDualTest, RecordsAsTheHostReceivesThem)
{
    for (const Engine& engine : engines) {
        panelhost::Gauge& gauge = start(engine);
        EXPECT_STREQ(gauge.header().name, engine.gauge_name);
        EXPECT_EQ(gauge.header().size_mm, 100u) << engine.module;
        EXPECT_EQ(gauge.header().version, 610u) << engine.module;
        // The elements form a chain: the dial, the temperature needle below it, and the pressure
        // needle below that one.
        ASSERT_EQ(gauge.elements().size(), 3u) << engine.module;

        const panelhost::HostElement& root = *gauge.element("root");
        EXPECT_EQ(root.record->type, element_static_image) << engine.module;
        EXPECT_EQ(root.record->resource_id, dial.id) << engine.module;
        EXPECT_EQ(root.record->position.x, 0) << engine.module;
        EXPECT_EQ(root.record->position.y, 0) << engine.module;
        EXPECT_EQ(root.record->draw_flags, 0x01u) << engine.module;
        EXPECT_EQ(root.record->failures, nullptr) << engine.module;
        // The dial's list has a single entry, the temperature needle, and ends here.
        EXPECT_EQ(root.record->next_list[1], nullptr) << engine.module;
        EXPECT_EQ(root.image_record.width, dial.size.width) << engine.module;
        EXPECT_EQ(root.image_record.height, dial.size.height) << engine.module;

        const NeedleElement& temperature = needle_at(gauge, temperature_needle);
        const NeedleElement& pressure = needle_at(gauge, pressure_needle);
        // Both needles use one bitmap and turn about the same pivot; what sets them apart is
        // checked after the loop.
        for (const NeedleElement* record : {&temperature, &pressure}) {
            expect_needle_basics(gauge, *record, engine.module);
            EXPECT_EQ(record->header.resource_id, needle.id) << engine.module;
            EXPECT_EQ(record->header.position.x, pivot.x) << engine.module;
            EXPECT_EQ(record->header.position.y, pivot.y) << engine.module;
            EXPECT_EQ(record->header.image_origin.x, needle_origin.x) << engine.module;
            EXPECT_EQ(record->header.image_origin.y, needle_origin.y) << engine.module;
            // The tip is in the last column of the 125 px wide bitmap and on the same row as the
            // origin, so the needle lies level in its bitmap and points right.
            EXPECT_EQ(record->reference_point.x, needle_tip.x) << engine.module;
            EXPECT_EQ(record->reference_point.y, needle_tip.y) << engine.module;
        }
        EXPECT_EQ(temperature.header.next_list[1], nullptr) << engine.module;
        // The pressure needle is the end of the chain and has no list at all, unlike the
        // temperature needle, whose list holds one entry and then a null.
        EXPECT_EQ(pressure.header.next_list, nullptr) << engine.module;
        // The pointers are compared, so two equal lists at different addresses would fail. The
        // contents then need checking only once.
        EXPECT_EQ(temperature.header.failures, pressure.header.failures)
            << engine.module << ": one list shared by both needles";
        expect_needle_failure_list(temperature.header.failures, 0, engine.module);
        EXPECT_EQ(temperature.source.id, engine.oil_temperature_var) << engine.module;
        EXPECT_EQ(pressure.source.id, engine.oil_pressure_var) << engine.module;
        EXPECT_EQ(temperature.slew_limit, 6) << engine.module;
        EXPECT_EQ(pressure.slew_limit, 2) << engine.module;
        // Each needle has a conversion of its own; a shared callback would put one needle on the
        // other's scale.
        EXPECT_NE(temperature.callback, pressure.callback) << engine.module;
        // The tables run in opposite directions: temperature rises from 0 to 120, pressure falls
        // from 100 to 0.
        expect_table(temperature, temperature_table, engine.module);
        expect_table(pressure, pressure_table, engine.module);
        for (const char* path : {temperature_needle, pressure_needle}) {
            const panelhost::Image& image = gauge.element(path)->images.front();
            EXPECT_EQ(image.width, needle.size.width) << engine.module << " " << path;
            EXPECT_EQ(image.height, needle.size.height) << engine.module << " " << path;
        }

        // Each row gives kind, x, y, width, height and tooltip. Two outer groups enclose the two
        // halves, which is why three closes follow the second half. The halves cover x 0 to 149
        // and 150 to 299, y 0 to 298, a little less than the 302 px dial. There is no child record
        // (kind 2), so nothing can be clicked.
        expect_mouse_list(gauge,
                          {{1, 0, 0, 0, 0, 0},
                           {1, 0, 0, 0, 0, 0},
                           {1, 0, 0, 150, 299, 0xa022},
                           {3, 0, 0, 0, 0, 0},
                           {1, 150, 0, 150, 299, 0xa023},
                           {3, 0, 0, 0, 0, 0},
                           {3, 0, 0, 0, 0, 0},
                           {3, 0, 0, 0, 0, 0},
                           {0, 0, 0, 0, 0, 0}},
                          engine.module);
    }
}

// The hub disc (103) travels with the module although no element draws it.
TEST_F(LubeDualTest, CarriesTheUndrawnHubBitmap)
{
    panelhost::Gauge& gauge = start(engines[0]);
    auto* module = static_cast<HMODULE>(gauge.module_handle());
    HRSRC hub = FindResourceA(module, MAKEINTRESOURCEA(hub_disc.id), MAKEINTRESOURCEA(2));
    // Stops the test before a null handle reaches LoadResource.
    ASSERT_NE(hub, nullptr);
    // A bitmap resource has no file header and begins directly with its BITMAPINFOHEADER. The
    // memory belongs to the loaded module, so nothing is freed here.
    const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, hub)));
    EXPECT_EQ(info->biWidth, hub_disc.size.width);
    // A positive biHeight means that the rows are stored bottom up; a top-down bitmap would give
    // -72 and fail.
    EXPECT_EQ(info->biHeight, hub_disc.size.height);
    for (const auto& element : gauge.elements()) EXPECT_NE(element->record->resource_id, hub_disc.id);
}

// Degrees Celsius = raw * 5/598, factor by factor; 50 at least, 250 above 120.
// Near 120 and 50 extended or single precision would round to a different
// side or value.
TEST_F(LubeDualTest, TemperatureConversionIsExactAtEveryPrecision)
{
    // The floor holds the reading at 50, but the top is a jump: one double step past raw
    // 14351.999999999998 takes the needle from 120 to 250. The rows around both limits are
    // neighbouring doubles, so a rounding error in the last digit shows. NaN must end at the
    // floor, as negative infinity does.
    constexpr Reading readings[] = {
        {0.0, 50.0},  // a cold engine reads 50, between the 40 and 80 marks
        {-1000.0, 50.0},
        {5968.04, 50.0},  // 49.9
        {5979.999999999999, 50.0},
        {5980.0, 50.0},                           // extended: 50.00000000000001
        {5980.000000000001, 50.000000000000014},  // single: 50
        {9568.0, 80.0},                           // extended: 80.00000000000001
        {10764.0, 90.00000000000001},             // single: 90
        {12000.5, 100.33862876254182},
        {14351.999999999996, 119.99999999999997},  // extended: ...999; single: 120
        {14351.999999999998, 120.0},               // converts to exactly 120: shown as it is
        {14352.0, 250.0},                          // converts to 120.00000000000003; single: 120
        {1e6, 250.0},
        {INFINITY, 250.0},
        {-INFINITY, 50.0},
        {NAN, 50.0},
    };
    panelhost::Gauge& gauge = start(engines[0]);
    expect_readings(host, gauge, engines[0].oil_temperature_var, temperature_needle, readings);
}

// Psi = raw / 298; 0 below 5, 100 at most.
TEST_F(LubeDualTest, PressureConversionIsExactAtEveryPrecision)
{
    // Here the bottom is the jump and the top the clamp: 1490 / 298 = 5 is still shown, the next
    // double below it gives 0, and anything from 29800 up stays at 100. NaN has to read 0.
    constexpr Reading readings[] = {
        {0.0, 0.0},
        {-5.0, 0.0},
        {1489.9999999999998, 0.0},  // single: 5
        {1490.0, 5.0},              // exactly 5, kept; extended falls just short of 5 and would show 0
        {1490.0000000000002, 5.000000000000001},
        {17880.0, 60.0},
        {23840.0, 80.0},
        {29799.999999999996, 99.99999999999999},  // single: 100
        {29800.0, 100.0},
        {29800.000000000004, 100.0},
        {1e9, 100.0},
        {INFINITY, 100.0},
        {NAN, 0.0},
    };
    panelhost::Gauge& gauge = start(engines[0]);
    expect_readings(host, gauge, engines[0].oil_pressure_var, pressure_needle, readings);
}

TEST_F(LubeDualTest, EachHalfOfTheDialNamesItsNeedle)
{
    panelhost::Gauge& gauge = start(engines[0]);
    struct Spot {
        int x, y;
        std::uint32_t help_id;
    };
    // The points sit on both sides of the seam at x 149 and 150, on the last covered row, 298, and
    // just past the right and bottom edges.
    constexpr Spot spots[] = {
        {0, 0, 0xa022},
        {149, 150, 0xa022},
        {60, 298, 0xa022},  // temperature half
        {150, 150, 0xa023},
        {299, 0, 0xa023},
        {250, 298, 0xa023},  // pressure half
        {300, 150, 0},
        {150, 299, 0},
        {301, 301, 0},  // the strips the halves leave out
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(gauge.hit_test(spot.x, spot.y).help_id, spot.help_id) << "at (" << spot.x << ", " << spot.y << ")";
    // The point lies within the temperature half, so it has a tooltip but still no child.
    EXPECT_EQ(gauge.hit_test(75, 150).child, nullptr) << "no clickable area";
}

TEST_F(LubeDualTest, BothEnginesSideBySideReadTheirOwnVariables)
{
    panelhost::Gauge& engine_1 = start(engines[0]);
    panelhost::Gauge& engine_2 = start(engines[1]);
    // The engines get different temperatures and different pressures, so a module that read the
    // other engine's variable would show it.
    host.set_variable(engines[0].oil_temperature_var, 9568.0);   // 80 degrees
    host.set_variable(engines[0].oil_pressure_var, 17880.0);     // 60 psi
    host.set_variable(engines[1].oil_temperature_var, 10764.0);  // 90 degrees
    host.set_variable(engines[1].oil_pressure_var, 23840.0);     // 80 psi
    engine_1.frame();
    engine_2.frame();
    // One frame is enough: shown holds the full converted value, not a step towards it under the
    // slew limit.
    EXPECT_EQ(engine_1.element(temperature_needle)->shown, 80.0);
    EXPECT_EQ(engine_1.element(pressure_needle)->shown, 60.0);
    // The double that 10764 * 5 / 598 gives in the temperature table, one step above 90, so the
    // comparison can be exact.
    EXPECT_EQ(engine_2.element(temperature_needle)->shown, 90.00000000000001);
    EXPECT_EQ(engine_2.element(pressure_needle)->shown, 80.0);
    EXPECT_NE(&engine_1.header(), &engine_2.header());
    EXPECT_NE(engine_1.frame_image().pixels, engine_2.frame_image().pixels);

    // Changing one engine leaves the other where it was.
    host.set_variable(engines[1].oil_temperature_var, 0.0);
    // Both gauges are updated, so engine 1 keeps its 80 after a fresh read and not merely because
    // it was left alone.
    engine_1.update();
    engine_2.update();
    EXPECT_EQ(engine_1.element(temperature_needle)->shown, 80.0);
    // Raw 0 converts to 0 degrees, which the floor raises to 50.
    EXPECT_EQ(engine_2.element(temperature_needle)->shown, 50.0);
}

}  // namespace
