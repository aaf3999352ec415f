#pragma once

#include "records.h"

namespace leverbank {

inline constexpr int mouse_record_count = 15;

// Three full-height parents, one per lever pair, each with its pair's two
// drag columns.
extern gaugekit::MouseRect mouse_list[mouse_record_count];

}  // namespace leverbank
