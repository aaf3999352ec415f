#pragma once

#include <cstdint>

#include "dial_scale.h"
#include "drawing.h"
#include "paint.h"

// The round dials fill a 302 x 302 bitmap; the bezel's outer edge touches
// the sides, so the ring is centred between pixels 150 and 151.
inline constexpr Point ring_centre{151.0, 151.0};
inline constexpr double ring_radius = 151.0;

OutsideMask dial_outside();

// Face and bezel; the face disc is the fixed near-black dial_face.
void paint_dial_body(cairo_t* cr, double face_radius, std::uint32_t seed);

// A dome-shaded disc (hubs and caps), lit from the upper left.
void paint_hub(cairo_t* cr, Point centre, double radius, Rgb base);

// A pointer drawn along +x whose axis runs between rows 23 and 24 of the
// needle bitmap: 14 rows tall (17 to 30) at base_x, 2 rows (23, 24) at tip_x.
Polygon pointer_outline(double base_x, double tip_x);
