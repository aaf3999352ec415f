/*
 * Converts between gauge values, needle angles and canvas points. The constructor turns table
 * pixels into angles and radii about the pivot, and the lookups interpolate between them.
 */
#include "dial_scale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double to_radians(double deg) { return deg * std::numbers::pi / 180.0; }

}  // namespace

DialScale::DialScale(layout::Point pivot, std::span<const layout::CalibrationPoint> table)
    : pivot_{pivot.x + 0.5, pivot.y + 0.5}
{
    double previous = -1e9;
    for (const layout::CalibrationPoint& p : table) {
        const double dx = p.x - pivot.x, dy = p.y - pivot.y;
        // Swapping the arguments and negating dy makes 0 point up and angles grow clockwise. After
        // 170, a raw -175 becomes 185.
        double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
        while (angle < previous) angle += 360.0;
        previous = angle;
        by_value_.push_back({p.value, angle, std::hypot(dx, dy)});
    }
    // Sorting waits until the angles are unwrapped, because values may fall along the clockwise
    // table.
    std::sort(by_value_.begin(), by_value_.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
}

double DialScale::interpolate(double value, double Entry::*field) const
{
    // Needs at least two points with distinct values.
    std::size_t hi = 1;
    while (hi + 1 < by_value_.size() && by_value_[hi].value < value) ++hi;
    const Entry& a = by_value_[hi - 1];
    const Entry& b = by_value_[hi];
    const double t = (value - a.value) / (b.value - a.value);
    return a.*field + t * (b.*field - a.*field);
}

double DialScale::angle_at(double value) const { return interpolate(value, &Entry::angle); }
double DialScale::radius_at(double value) const { return interpolate(value, &Entry::radius); }

Point DialScale::at(double angle_deg, double radius) const
{
    const double a = to_radians(angle_deg);
    return {pivot_.x + radius * std::sin(a), pivot_.y - radius * std::cos(a)};
}
