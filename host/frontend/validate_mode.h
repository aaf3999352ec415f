// panelhost --validate: the host's checks run on any gauge module, each
// finding a line naming the module, the place and the check's ID, then the
// verdict; --report writes the result as JSON, JUnit XML or an HTML page,
// with each finding's pictures and scenario in folders beside it.
#pragma once

#include <string>

#include "frontend/command_line.h"
#include "frontend/validate_status.h"

namespace panelhost {

// With a result_file, the process is a validation's child that validates
// line's one module for its parent (validation_children.h).
int validate_mode(const CommandLine& line, const std::string& result_file = "");

}  // namespace panelhost
