// One module's validation result as text, for a process that validated
// it to hand to the one that reports it. A line each:
//   module NAME
//   path PATH
//   finding ID, then the finding's place, message and reproduce command
//     scenario PRESET FRAMES, then its steps (after its finding)
//     picture WIDTH HEIGHT, then its caption, its name and its pixels in
//     hexadecimal, eight digits each (after its finding)
//   not_run ID
//   end
// Texts keep their line ends and backslashes as \n, \r and \\.
#pragma once

#include <string>

#include "validation/validation.h"

namespace panelhost {

std::string module_result_text(const ModuleResult& module);

// The result that text holds into module; false for a text that is not
// one whole result, ended, of checks the table has.
bool read_module_result(const std::string& text, ModuleResult& module);

}  // namespace panelhost
