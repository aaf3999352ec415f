// Level 4 of the validator: the module run as a panel runs it for a while,
// with the pilot's hand on it.
#pragma once

#include <string>
#include <vector>

#include "program/presets.h"
#include "validation/finding.h"

namespace panelhost {

// The default flight and both presets, each in a host of its own: the
// frames of the drive, a kill and a second install and initialize (which
// must show what the module loaded afresh shows at the same variables),
// then every mouse area pressed, dragged and released at its corners and
// centre, every failure key failed and repaired, and a last kill.
// Variables in held stay at their values through every drive. module is
// the module's file name, as findings name it.
void check_flight(const std::string& path, const std::string& module, const std::vector<VariableSetting>& held,
                  std::vector<Finding>& found);

}  // namespace panelhost
