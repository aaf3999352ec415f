// panelhost --validate: the host's checks of a module, run level by level
// on any gauge module, each finding named by its check (checks.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "validation/checks.h"
#include "validation/finding.h"

namespace panelhost {

// The levels the validator runs so far: 1, the file; 2, loaded, its frame;
// 3, one lifecycle at cruise; 4, flown, its mouse and failures worked, killed
// and started again; 5, extreme variables, every x87 setting, a fuzz and
// many lifecycles.
inline constexpr int highest_level = 5;

// The level a validation runs unless told.
inline constexpr int default_level = 3;

struct ValidationRequest {
    std::vector<std::string> paths;  // modules, or folders whose .gau files are each validated
    int level = default_level;
    std::vector<std::string> only, skip;  // check IDs, each one the table holds
    std::uint64_t seed = 0;
    // Host variables held at raw values over the cruise preset, for the
    // lifecycle of level 3, and over each drive of level 4.
    std::vector<std::pair<std::int32_t, double>> settings;
};

struct ModuleResult {
    std::string name;  // the file name, as findings name the module
    std::string path;
    std::vector<Finding> findings;
    // Checks that could not run on it: its file failed a check the load
    // makes again, or it could not be loaded.
    std::vector<Check> not_run;
};

struct ValidationResult {
    int level = 0;
    std::uint64_t seed = 0;
    std::vector<Check> checks;  // the checks run, in the table's order
    std::vector<ModuleResult> modules;
};

// The .gau files a request names: each module path as given, each folder's
// modules in name order. A path that does not exist stays, for the
// validator to report.
std::vector<std::string> modules_named(const std::vector<std::string>& paths);

ValidationResult validate(const ValidationRequest& request);

// The validation of one module of request: its entry in validate's result.
ModuleResult validate_module(const ValidationRequest& request, const std::string& path);

// The arguments of panelhost that validate path alone as request does:
// "--validate --level 5 --seed 7 --set 137=0.25 --only x87.result PATH".
std::vector<std::string> validation_arguments(const ValidationRequest& request, const std::string& path);

// Findings of error severity, and of warning severity too when strict.
std::size_t failing_findings(const ModuleResult& module, bool strict);
bool passed(const ValidationResult& result, bool strict);

}  // namespace panelhost
