#pragma once

#include <utility>
#include <vector>

#include "drawing.h"

struct Point {
    double x = 0, y = 0;
};

using Polygon = std::vector<Point>;

bool point_in_polygon(const Polygon& polygon, Point p);

// Each mask tests the pixel centre (x + 0.5, y + 0.5).
OutsideMask outside_circle(double cx, double cy, double radius);
OutsideMask outside_polygons(std::vector<Polygon> shapes, std::vector<std::pair<Point, double>> discs = {});
OutsideMask outside_rounded_rect(double x, double y, double w, double h, double radius);

// Triangular notches at the four corners of each column: a notch of size n
// takes the pixels whose distance along both edges sums to less than n
// (n = 2 gives 3 pixels, n = 3 gives 6 pixels).
OutsideMask outside_corner_notches(int column_width, int height, int notch);
