#pragma once

#include <span>
#include <vector>

#include "layout_types.h"
#include "outside_mask.h"

// Angles are degrees clockwise from straight up, unwrapped so that they grow
// along the table (whose points run clockwise round the pivot).
class DialScale {
public:
    // The table as the needle record lists it: each value at the pixel of
    // the dial that the needle points at for it.
    DialScale(layout::Point pivot, std::span<const layout::CalibrationPoint> table);

    // Linear in value between neighbouring table points, the way the host
    // turns a needle; outside the table the end segments are extended.
    double angle_at(double value) const;
    double radius_at(double value) const;

    // The canvas point (continuous coordinates, pixel centres at +0.5).
    Point at(double angle_deg, double radius) const;
    Point centre() const { return pivot_; }

private:
    struct Entry {
        double value, angle, radius;
    };
    double interpolate(double value, double Entry::*field) const;

    Point pivot_;
    std::vector<Entry> by_value_;
};
