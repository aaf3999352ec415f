// The host's part in a gauge's mouse list: laying out the nested
// rectangles, finding what lies under the pointer, and delivering presses
// and drags.
#include <algorithm>
#include <cstdint>

#include "identifiers.h"
#include "simulator/gauge.h"
#include "simulator/running_gauge.h"

namespace panelhost {

using namespace gaugekit;

void Gauge::install_mouse_list(MouseRect* list, ImageSize* size)
{
    mouse_list_ = nullptr;
    mouse_areas_.clear();
    mouse_registered_ = false;
    captured_ = nullptr;
    validator_.check_image_size(size, elements_);
    validator_.check_mouse_list(list);

    std::vector<MouseArea> areas = lay_out_mouse_list(list, size->width, size->height);
    mouse_list_ = list;
    mouse_areas_ = std::move(areas);
}

void Gauge::register_mouse_list(MouseRect* list)
{
    if (list != mouse_list_)
        throw HostError(Check::call_order,
                        describe("register_mouse_list", "registers a mouse list that was never installed"));
    mouse_registered_ = true;
}

void Gauge::unregister_mouse_list(MouseRect* list)
{
    if (list != mouse_list_) return;
    mouse_registered_ = false;
    captured_ = nullptr;
}

MouseHit Gauge::hit_test(int x, int y) const
{
    if (!mouse_registered_) return {};
    return find_mouse_hit(mouse_areas_, x, y);
}

// The callback gets the pointer relative to its area's top-left corner.
void Gauge::deliver(const MouseArea& area, int x, int y, std::uint32_t flags)
{
    auto relative = [](int pointer, int corner) {
        const std::int64_t offset = std::int64_t(pointer) - corner;
        return std::int32_t(std::clamp<std::int64_t>(offset, INT32_MIN, INT32_MAX));
    };
    mouse_position_ = {relative(x, area.x), relative(y, area.y)};
    MouseCallback callback = area.rect->callback;
    ModuleCall call(callback, &mouse_position_, flags);
    // What a callback that returned gave is kept, even where the gauge was
    // found at fault meanwhile and call_module raises.
    struct KeepResult {
        const ModuleCall& call;
        std::optional<std::int32_t>& result;
        ~KeepResult()
        {
            if (call.returned) result = call.result<std::int32_t>();
        }
    } keep{call, last_mouse_result_};
    call_module({"mouse callback", "mouse list record", int(area.index + 1)}, call);
}

// A press in a child acts as the child says: its callback gets the event
// for the bits it acts on, or the host performs its key event. A press in a
// drag area also starts a drag that follows the pointer wherever it goes
// until release.
void Gauge::press(int x, int y)
{
    last_mouse_result_.reset();
    const MouseHit hit = hit_test(x, y);
    if (!hit.child) return;
    const MouseArea& area = *hit.child;
    const std::uint32_t flags = area.rect->mouse_flags;
    if (flags == 0) return;
    if (area.rect->callback) {
        const std::uint32_t event = (flags & mouse_bits::drag) ? mouse_bits::drag : flags;
        if (flags & mouse_bits::drag) captured_ = &area;
        deliver(area, x, y, event);
    } else if (area.rect->event_id != 0) {
        // The host acts for the gauge: the key event is logged as its own.
        const Routine key_event("key event", "mouse list record", int(area.index + 1));
        RunningGauge acting_for(this, module_name_, key_event);
        host_.perform_key_event(area.rect->event_id, 0, true);
    }
}

void Gauge::move(int x, int y)
{
    if (captured_ && mouse_registered_) deliver(*captured_, x, y, mouse_bits::drag);
}

void Gauge::release() { captured_ = nullptr; }

void Gauge::click(int x, int y)
{
    press(x, y);
    release();
}

}  // namespace panelhost
