// A stand-in for the panel host inside a native test program: the services
// table a gauge module's code calls, recording what the gauge installs,
// binds and sends, with nothing of the platform. The module's own source is
// compiled natively beside it (32-bit, so its records keep their layout).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "module.h"

namespace nativehost {

struct Captured {
    gaugekit::ElementHeader* root = nullptr;
    gaugekit::MouseRect* mouse_list = nullptr;
    gaugekit::ImageSize* mouse_list_size = nullptr;
    std::vector<gaugekit::ModuleVar*> vars;  // in the order they were bound
    std::vector<std::pair<std::uint32_t, std::uint32_t>> key_events;
    // What lookup_var gives each bound variable, by binding order; 0 beyond.
    std::vector<double> values;
};

Captured& captured();

// Hands the gauge the services table and an image record of width x height
// for its root, then runs its install and initialize routines as the host
// would.
void install_gauge(int width, int height);

// The gauge's update routine.
void update_gauge();

// Every text field of the tree below root, in drawing order.
std::vector<gaugekit::StringElement*> text_fields();

}  // namespace nativehost
