// The six lever columns' mouse callbacks. A drag in a column sets its lever
// from the pointer's height through the lever's key event.
#pragma once

#include "records.h"

namespace leverbank {

std::int32_t __stdcall drag_prop_1(gaugekit::MousePosition* position, std::uint32_t flags);
std::int32_t __stdcall drag_prop_2(gaugekit::MousePosition* position, std::uint32_t flags);
std::int32_t __stdcall drag_throttle_1(gaugekit::MousePosition* position, std::uint32_t flags);
std::int32_t __stdcall drag_throttle_2(gaugekit::MousePosition* position, std::uint32_t flags);
std::int32_t __stdcall drag_mixture_1(gaugekit::MousePosition* position, std::uint32_t flags);
std::int32_t __stdcall drag_mixture_2(gaugekit::MousePosition* position, std::uint32_t flags);

}  // namespace leverbank
