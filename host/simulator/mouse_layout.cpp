// Laying out an installed mouse list and finding what lies under a point:
// arithmetic on the module's records alone, apart from the gauge that
// delivers the presses.
#include <algorithm>
#include <cstdint>

#include "identifiers.h"
#include "simulator/mouse_area.h"

namespace panelhost {

using namespace gaugekit;

std::vector<MouseArea> lay_out_mouse_list(const MouseRect* list, int width, int height)
{
    struct Level {
        int x, y, width, height;
    };
    // Corners far out stay far out: a parent's offset is added without
    // overflow, saturating at the ends of the 32-bit range.
    auto offset = [](int corner, int by) {
        return int(std::clamp<std::int64_t>(std::int64_t(corner) + by, INT32_MIN, INT32_MAX));
    };
    // The gauge itself encloses the outermost parents.
    std::vector<Level> levels = {{0, 0, width, height}};
    std::vector<MouseArea> areas;
    for (int i = 0; list[i].kind != mouse_end_of_list; ++i) {
        const MouseRect& rect = list[i];
        if (rect.kind == mouse_end_of_parent) {
            levels.pop_back();
            continue;
        }
        const Level& outer = levels.back();
        MouseArea area{&rect,
                       i,
                       offset(outer.x, rect.x),
                       offset(outer.y, rect.y),
                       rect.width,
                       rect.height,
                       int(levels.size()) - 1,
                       rect.kind == mouse_child};
        // A parent of 0 x 0 covers what encloses it: the outermost one the
        // whole gauge, sized from the background image.
        if (rect.kind == mouse_parent && rect.width == 0 && rect.height == 0) {
            area.width = outer.width;
            area.height = outer.height;
        }
        if (rect.kind == mouse_parent) levels.push_back({area.x, area.y, area.width, area.height});
        areas.push_back(area);
    }
    return areas;
}

MouseHit find_mouse_hit(const std::vector<MouseArea>& areas, int x, int y)
{
    MouseHit hit;
    int tooltip_depth = -1;
    for (const MouseArea& area : areas) {
        if (!area.contains(x, y)) continue;
        if (area.is_child) {
            if (!hit.child) {
                hit.child = &area;
                hit.cursor = area.rect->cursor;
            }
        } else if (area.rect->help_id != 0 && area.depth > tooltip_depth) {
            hit.help_id = area.rect->help_id;
            tooltip_depth = area.depth;
        }
    }
    return hit;
}

}  // namespace panelhost
