// The exit statuses of panelhost --validate.
#pragma once

namespace panelhost {

enum ValidateStatus { validate_passed = 0, validate_failed = 1, validator_failed = 3, nothing_validated = 4 };

}  // namespace panelhost
