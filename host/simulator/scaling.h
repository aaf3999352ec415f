// Putting a gauge's picture on a panel: its pure black made transparent,
// scaled to the box the panel gives it, laid over what is beneath.
#pragma once

#include "simulator/image.h"

namespace panelhost {

// The picture with real alpha: pure black (what the host leaves
// transparent) becomes fully transparent, everything else opaque.
Image keyed(const Image& picture);

// src (with alpha) scaled to width x height, each axis on its own: a smaller
// size averages the source pixels each output pixel covers (weighted by how
// much of them it covers and by their alpha, so transparent pixels add no
// dark fringe), a larger one repeats pixels without blurring them.
Image scaled(const Image& src, int width, int height);

// src (with alpha) laid over dst with its top-left corner at (x, y),
// clipped to dst.
void blend(Image& dst, const Image& src, int x, int y);

}  // namespace panelhost
