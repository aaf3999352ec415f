#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "test_support.h"

namespace {

struct Pt {
    double value;
    int x, y;
};

// The needle records' tables, as pixels of each face.
const std::vector<Pt> kTemperature = {{0, 102, 261}, {40, 56, 228}, {80, 33, 174}, {90, 32, 144}, {120, 66, 67}};
const std::vector<Pt> kPressure = {{100, 238, 67}, {80, 268, 118}, {60, 274, 148}, {40, 260, 208}, {0, 217, 253}};
const std::vector<Pt> kFuelFlowMarked = {
    {3, 81, 68}, {5, 115, 46}, {10, 209, 50}, {15, 267, 128}, {20, 245, 218}, {25, 167, 261}, {30, 80, 232}};
const std::vector<Pt> kRoundDial = {
    {0, 235, 71}, {1, 267, 168}, {2, 210, 254}, {3, 112, 262}, {4, 44, 198}, {5, 45, 102}, {6, 108, 43}};

// Samples the face along the ray from the pivot pixel's centre through the
// point's centre, at `radius` from the pivot.
Rgb along_ray(const IndexedImage& face, const Pt& p, double radius)
{
    const double dx = p.x - 151, dy = p.y - 151, len = std::hypot(dx, dy);
    return face.at(static_cast<int>(std::floor(151.5 + dx / len * radius)),
                   static_cast<int>(std::floor(151.5 + dy / len * radius)));
}

bool is_mark(Rgb c) { return is_mark_white(c) || is_mark_red(c); }

void expect_points_on_outer_ends(const char* path, const std::vector<Pt>& points)
{
    const IndexedImage face = committed_bitmap(path);
    for (const Pt& p : points) {
        SCOPED_TRACE(std::string(path) + " value " + std::to_string(p.value));
        const double r = std::hypot(p.x - 151.0, p.y - 151.0);
        EXPECT_TRUE(is_mark(face.at(p.x, p.y))) << "the table pixel itself";
        EXPECT_TRUE(is_mark(along_ray(face, p, r - 2))) << "just inside the point";
        EXPECT_TRUE(is_mark(along_ray(face, p, r - 5)));
        EXPECT_FALSE(is_mark(along_ray(face, p, r + 3))) << "the mark ends at the point";
    }
}

TEST(CalibrationMarks, OilTablePointsEndTheirMarks)
{
    expect_points_on_outer_ends("LubeDual1/102.bmp", kTemperature);
    expect_points_on_outer_ends("LubeDual1/102.bmp", kPressure);
}

TEST(CalibrationMarks, FuelFlowTablePointsEndTheirMarks)
{
    expect_points_on_outer_ends("BurnDial2/102.bmp", kFuelFlowMarked);
}

TEST(CalibrationMarks, FuelFlowEndPointsHaveNoMark)
{
    const IndexedImage face = committed_bitmap("BurnDial2/102.bmp");
    for (const Pt& p : {Pt{0, 60, 82}, Pt{31, 67, 219}})
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                EXPECT_FALSE(is_mark(face.at(p.x + dx, p.y + dy))) << p.value << " at " << dx << "," << dy;
}

TEST(CalibrationMarks, RoundDialTablePointsEndTheNumberedMarks)
{
    expect_points_on_outer_ends("BoostDial/4096.bmp", kRoundDial);
    expect_points_on_outer_ends("TachDial/4096.bmp", kRoundDial);
}

// Angle (clockwise from up) of the value `fraction` of the way from table
// point a to b, turning clockwise: the host's linear rule.
double angle_between(const Pt& a, const Pt& b, double fraction)
{
    auto angle = [](const Pt& p) { return std::atan2(p.x - 151.0, -(p.y - 151.0)) * 180 / std::numbers::pi; };
    double from = angle(a), to = angle(b);
    while (to < from) to += 360;
    return from + fraction * (to - from);
}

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
    const Case cases[] = {
        {"BoostDial/4096.bmp", kRoundDial[5], kRoundDial[6], 3.0 / 5, 105},           // 33 inches
        {"TachDial/4096.bmp", kRoundDial[5], kRoundDial[6], 75.0 / 500, 105},         // 2575 RPM
        {"BurnDial2/102.bmp", kFuelFlowMarked[4], kFuelFlowMarked[5], 4.5 / 5, 105},  // 24.5 gph
        {"LubeDual1/102.bmp", kPressure[3], kPressure[4], 35.0 / 40, 112},            // 5 psi
        {"LubeDual1/102.bmp", kTemperature[4], kTemperature[4], 0, 112},              // 120 degrees
        {"LubeDual1/102.bmp", kPressure[0], kPressure[0], 0, 112},                    // 100 psi
    };
    for (const Case& c : cases)
        EXPECT_TRUE(red_near(committed_bitmap(c.path), angle_between(c.from, c.to, c.fraction), c.radius))
            << c.path << " at " << angle_between(c.from, c.to, c.fraction);
    // And no red anywhere else along the tachometer's scale, e.g. at 2400 RPM.
    EXPECT_FALSE(
        red_near(committed_bitmap("TachDial/4096.bmp"), angle_between(kRoundDial[4], kRoundDial[5], 0.8), 105));
}

}  // namespace
