// The host's part in a gauge's mouse list: checking and laying out the
// nested rectangles, finding what lies under the pointer, and delivering
// presses and drags.
#include <algorithm>
#include <cstdint>

#include "identifiers.h"
#include "panel_host.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// Bounds the walk over a list that lacks its end record. The end record counts too, so at most
// 1023 others fit before it.
constexpr int max_mouse_records = 1024;

const char* kind_name(std::int32_t kind)
{
    switch (kind) {
    case mouse_end_of_list: return "end of list";
    case mouse_parent: return "parent";
    case mouse_child: return "child";
    case mouse_end_of_parent: return "end of parent";
    }
    return "unknown";
}

}  // namespace

// Walks the records once, with levels as the stack of open parents, and turns nested offsets into
// gauge coordinates. A parent at (10, 20) holding a child at (5, 5) puts that child at (15, 25).
// The areas collect in a local vector and reach the gauge only at a valid end record, so a
// rejected list leaves the gauge with no mouse list at all.
void Gauge::install_mouse_list(MouseRect* list, ImageSize* size)
{
    mouse_list_ = nullptr;
    mouse_areas_.clear();
    mouse_registered_ = false;
    // captured_ points into mouse_areas_, so it must not outlive the clear above.
    captured_ = nullptr;
    bool size_is_ours = false;
    // The pointer is matched by address against the images of this gauge's own elements, and is
    // read only after a match.
    for (const auto& element : elements_)
        if (size == reinterpret_cast<ImageSize*>(&element->image_record.width)) size_is_ours = true;
    if (!size_is_ours)
        throw HostError(describe("install_mouse_list",
                                 "the image size at " + address_text(reinterpret_cast<std::uintptr_t>(size)) +
                                     " is not that of an image the host installed"));
    if (!list) throw HostError(describe("install_mouse_list", "no mouse list was passed"));

    struct Level {
        int x, y, width, height;
    };
    // The gauge itself encloses the outermost parents.
    std::vector<Level> levels = {{0, 0, size->width, size->height}};
    std::vector<MouseArea> areas;
    for (int i = 0;; ++i) {
        const std::string record = "mouse list record " + std::to_string(i + 1);
        // The index test comes first, and the whole record must lie in the module's image before
        // list[i] is read.
        if (i == max_mouse_records || !image_.holds(list + i, sizeof *list))
            throw HostError(describe(record, "the list has no end-of-list record"));
        const MouseRect& rect = list[i];
        switch (rect.kind) {
        case mouse_parent:
        case mouse_child: {
            // A single level means that only the gauge itself is open, with no parent around this
            // record.
            if (rect.kind == mouse_child && levels.size() == 1)
                throw HostError(describe(record + " (child), field kind", "a child must lie inside a parent"));
            if (rect.width < 0 || rect.height < 0)
                throw HostError(
                    describe(record + " (" + kind_name(rect.kind) + "), field width",
                             "negative size " + std::to_string(rect.width) + " x " + std::to_string(rect.height)));
            if (rect.callback && !image_.holds(reinterpret_cast<const void*>(rect.callback), 1))
                throw HostError(describe(record + " (" + kind_name(rect.kind) + "), field callback",
                                         "the callback does not lie in the module"));
            // outer refers into levels, so it must not be used after the push_back below, which
            // may move the elements.
            const Level& outer = levels.back();
            // Depth counts the open parents: 0 for an outermost parent, 1 for a child or parent
            // directly inside it. Areas are not clipped to what encloses them.
            MouseArea area{&rect,
                           i,
                           outer.x + rect.x,
                           outer.y + rect.y,
                           rect.width,
                           rect.height,
                           int(levels.size()) - 1,
                           rect.kind == mouse_child};
            // A parent of 0 x 0 covers what encloses it: the outermost one the
            // whole gauge, sized from the background image.
            if (rect.kind == mouse_parent && rect.width == 0 && rect.height == 0) {
                // Just the size is inherited; the parent keeps its own offset. A child of 0 x 0
                // gets no such treatment.
                area.width = outer.width;
                area.height = outer.height;
            }
            if (rect.kind == mouse_parent) levels.push_back({area.x, area.y, area.width, area.height});
            areas.push_back(area);
            break;
        }
        case mouse_end_of_parent:
            if (levels.size() == 1)
                throw HostError(
                    describe(record + " (end of parent), field kind", "closes a parent that was never opened"));
            levels.pop_back();
            break;
        case mouse_end_of_list:
            if (levels.size() > 1)
                throw HostError(
                    describe(record + " (end of list), field kind",
                             "the list ends with " + std::to_string(levels.size() - 1) + " parent(s) still open"));
            if (areas.empty()) throw HostError(describe(record + " (end of list)", "the list holds no rectangle"));
            mouse_list_ = list;
            mouse_areas_ = std::move(areas);
            return;
        default: throw HostError(describe(record + ", field kind", "unknown kind " + std::to_string(rect.kind)));
        }
    }
}

// Finds the first child in list order under the point, which also decides the cursor. The tooltip
// is chosen separately, from the deepest parent under the point that has a help_id; at equal depth
// the earlier one wins. The child pointer in the result refers into mouse_areas_ and lasts only
// until the next install.
MouseHit Gauge::hit_test(int x, int y) const
{
    MouseHit hit;
    if (!mouse_registered_) return hit;
    // Starts below 0 so that an outermost parent, at depth 0, can supply the tooltip.
    int tooltip_depth = -1;
    for (const MouseArea& area : mouse_areas_) {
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

// The callback gets the pointer relative to its area's top-left corner.
void Gauge::deliver(const MouseArea& area, int x, int y, std::uint32_t flags)
{
    auto relative = [](int pointer, int corner) {
        // Subtracting in 64 bits avoids int overflow: pointer 2147483647 with corner -10 gives
        // 2147483657, which is then clamped to 2147483647.
        const std::int64_t offset = std::int64_t(pointer) - corner;
        return std::int32_t(std::clamp<std::int64_t>(offset, INT32_MIN, INT32_MAX));
    };
    // Kept in a member because the callback receives its address.
    mouse_position_ = {relative(x, area.x), relative(y, area.y)};
    MouseCallback callback = area.rect->callback;
    call_module([&] { last_mouse_result_ = callback(&mouse_position_, flags); });
}

// A press in a child acts as the child says: its callback gets the event
// for the bits it acts on, or the host performs its key event. A press in a
// drag area also starts a drag that follows the pointer wherever it goes
// until release.
void Gauge::press(int x, int y)
{
    // Cleared first, so a press that reaches no callback does not leave the result of an earlier
    // one.
    last_mouse_result_.reset();
    const MouseHit hit = hit_test(x, y);
    if (!hit.child) return;
    const MouseArea& area = *hit.child;
    const std::uint32_t flags = area.rect->mouse_flags;
    // A child without flags ignores presses, even when it has a callback or a key event.
    if (flags == 0) return;
    if (area.rect->callback) {
        const std::uint32_t event = (flags & mouse_bits::drag) ? mouse_bits::drag : flags;
        // Capture is set before the callback runs. If the callback unregisters the list, that
        // clears captured_, and setting it afterwards would bring the drag back.
        if (flags & mouse_bits::drag) captured_ = &area;
        deliver(area, x, y, event);
    } else if (area.rect->event_id != 0) {
        // No module code is running here, so current_ is set by hand to log the key event under
        // this gauge's name, then put back.
        Gauge* outer = host_.current_;
        host_.current_ = this;
        host_.perform_key_event(area.rect->event_id, 0, true);
        host_.current_ = outer;
    }
}

void Gauge::move(int x, int y)
{
    // No hit test is made, so the callback can get negative positions or ones beyond the area's
    // size.
    if (captured_ && mouse_registered_) deliver(*captured_, x, y, mouse_bits::drag);
}

void Gauge::release() { captured_ = nullptr; }

// On a drag area this gives one callback with the drag bit and leaves no capture behind.
void Gauge::click(int x, int y)
{
    press(x, y);
    release();
}

}  // namespace panelhost
