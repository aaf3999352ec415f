/*
 * Checks the committed dial bitmaps against the calibration tables that place the needles. One
 * group of tests walks the ray from the pivot through each table point and expects the painted
 * mark to end there. The other works out the angle of a value between two table points and looks
 * for a red line at that angle. Both take pixel (151, 151) as the pivot, with its centre at 151.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "lubedual_expected.h"
#include "test_support.h"

namespace {

// The needle records' tables, as pixels of each face.
using Pt = layout::CalibrationPoint;
using Table = std::span<const Pt>;
const Table temperature = expected::lubedual::temperature_table;
const Table pressure = expected::lubedual::pressure_table;
const Table fuel_flow = expected::burndial::table;
// Leaves out the first and last points, which have no mark on the face and get a test of their
// own.
const Table fuel_flow_marked = fuel_flow.subspan(1, fuel_flow.size() - 2);  // 3 to 30
const Table round_dial = expected::boosttach::boost_dial.table;

// Samples the face along the ray from the pivot pixel's centre through the
// point's centre, at `radius` from the pivot.
Rgb along_ray(const IndexedImage& face, const Pt& p, double radius)
{
    // Both positions are pixel indices, so their half-pixel offsets cancel here and 151.5 brings
    // the centre back below. For a point at (151, 39) and radius 110 the sample is row floor(41.5)
    // = 41, two pixels inside the point. The point must not be the pivot itself, or len is zero.
    const double dx = p.x - 151, dy = p.y - 151, len = std::hypot(dx, dy);
    return face.at(static_cast<int>(std::floor(151.5 + dx / len * radius)),
                   static_cast<int>(std::floor(151.5 + dy / len * radius)));
}

bool is_mark(Rgb c) { return is_mark_white(c) || is_mark_red(c); }

// Samples at the point and 2 and 5 pixels inside it must hit the mark, and one 3 pixels beyond
// must miss. Together they pin the outer end of the mark to the table point, not merely somewhere
// along it.
void expect_points_on_outer_ends(const char* path, Table points)
{
    const IndexedImage face = committed_bitmap(path);
    for (const Pt& p : points) {
        const double r = std::hypot(p.x - 151.0, p.y - 151.0);
        EXPECT_TRUE(is_mark(face.at(p.x, p.y))) << path << " value " << p.value << ": the table pixel itself";
        EXPECT_TRUE(is_mark(along_ray(face, p, r - 2))) << path << " value " << p.value << ": just inside the point";
        EXPECT_TRUE(is_mark(along_ray(face, p, r - 5))) << path << " value " << p.value;
        EXPECT_FALSE(is_mark(along_ray(face, p, r + 3)))
            << path << " value " << p.value << ": the mark ends at the point";
    }
}

TEST(CalibrationMarks, OilTablePointsEndTheirMarks)
{
    expect_points_on_outer_ends("LubeDual1/102.bmp", temperature);
    expect_points_on_outer_ends("LubeDual1/102.bmp", pressure);
}

TEST(CalibrationMarks, FuelFlowTablePointsEndTheirMarks)
{
    expect_points_on_outer_ends("BurnDial2/102.bmp", fuel_flow_marked);
}

TEST(CalibrationMarks, FuelFlowEndPointsHaveNoMark)
{
    const IndexedImage face = committed_bitmap("BurnDial2/102.bmp");
    // Searches a 7 x 7 square round each end point, so a mark slightly out of place is found too.
    for (const Pt& p : {fuel_flow.front(), fuel_flow.back()})
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                EXPECT_FALSE(is_mark(face.at(p.x + dx, p.y + dy))) << p.value << " at " << dx << "," << dy;
}

TEST(CalibrationMarks, RoundDialTablePointsEndTheNumberedMarks)
{
    expect_points_on_outer_ends("BoostDial/4096.bmp", round_dial);
    expect_points_on_outer_ends("TachDial/4096.bmp", round_dial);
}

// Angle (clockwise from up) of the value `fraction` of the way from table
// point a to b, turning clockwise: the host's linear rule.
double angle_between(const Pt& a, const Pt& b, double fraction)
{
    // Passing x first and negating y, which grows downwards, gives 0 for up and 90 for right. The
    // result lies between -180 and 180.
    auto angle = [](const Pt& p) { return std::atan2(p.x - 151.0, -(p.y - 151.0)) * 180 / std::numbers::pi; };
    // Full turns are added until the end is not behind the start: from 170 to -170 becomes 170 to
    // 190, and halfway is 180. When both points are the same the fraction has no effect.
    double from = angle(a), to = angle(b);
    while (to < from) to += 360;
    return from + fraction * (to - from);
}

// Accepts red anywhere in a 3 x 3 block, which absorbs the rounding of the angle and radius to
// whole pixels.
bool red_near(const IndexedImage& face, double angle_deg, double radius)
{
    const double a = angle_deg * std::numbers::pi / 180;
    const int x = static_cast<int>(std::floor(151.5 + radius * std::sin(a)));
    const int y = static_cast<int>(std::floor(151.5 - radius * std::cos(a)));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (is_mark_red(face.at(x + dx, y + dy))) return true;
    return false;
}

TEST(CalibrationMarks, RedLinesStandAtTheirValues)
{
    struct Case {
        const char* path;
        Pt from, to;
        double fraction;
        double radius;
    };
    // The fraction runs from the first point to the second, whichever value is larger. The
    // pressure table falls, so 5 psi lies 35 / 40 of the way from 40 to 0. Values that are table
    // points themselves use the same point twice.
    const Case cases[] = {
        {"BoostDial/4096.bmp", round_dial[5], round_dial[6], 3.0 / 5, 105},             // 33 inches
        {"TachDial/4096.bmp", round_dial[5], round_dial[6], 75.0 / 500, 105},           // 2575 RPM
        {"BurnDial2/102.bmp", fuel_flow_marked[4], fuel_flow_marked[5], 4.5 / 5, 105},  // 24.5 gph
        {"LubeDual1/102.bmp", pressure[3], pressure[4], 35.0 / 40, 112},                // 5 psi
        {"LubeDual1/102.bmp", temperature[4], temperature[4], 0, 112},                  // 120 degrees
        {"LubeDual1/102.bmp", pressure[0], pressure[0], 0, 112},                        // 100 psi
    };
    for (const Case& c : cases)
        EXPECT_TRUE(red_near(committed_bitmap(c.path), angle_between(c.from, c.to, c.fraction), c.radius))
            << c.path << " at " << angle_between(c.from, c.to, c.fraction);
    // And no red anywhere else along the tachometer's scale, e.g. at 2400 RPM.
    EXPECT_FALSE(
        red_near(committed_bitmap("TachDial/4096.bmp"), angle_between(round_dial[4], round_dial[5], 0.8), 105));
}

}  // namespace
