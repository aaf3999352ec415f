// Pictures for the findings about what a gauge shows: the gauge's own
// picture of a frame, with the element a finding names outlined where the
// host drew it.
#pragma once

#include <string>
#include <vector>

#include "simulator/gauge.h"
#include "validation/finding.h"

namespace panelhost {

// What a gauge showed after its last draw: its own picture, and the pixels
// each element covered in it, in the order of Gauge::elements.
struct Sight {
    Image image;
    std::vector<Rect> extents;
};

Sight sight_of(const Gauge& gauge);

// The colour of an outline: no gauge's artwork holds it.
inline constexpr std::uint32_t outline_colour = 0xFFFF00FFu;

// The two pictures of a difference in element: what was found and what
// was expected, each with the element outlined where that picture drew it
// (where one did not draw it, where the other did).
std::vector<FindingPicture> difference_pictures(const Sight& found, const std::string& found_caption,
                                                const Sight& expected, const std::string& expected_caption,
                                                std::size_t element);

}  // namespace panelhost
