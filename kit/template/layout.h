// TemplateGauge as its records need it: the face the artwork generator drew
// (face.h, from face.txt) and where the gauge's own parts stand on it.
#pragma once

#include "face.h"
#include "layout_types.h"

namespace template_gauge {

// The face fills the gauge from its corner; the needle turns about the
// face's centre.
inline constexpr layout::Point face_position = {0, 0};
inline constexpr layout::Point pivot = face::centre;

// The reading in digits, in the gap at the foot of the scale.
inline constexpr layout::Box reading_box = {106, 236, 90, 28};

// A click on the reading sends the key event.
inline constexpr layout::Box click_box = reading_box;

}  // namespace template_gauge
