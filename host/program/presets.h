// Host variable sets the panel host can start from, so that a panel shows
// something alive without a simulator behind it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace panelhost {

using VariableSetting = std::pair<std::int32_t, double>;

// A host variable at the raw value that reads as reading, whole as the host
// keeps it.
VariableSetting whole_setting(std::int32_t id, double reading);

// "cruise": both engines running at cruise power; "cold": every variable 0.
// Returns false for an unknown name.
bool preset_variables(const std::string& name, std::vector<VariableSetting>& out);

// The presets' names, "cruise and cold", as a message lists them.
std::string preset_names();

}  // namespace panelhost
