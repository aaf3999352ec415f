// A validation's result as a file a CI reads: JSON, or JUnit XML with one
// test case per check and module.
#pragma once

#include <string>

#include "validation/validation.h"

namespace panelhost {

std::string json_report(const ValidationResult& result, bool strict);
std::string junit_report(const ValidationResult& result, bool strict);

// Whether path ends in .json or .xml, the reports there are.
bool is_report_file(const std::string& path);

// The report for path by its ending (.json or .xml); false for another.
bool report_for(const std::string& path, const ValidationResult& result, bool strict, std::string& text);

}  // namespace panelhost
