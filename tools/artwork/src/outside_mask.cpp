/*
 * Builds the pixel tests that tell artwork from surroundings. Each closure owns copies of its
 * parameters, so it outlives the caller's shapes.
 */
#include "outside_mask.h"

#include <algorithm>
#include <cmath>

bool point_in_polygon(const Polygon& polygon, Point p)
{
    bool inside = false;
    // Casts a ray to the right and flips at each crossing. j trails i, starting at the last vertex
    // to include the closing edge.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        // The one-sided comparison counts a shared vertex once and skips horizontal edges, which
        // would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

OutsideMask outside_circle(double cx, double cy, double radius)
{
    return [=](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius; };
}

OutsideMask outside_polygons(std::vector<Polygon> shapes, std::vector<std::pair<Point, double>> discs)
{
    return [shapes = std::move(shapes), discs = std::move(discs)](int x, int y) {
        const Point p{x + 0.5, y + 0.5};
        for (const auto& [c, r] : discs)
            if (std::hypot(p.x - c.x, p.y - c.y) <= r) return false;
        return std::none_of(shapes.begin(), shapes.end(), [&](const Polygon& s) { return point_in_polygon(s, p); });
    };
}

OutsideMask outside_rounded_rect(double x0, double y0, double w, double h, double radius)
{
    return [=](int x, int y) {
        const double px = x + 0.5, py = y + 0.5;
        if (px < x0 || py < y0 || px > x0 + w || py > y0 + h) return true;
        // Nearest point of the rectangle inset by radius. With x0 = y0 = 0 and radius 4, pixel (0,
        // 0) lies 4.95 from (4, 4), hence outside.
        const double nx = std::clamp(px, x0 + radius, x0 + w - radius);
        const double ny = std::clamp(py, y0 + radius, y0 + h - radius);
        return std::hypot(px - nx, py - ny) > radius;
    };
}

OutsideMask outside_corner_notches(int column_width, int height, int notch)
{
    return [=](int x, int y) {
        // Repeats the notches in every column.
        const int cx = x % column_width;
        const int dx = std::min(cx, column_width - 1 - cx);
        const int dy = std::min(y, height - 1 - y);
        return dx + dy < notch;
    };
}
