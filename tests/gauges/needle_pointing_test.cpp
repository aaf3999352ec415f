// Where each drawn needle points: the module's value callback and tables
// through the host's drawing, measured in the rendered frame. For a value at
// a table point the needle's tip must lie in that point's direction from the
// pivot; between points it turns part of the way, beyond the ends it stays
// at the end.
#include <cmath>
#include <vector>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "lubedual_expected.h"
#include "needle_support.h"

using namespace gaugekit;
using namespace needle_test;

namespace lube = expected::lubedual;
namespace burn = expected::burndial;
namespace boosttach = expected::boosttach;

namespace {

// A value to show, and where the needle must point: at table point `from`,
// or `t` of the clockwise way from `from` to `to`.
struct Pointing {
    double raw;
    int from, to;
    double t;
};

struct Needle {
    const char* name;  // names the test case
    const char* module;
    std::int32_t variable;
    const char* path;
    PixelPoint pivot;                // the needle's position on the gauge
    int side;                        // the half of the gauge it sweeps (-1 left, 1 right, 0 all)
    double tip_length;               // pixels from the pivot to the bitmap's tip
    std::vector<PixelPoint> points;  // the table, on the gauge
    std::vector<Pointing> cases;
};

constexpr int max_error_degrees = 1;

constexpr auto celsius = lube::raw_celsius;
constexpr auto psi = lube::raw_psi;
constexpr auto inches = boosttach::raw_inches;
constexpr auto rpm = boosttach::raw_rpm;

std::vector<PixelPoint> points_of(std::span<const layout::CalibrationPoint> table)
{
    std::vector<PixelPoint> points;
    for (const layout::CalibrationPoint& point : table) points.push_back({point.x, point.y});
    return points;
}

const std::vector<PixelPoint> temperature_points = points_of(lube::temperature_table);
const std::vector<PixelPoint> pressure_points = points_of(lube::pressure_table);
const std::vector<PixelPoint> fuel_flow_points = points_of(burn::table);
const std::vector<PixelPoint> dial_points = points_of(boosttach::boost_dial.table);

const Needle needles[] = {
    {"LubeDual1_temperature",
     lube::engines[0].module,
     lube::engines[0].oil_temperature_var,
     lube::temperature_needle,
     lube::pivot,
     -1,
     101,
     temperature_points,
     {{celsius(80), 2, 2, 0},
      {celsius(90), 3, 3, 0},
      {lube::raw_celsius_120, 4, 4, 0},  // 80, 90, 120
      {celsius(100), 3, 4, 1.0 / 3},
      {0.0, 1, 2, 0.25},  // cold: 50, a quarter of the way from 40 to 80
      {1e6, 4, 4, 0}}},   // 250, beyond the last point
    {"LubeDual1_pressure",
     lube::engines[0].module,
     lube::engines[0].oil_pressure_var,
     lube::pressure_needle,
     lube::pivot,
     1,
     101,
     pressure_points,
     {{psi(100), 0, 0, 0},
      {psi(80), 1, 1, 0},
      {psi(60), 2, 2, 0},
      {psi(40), 3, 3, 0},
      {0.0, 4, 4, 0},
      {psi(50), 2, 3, 0.5},
      {psi(150), 0, 0, 0}}},  // held at 100
    {"LubeDual2_temperature",
     lube::engines[1].module,
     lube::engines[1].oil_temperature_var,
     lube::temperature_needle,
     lube::pivot,
     -1,
     101,
     temperature_points,
     {{celsius(90), 3, 3, 0}}},
    {"LubeDual2_pressure",
     lube::engines[1].module,
     lube::engines[1].oil_pressure_var,
     lube::pressure_needle,
     lube::pivot,
     1,
     101,
     pressure_points,
     {{psi(60), 2, 2, 0}}},
    {"BurnDial2",
     burn::module,
     burn::fuel_flow_2,
     burn::needle_path,
     burn::pivot,
     0,
     101,
     fuel_flow_points,
     {{0.0, 0, 0, 0},
      {3.0, 1, 1, 0},
      {5.0, 2, 2, 0},
      {10.0, 3, 3, 0},
      {15.0, 4, 4, 0},
      {20.0, 5, 5, 0},
      {25.0, 6, 6, 0},
      {30.0, 7, 7, 0},
      {31.0, 8, 8, 0},
      {12.5, 3, 4, 0.5},
      {1.5, 0, 1, 0.5},
      {40.0, 8, 8, 0}}},  // held at 31
    {"BoostDial",
     boosttach::boost_dial.module,
     boosttach::boost_dial.variable,
     boosttach::needle_path,
     boosttach::pivot,
     0,
     103,
     dial_points,
     {{inches(0), 0, 0, 0},
      {inches(10), 1, 1, 0},
      {inches(15), 2, 2, 0},
      {inches(20), 3, 3, 0},
      {inches(25), 4, 4, 0},
      {inches(30), 5, 5, 0},
      {inches(35), 6, 6, 0},
      {inches(5), 0, 1, 0.5},
      {inches(27.5), 4, 5, 0.5},
      {inches(-3), 0, 0, 0},
      {inches(50), 6, 6, 0}}},  // held at 0 and 35
    {"TachDial",
     boosttach::tach_dial.module,
     boosttach::tach_dial.variable,
     boosttach::needle_path,
     boosttach::pivot,
     0,
     103,
     dial_points,
     {{rpm(0), 0, 0, 0},
      {rpm(500), 1, 1, 0},
      {rpm(1000), 2, 2, 0},
      {rpm(1500), 3, 3, 0},
      {rpm(2000), 4, 4, 0},
      {rpm(2500), 5, 5, 0},
      {rpm(3000), 6, 6, 0},
      {rpm(1750), 3, 4, 0.5},
      {rpm(-200), 0, 0, 0},
      {rpm(3500), 6, 6, 0}}},  // held at 0 and 3000
};

// Names the case in test output, in place of the record's bytes.
void PrintTo(const Needle& needle, std::ostream* out) { *out << needle.name; }

double clockwise_turn(double from, double to)
{
    double turn = std::fmod(to - from, 360.0);
    return turn < 0 ? turn + 360.0 : turn;
}

class NeedlePointingTest : public HostTest, public ::testing::WithParamInterface<Needle> {};

TEST_P(NeedlePointingTest, TipPointsAtTheTablePoint)
{
    const Needle& needle = GetParam();
    panelhost::Gauge& gauge = host.load(module_path(needle.module));
    gauge.start();
    for (const Pointing& pointing : needle.cases) {
        show(host, gauge, needle.variable, pointing.raw);
        const double from = direction_degrees(needle.pivot, needle.points[pointing.from]);
        const double to = direction_degrees(needle.pivot, needle.points[pointing.to]);
        const double expected = from + pointing.t * clockwise_turn(from, to);

        const MeasuredTip tip = measure_tip(gauge, needle.pivot, needle.side);
        ASSERT_GT(tip.changed_pixels, 100) << "raw " << pointing.raw << ": no needle drawn";
        EXPECT_NEAR(tip.length, needle.tip_length, 2.0) << "raw " << pointing.raw;
        EXPECT_NEAR(degrees_apart(tip.direction, expected), 0.0, max_error_degrees)
            << "raw " << pointing.raw << " points at " << tip.direction << " degrees, not " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(EachNeedle, NeedlePointingTest, ::testing::ValuesIn(needles),
                         [](const ::testing::TestParamInfo<Needle>& info) { return std::string(info.param.name); });

using CentreCapTest = HostTest;

// The cap is drawn after the needle: over the hub nothing of the needle
// shows, whichever way it points.
TEST_F(CentreCapTest, CoversTheNeedleHubWhereverTheNeedlePoints)
{
    for (const char* module : {boosttach::boost_dial.module, boosttach::tach_dial.module}) {
        panelhost::Gauge& gauge = host.load(module_path(module));
        gauge.start();
        const panelhost::HostElement& cap = *gauge.element(boosttach::cap_path);
        const panelhost::Image& cap_image = cap.images.front();
        const PixelPoint at = cap.record->position;
        for (double raw : {0.0, 12000.0, 25000.0, 40000.0}) {
            host.set_variable(boosttach::boost_dial.variable, raw);     // 0 to 39 inches of mercury
            host.set_variable(boosttach::tach_dial.variable, raw / 2);  // 0 to 3000 RPM and past it
            gauge.frame();
            for (int y = 0; y < cap_image.height; ++y)
                for (int x = 0; x < cap_image.width; ++x) {
                    const std::uint32_t pixel = cap_image.at(x, y);
                    if (panelhost::is_transparent(pixel)) continue;
                    ASSERT_EQ(gauge.frame_image().at(at.x + x, at.y + y), pixel | 0xFF000000u)
                        << module << " at cap pixel (" << x << ", " << y << ") with raw " << raw;
                }
        }
    }
}

}  // namespace
