#include "lever_drags.h"

#include "identifiers.h"
#include "lever_value.h"
#include "module.h"
#include "standard_routines.h"

namespace leverbank {

namespace {

using namespace gaugekit;

// The column spans the background's full height, so the height the host
// loaded the background at is the scale of the drag; it is read at every
// call. Only y is read: the whole width of a column acts alike, whatever
// the event flags. The host's answer to the key event is not examined.
std::int32_t send_lever(std::uint32_t event, const MousePosition* position)
{
    const std::int32_t height = image_size_of(root_of(gauge_header))->height;
    // An image record that reports no height gives nothing to measure the
    // pointer against: the lever is left where it is.
    if (height > 0) services().send_key_event(event, std::uint32_t(lever_value(height, position->y)));
    return 0;
}

}  // namespace

std::int32_t __stdcall drag_prop_1(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::propeller_1_set, position);
}

std::int32_t __stdcall drag_prop_2(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::propeller_2_set, position);
}

std::int32_t __stdcall drag_throttle_1(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::throttle_1_set, position);
}

std::int32_t __stdcall drag_throttle_2(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::throttle_2_set, position);
}

std::int32_t __stdcall drag_mixture_1(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::mixture_1_set, position);
}

std::int32_t __stdcall drag_mixture_2(MousePosition* position, std::uint32_t)
{
    return send_lever(key_event::mixture_2_set, position);
}

}  // namespace leverbank
