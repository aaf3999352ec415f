// Host variable sets the panel host can start from, so that a panel shows
// something alive without a simulator behind it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace panelhost {

using VariableSetting = std::pair<std::int32_t, double>;

// "cruise": both engines running at cruise power; "cold": every variable 0.
// Returns false for an unknown name.
bool preset_variables(const std::string& name, std::vector<VariableSetting>& out);

}  // namespace panelhost
