// Level 5 of the validator: the module at the edges of what a host may
// hand it, and over many lifecycles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/presets.h"
#include "validation/finding.h"

namespace panelhost {

// Install and kill cycles a validation of the fifth level counts the
// process's usage over.
inline constexpr int kill_cycles = 1000;

// Each starting at the cruise preset with held over it: every variable the
// module reads at each extreme value; every x87 precision, rounding and
// mask; the same frame twice; a fuzz of variables and mouse events drawn
// from seed; and kill_cycles install and kill cycles with the process's
// memory, handles, GDI objects and threads counted. module is the module's
// file name, as findings name it.
void check_extremes(const std::string& path, const std::string& module, const std::vector<VariableSetting>& held,
                    std::uint64_t seed, std::vector<Finding>& found);

}  // namespace panelhost
