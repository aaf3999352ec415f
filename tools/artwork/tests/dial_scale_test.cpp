/*
 * Checks that a scale built from a pivot and a calibration table passes through its own points and
 * interpolates linearly between them, for rising and falling tables alike.
 */
#include <gtest/gtest.h>

#include "burndial/layout.h"
#include "dial_scale.h"
#include "lubedual/layout.h"

namespace {

TEST(DialScale, TablePointsKeepTheirOwnAngleAndRadius)
{
    const DialScale s(burndial::pivot, burndial::fuel_flow_calibration);
    for (const layout::CalibrationPoint& p : burndial::fuel_flow_calibration) {
        const Point at = s.at(s.angle_at(p.value), s.radius_at(p.value));
        // Table points are pixel indices, while the scale gives positions, so a match is the
        // pixel's centre.
        EXPECT_NEAR(at.x, p.x + 0.5, 1e-9) << p.value;
        EXPECT_NEAR(at.y, p.y + 0.5, 1e-9) << p.value;
    }
}

TEST(DialScale, InterpolatesByValueAcrossStraightUp)
{
    // 5 gph lies at 341 degrees and 10 gph at 30 degrees: 7.5 is halfway
    // round through the top, not back the long way.
    const DialScale s(burndial::pivot, burndial::fuel_flow_calibration);
    EXPECT_NEAR(s.angle_at(7.5), (s.angle_at(5) + s.angle_at(10)) / 2, 1e-9);
    // The positive difference shows that angles run on past 360 instead of starting again at 0.
    EXPECT_NEAR(s.angle_at(10) - s.angle_at(5), 48.8, 0.1);
}

TEST(DialScale, FallingTableInterpolatesTheSameWay)
{
    const DialScale s(lubedual::pivot, lubedual::oil_pressure_calibration);  // 100 psi first, 0 last
    EXPECT_LT(s.angle_at(100), s.angle_at(0));
    // 5 is one eighth of the way from 0 to 40.
    EXPECT_NEAR(s.angle_at(5), s.angle_at(0) + (s.angle_at(40) - s.angle_at(0)) / 8, 1e-9);
    EXPECT_NEAR(s.radius_at(50), (s.radius_at(40) + s.radius_at(60)) / 2, 1e-9);
}

}  // namespace
