// panelhost --validate of several modules, each module validated in a
// watched child of its own (supervisor.h), as many side by side as the
// machine has processors. A module's lifecycles wait on the system more
// than they compute (a click sound's device takes about 15 ms to open and
// close under Wine, at each of a thousand install and kill cycles), and in
// a process of its own no module can end, or skew the counts of, another's
// validation.
//
// The result is the one validate gives in one process, in the same order.
// A child that does not finish ends the validation as that end would have
// ended it in one process: said the same way, with the same status.
#pragma once

#include <string>
#include <vector>

#include "validation/validation.h"

namespace panelhost {

// In a supervisor's child, the hidden argument after the supervisor's that
// makes it a validation's child for one module: taken off args. Returns
// the file the module's result goes to, or "" when args holds none.
std::string join_validation(std::vector<std::string>& args);

// A validation's child: validates request's module and writes its result
// into file for the parent. Returns the status to end with: 0 once
// written, validator_failed when it could not be.
int validate_for_parent(const ValidationRequest& request, const std::string& file);

// validate(request), each module in a child of its own when there are
// several and module code runs; a child's call into its module may take
// call_limit seconds. Returns false, having said why on the error output,
// when a child did not finish: stopped is then the status to exit with.
bool validate_modules(const ValidationRequest& request, int call_limit, ValidationResult& result, int& stopped);

}  // namespace panelhost
