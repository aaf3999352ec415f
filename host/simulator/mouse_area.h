// An installed mouse list as the host lays it out.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"

namespace panelhost {

// One rectangle of an installed mouse list, in gauge pixels.
struct MouseArea {
    const gaugekit::MouseRect* rect = nullptr;
    int index = 0;  // position in the module's list
    int x = 0, y = 0, width = 0, height = 0;
    int depth = 0;
    bool is_child = false;

    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < std::int64_t(x) + width && py < std::int64_t(y) + height;
    }
};

struct MouseHit {
    const MouseArea* child = nullptr;  // the clickable area under the point, if any
    std::int32_t cursor = -1;
    std::uint32_t help_id = 0;  // innermost tooltip over the point, 0 for none
};

// The areas of a list that the validator has accepted, for a gauge of width
// x height pixels, in list order.
std::vector<MouseArea> lay_out_mouse_list(const gaugekit::MouseRect* list, int width, int height);

// The first child under (x, y) and the innermost tooltip over it.
MouseHit find_mouse_hit(const std::vector<MouseArea>& areas, int x, int y);

}  // namespace panelhost
