// The monitor's six texts on every page, as the host receives them from the
// real module: the conversions with their limits and rounding at every x87
// precision the host may leave, the fixed texts byte for byte, what each
// callback returns, and the buffer's end never passed whatever the
// variables hold.
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "enginereadout_fixture.h"
#include "needle_support.h"

using namespace enginereadout_test;
using panelhost::X87Mode;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

std::string exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a != a && b != b);
}

// One field on one page in one unit: the variables set (the others 0),
// the text and the value the callback returns.
struct TextCase {
    Field field;
    std::vector<Setting> settings;
    std::string text;
    double returned;
};

class EngineReadoutTexts : public EngineReadoutTest {
protected:
    Unit unit = celsius;

    void use(Page page, Unit wanted)
    {
        select(page);
        if (unit != wanted) toggle_unit();
        unit = wanted;
    }

    void expect_cases(Page page, Unit wanted, std::initializer_list<TextCase> cases)
    {
        use(page, wanted);
        for (const X87Mode& mode : panelhost::every_x87_mode()) {
            host.module_x87 = mode;
            for (const TextCase& c : cases) {
                show(c.settings);
                const std::string where = std::string(page_names[page]) + " " + field_names[c.field] +
                                          (wanted == fahrenheit ? " in F" : " in C") + " at " +
                                          panelhost::x87_mode_name(mode) + ", case \"" + c.text + "\"";
                EXPECT_EQ(text(c.field), c.text) << where;
                EXPECT_TRUE(same(returned(c.field), c.returned))
                    << where << ": returned " << exact(returned(c.field)) << ", not " << exact(c.returned);
            }
        }
    }
};

}  // namespace

TEST_F(EngineReadoutTexts, ManifoldPressureRoundsToTheNearestTenth)
{
    using namespace var;
    for (Page page : {inst, power}) {
        const Field left = page == inst ? l1 : l3, right = page == inst ? r1 : r3;
        expect_cases(page,
                     celsius,
                     {
                         {left, {{manifold_1, 25600}}, "25.0  MAP", 25.0003712},
                         {left, {{manifold_1, 5000}}, " 4.9  MAP", 4.882885},  // rounded, not cut
                         {left, {{manifold_1, 1075}}, " 1.0  MAP", 1.0498202749999999},
                         {left, {{manifold_1, 1076}}, " 1.1  MAP", 1.050796852},
                         // The last bit of the product depends on the precision.
                         {left, {{manifold_1, 8011}}, " 7.8  MAP", 7.823358347},
                         // Exactly halfway: away from zero.
                         {left, {{manifold_1, 255.99619896843774}}, " 0.3  MAP", 0.25},
                         {left, {{manifold_1, -255.99619896843774}}, "-0.3  MAP", -0.25},
                         {left, {{manifold_1, 2815.958188652815}}, " 2.8  MAP", 2.75},
                         {left, {{manifold_1, 0}}, " 0.0  MAP", 0.0},
                         {left, {{manifold_1, -5000}}, "-4.9  MAP", -4.882885},
                         {left, {{manifold_1, 102400}}, "100.0  MAP", 100.0014848},
                         {right, {{manifold_2, 25600}, {manifold_1, 5000}}, "25.0  MAP", 25.0003712},
                         {right, {{manifold_2, not_a_number}}, " nan  MAP", not_a_number},
                         {right, {{manifold_2, inf}}, " inf  MAP", inf},
                         {right, {{manifold_2, -inf}}, "-inf  MAP", -inf},
                         // Far out of range: the exact digits, cut at the buffer's 10 characters.
                         {right, {{manifold_2, 1.3228491666481285e+301}}, "1291864070", 1.2918640706177293e+298},
                         // Tenths beyond 2^32, still rounded: 999999999.97 carries into the
                         // integer digits (cut, it would read "999999999.").
                         {right, {{manifold_2, 1023984795843.0}}, "1000000000", 999999999.9699694},
                     });
    }
}

TEST_F(EngineReadoutTexts, RpmIsTruncatedAndHeldAt9999)
{
    using namespace var;
    for (Page page : {inst, power}) {
        expect_cases(
            page,
            celsius,
            {
                {l2, {{rpm_raw_1, 16384}, {rpm_scale_1, 2700}}, " 675  RPM", 675.0102998397803},
                {l2, {{rpm_raw_1, 58982}, {rpm_scale_1, 2667}}, "2400  RPM", 2400.3203479056992},
                {l2, {{rpm_raw_1, 65535}, {rpm_scale_1, 9999}}, "9999  RPM", 9999.0},
                {l2, {{rpm_raw_1, 65535.5}, {rpm_scale_1, 9999}}, "9999  RPM", 9999.0},
                {l2, {{rpm_raw_1, 65535}, {rpm_scale_1, 12000}}, "9999  RPM", 9999.0},
                // Exact quotients: any other rounding falls short of them and truncates a whole RPM lower.
                {l2, {{rpm_raw_1, 21845}, {rpm_scale_1, 2700}}, " 900  RPM", 900.0},
                {l2, {{rpm_raw_1, 43690}, {rpm_scale_1, 2700}}, "1800  RPM", 1800.0},
                {l2, {{rpm_raw_1, 16384}, {rpm_scale_1, 0}}, "   0  RPM", 0.0},  // no scale: 0
                {l2, {{rpm_raw_1, -16384}, {rpm_scale_1, 2700}}, "-675  RPM", -675.0102998397803},
                {l2, {{rpm_raw_1, inf}, {rpm_scale_1, 0}}, "   0  RPM", not_a_number},
                // Saturated, and cut at the buffer.
                {l2, {{rpm_raw_1, -1e300}, {rpm_scale_1, 65535}}, "-214748364", -1e300},
                {r2, {{rpm_raw_2, 16384}, {rpm_scale_2, 2700}, {rpm_raw_1, 1}}, " 675  RPM", 675.0102998397803},
                {r2, {{rpm_raw_2, 65535}, {rpm_scale_2, 12000}}, "9999  RPM", 9999.0},
            });
    }
}

TEST_F(EngineReadoutTexts, TurbineInletTemperatureInEitherUnit)
{
    using namespace var;
    expect_cases(inst,
                 celsius,
                 {
                     {l3, {{tit_1, tit_28000.raw}}, tit_28000.celsius_text, 1469.7265519999999},
                     {l3, {{tit_1, 15241}}, " 800  TIT", 800.0036563939999},
                     {l3, {{tit_1, -20}}, "  -1  TIT", -1.0498046799999998},
                     {l3, {{tit_1, 47.627907317006816}}, "   3  TIT", 2.5},  // halfway: away from zero
                     {l3, {{tit_1, -47.627907317006816}}, "  -3  TIT", -2.5},
                     {l3, {{tit_1, 100000000003.0}}, "5249023400", 5249023400.157471},  // beyond 2^32: the digits, cut
                     {l3, {{tit_1, not_a_number}}, " nan  TIT", not_a_number},
                     {r3, {{tit_2, tit_28000.raw}}, tit_28000.celsius_text, 1469.7265519999999},
                 });
    expect_cases(inst,
                 fahrenheit,
                 {
                     {l3, {{tit_1, tit_28000.raw}}, tit_28000.fahrenheit_text, 2677.5077936},
                     {l3, {{tit_1, 0}}, "  32  TIT", 32.0},
                     // t * 9 / 5 + 32 in that order; t * 1.8 + 32 ends in ...696.
                     {l3, {{tit_1, 80}}, "  40  TIT", 39.558593695999996},
                     {l3, {{tit_1, -inf}}, "-inf  TIT", -inf},
                     {r3, {{tit_2, tit_28000.raw}}, tit_28000.fahrenheit_text, 2677.5077936},
                 });
}

TEST_F(EngineReadoutTexts, BatteryChargeInAmperes)
{
    using namespace var;
    expect_cases(elec,
                 celsius,
                 {
                     {r3, {{battery_charge_raw, 6554}}, "  10  AMP", 10.000762951094835},
                     {r3, {{battery_charge_raw, 70000}}, "  106  AMP", 106.81315327687494},  // 10 characters
                     {r3, {{battery_charge_raw, 0}}, "   0  AMP", 0.0},
                     {r3, {{battery_charge_raw, -6554}}, "  -10  AMP", -10.000762951094835},
                     // An exact quotient, truncated: rounded toward zero it would read -79.
                     {r3, {{battery_charge_raw, -52428}}, "  -80  AMP", -80.0},
                     {r3, {{battery_charge_raw, not_a_number}}, "   0  AMP", not_a_number},
                     {r3, {{battery_charge_raw, 1e13}}, "  21474836", 15259021896.69642},
                 });
}

TEST_F(EngineReadoutTexts, ThrottlePercentHeldAt100AboveNinetyNineAndAHalf)
{
    using namespace var;
    expect_cases(power,
                 celsius,
                 {
                     {l1, {{throttle_1, 8192}}, "  49  %", 49.99999488},
                     {l1, {{throttle_1, 16302}}, "  99  %", 99.49950153},  // not above 99.5
                     {l1, {{throttle_1, 16303}}, " 100  %", 100.0},
                     {l1, {{throttle_1, 16383}}, " 100  %", 100.0},
                     {l1, {{throttle_1, 0}}, "   0  %", 0.0},
                     {l1, {{throttle_1, not_a_number}}, "   0  %", not_a_number},
                     {l1, {{throttle_1, -1e12}}, " -21474836", -6103515000.0},
                     {r1, {{throttle_2, 8192}, {throttle_1, 16383}}, "  49  %", 49.99999488},
                     {r1, {{throttle_2, 16303}}, " 100  %", 100.0},
                 });
}

TEST_F(EngineReadoutTexts, OutsideAirTruncatedInEitherUnit)
{
    using namespace var;
    expect_cases(temp,
                 celsius,
                 {
                     {r3,
                      {{outside_air_raw, 0.0625}},
                      "  16  \xB0"
                      "C ",
                      16.0},
                     {r3,
                      {{outside_air_raw, -0.03125}},
                      "  -8  \xB0"
                      "C ",
                      -8.0},
                     {r3,
                      {{outside_air_raw, not_a_number}},
                      "   0  \xB0"
                      "C ",
                      not_a_number},
                     {r3, {{outside_air_raw, 1e300}}, " 214748364", 2.56e302},  // saturated and cut
                 });
    expect_cases(temp,
                 fahrenheit,
                 {
                     {r3,
                      {{outside_air_raw, 0.0625}},
                      "  60  \xB0"
                      "F ",
                      60.8},  // 60.8 truncated
                     {r3,
                      {{outside_air_raw, -0.03125}},
                      "  17  \xB0"
                      "F ",
                      17.6},
                 });
}

TEST_F(EngineReadoutTexts, EnduranceInHoursAndMinutesUpTo59Hours59)
{
    using namespace var;
    auto on_board = [](double a, double b, double flow_1, double flow_2) {
        return std::vector<Setting>{
            {fuel_quantity_a, a}, {fuel_quantity_b, b}, {fuel_flow_1, flow_1}, {fuel_flow_2, flow_2}};
    };
    expect_cases(fuel,
                 celsius,
                 {
                     {r1, on_board(40, 40, 10, 10), "04:00 END", 14400.0},
                     {r1, on_board(50, 43, 11.5, 11.5), "04:02 END", 14556.521739130436},
                     {r1, on_board(299.9, 0, 5, 0), "59:58 END", 215928.0},
                     {r1, on_board(215940, 0, 3600, 0), "59:59 END", 215940.0},  // the limit itself
                     {r1, on_board(0.5, 0, 30, 0), "00:01 END", 60.0},
                     {r1, on_board(300, 0, 5, 0), "* * * END", 216000.0},
                     {r1, on_board(40, 40, 0, 0), "* * * END", inf},  // fuel and no flow
                     {r1, on_board(1e300, 1e300, 1e-300, 0), "* * * END", inf},
                     {r1, on_board(0, 0, 10, 0), "00:00 END", 0.0},          // no fuel
                     {r1, on_board(0, 0, 0, 0), "00:00 END", not_a_number},  // no fuel, no flow
                     // Fuel and flow of opposite signs: no endurance.
                     {r1, on_board(-10, 0, 10, 0), "00:00 END", -3600.0},
                     {r1, on_board(10, 0, -1, 0), "00:00 END", -36000.0},
                     {r1, on_board(-10, 0, 0, 0), "00:00 END", -inf},
                     {r1, on_board(not_a_number, 0, 10, 0), "00:00 END", not_a_number},
                 });
}

TEST_F(EngineReadoutTexts, FuelRemainingAndUsedInWholeGallons)
{
    using namespace var;
    const std::vector<Setting> tanks = {{tank_capacity_a, 25},
                                        {tank_capacity_b, 25},
                                        {tank_capacity_c, 15},
                                        {tank_capacity_d, 15},
                                        {fuel_quantity_a, 30},
                                        {fuel_quantity_b, 28.7}};
    expect_cases(fuel,
                 celsius,
                 {
                     {r2, {{fuel_quantity_a, 40}, {fuel_quantity_b, 40}}, "  80  GAL", 80.0},
                     {r2, tanks, "  58  GAL", 58.7},
                     {r3, tanks, "  21  GAL", 21.299999999999997},
                     {r3, {{tank_capacity_a, 10}, {fuel_quantity_b, 40}}, " -30  GAL", -30.0},
                     {r2, {{fuel_quantity_a, 1e300}, {fuel_quantity_b, 1e300}}, "2147483647", 2e300},
                     {r3, {{tank_capacity_c, not_a_number}}, "   0  GAL", not_a_number},
                 });
}

// Every fixed text in both units, whatever the variables hold; a fixed
// field returns the argument the host passed, which is what it returned
// last, here the value its page before showed.
TEST_F(EngineReadoutTexts, FixedTextsByteForByteReturnTheirArgument)
{
    std::vector<Setting> busy;
    for (std::int32_t id : engine_vars) busy.emplace_back(id, 12345.0);
    for (Unit unit : {celsius, fahrenheit}) {
        for (const FixedText& f : fixed_texts) {
            // Page 1 leaves a value of its own in every field first.
            select(inst);
            show(busy);
            const double before = returned(f.field);
            select(f.page);
            show(busy);
            const std::string expected = unit == celsius ? f.celsius_text : f.fahrenheit_text;
            const std::string where = std::string(page_names[f.page]) + " " + field_names[f.field];
            EXPECT_EQ(text(f.field), expected) << where;
            EXPECT_EQ(text(f.field).size(), expected.size()) << where;
            EXPECT_TRUE(same(returned(f.field), before)) << where << ": returned " << exact(returned(f.field));
        }
        toggle_unit();
    }
}

// The texts are made inside update_elements, before the gauge looks its
// variables up: a value set shows one update later.
TEST_F(EngineReadoutTexts, TextsShowThePreviousUpdatesValues)
{
    show({{var::manifold_1, 5000}});
    ASSERT_EQ(text(l1), " 4.9  MAP");
    host.set_variable(var::manifold_1, 25600);
    gauge->update();
    EXPECT_EQ(text(l1), " 4.9  MAP");
    gauge->update();
    EXPECT_EQ(text(l1), "25.0  MAP");
}

// Pages 1 and 4 follow the unit; 2, 3 and 5 do not, and nothing else on
// pages 1 and 4 does.
TEST_F(EngineReadoutTexts, TheUnitChangesOnlyTheTemperatures)
{
    std::vector<Setting> cruise;
    for (std::int32_t id : engine_vars) cruise.emplace_back(id, 20000.0);
    cruise.emplace_back(var::outside_air_raw, 0.0625);
    for (Page page : {inst, elec, power, temp, fuel}) {
        select(page);
        show(cruise);
        std::string in_celsius[6];
        for (int f = 0; f < 6; ++f) in_celsius[f] = text(Field(f));
        toggle_unit();
        show(cruise);
        for (int f = 0; f < 6; ++f) {
            const bool follows = (page == inst && (f == l3 || f == r3)) || (page == temp && (f == r2 || f == r3));
            if (follows)
                EXPECT_NE(text(Field(f)), in_celsius[f]) << page_names[page] << " " << field_names[f];
            else
                EXPECT_EQ(text(Field(f)), in_celsius[f]) << page_names[page] << " " << field_names[f];
        }
        toggle_unit();
    }
}

// Whatever the host variables hold, no text passes the buffer (the host
// raises an error if the guard behind it changes) and every text ends
// within it.
TEST_F(EngineReadoutTexts, NoValueMakesATextPassTheBuffer)
{
    const double extremes[] = {not_a_number,
                               -not_a_number,
                               inf,
                               -inf,
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               2147483648.0,
                               -2147483649.0,
                               1e19,
                               -1e19,
                               -0.0};
    for (const X87Mode& mode : panelhost::every_x87_mode()) {
        host.module_x87 = mode;
        for (int unit_switches = 0; unit_switches < 2; ++unit_switches) {
            for (Page page : {inst, elec, power, temp, fuel}) {
                select(page);
                for (double extreme : extremes) {
                    // Every variable at the extreme, and each alone beside cruise-like values.
                    std::vector<Setting> all;
                    for (std::int32_t id : engine_vars) all.emplace_back(id, extreme);
                    ASSERT_NO_THROW(show(all)) << page_names[page] << " with every variable " << exact(extreme);
                    for (std::int32_t id : engine_vars) {
                        std::vector<Setting> one;
                        for (std::int32_t other : engine_vars) one.emplace_back(other, 20.0);
                        one.emplace_back(id, extreme);
                        ASSERT_NO_THROW(show(one))
                            << page_names[page] << " with variable " << id << " " << exact(extreme);
                        // 10 characters and the NUL: the buffer a module may rely on.
                        for (int f = 0; f < 6; ++f) EXPECT_LE(text(Field(f)).size(), 10u);
                    }
                }
            }
            toggle_unit();
        }
    }
}
