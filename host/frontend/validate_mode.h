// panelhost --validate: the host's checks run on any gauge module, each
// finding a line naming the module, the place and the check's ID, then the
// verdict; --report writes the result as JSON, JUnit XML or an HTML page,
// with each finding's pictures and scenario in folders beside it.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// The exit statuses of --validate.
enum ValidateStatus { validate_passed = 0, validate_failed = 1, validator_failed = 3, nothing_validated = 4 };

int validate_mode(const CommandLine& line);

}  // namespace panelhost
