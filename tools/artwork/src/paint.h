#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "dial_scale.h"
#include "indexed_image.h"

inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb dial_face{16, 16, 24};
inline constexpr Rgb gauge_green{0, 131, 65};
inline constexpr Rgb gauge_red{222, 32, 32};
inline constexpr Rgb gauge_yellow{236, 196, 24};

void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b

void fill_disc(cairo_t* cr, Point centre, double radius, Rgb colour);
void fill_polygon(cairo_t* cr, const Polygon& polygon, Rgb colour);
void path_polygon(cairo_t* cr, const Polygon& polygon);

// Paints the silhouette one pixel wider all round, so that every pixel the
// outside mask counts as artwork is fully covered and antialiasing never
// shows against the transparent black.
void fill_polygon_bleeding(cairo_t* cr, const Polygon& polygon, Rgb colour);
void fill_disc_bleeding(cairo_t* cr, Point centre, double radius, Rgb colour);

// A straight mark along the ray at `angle_deg` from r_in to r_out.
void radial_mark(cairo_t* cr, const DialScale& scale, double angle_deg, double r_in, double r_out, double width,
                 Rgb colour);

// A band over the values [from, to], its edges following the given radii.
void scale_band(cairo_t* cr, const DialScale& scale, double from, double to,
                const std::function<double(double)>& r_inner, const std::function<double(double)>& r_outer, Rgb colour);

// A dark, mottled bezel ring lit from the upper left, with a bevelled inner
// lip where it meets the face.
void paint_bezel(cairo_t* cr, Point centre, double r_outer, double r_inner, std::uint32_t seed);

// A round-headed screw with a slot.
void paint_screw(cairo_t* cr, Point centre, double radius, double slot_angle_deg);
