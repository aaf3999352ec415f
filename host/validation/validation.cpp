/*
 * Runs the checks a request chooses on each module and gathers what they find. validate expands
 * the paths and hands each module to validate_module, which checks the file's bytes, then loads
 * and runs the module, then flies it, going on only while the earlier stages allow. The stages
 * append to one shared list of findings without asking what was chosen; the choice is applied at
 * the end, when each kept finding also gets the command that reproduces it. failing_findings and
 * passed then judge the result by severity.
 */
#include "validation/validation.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "program/numbers.h"
#include "program/presets.h"
#include "simulator/host_error.h"
#include "simulator/module_file.h"
#include "simulator/panel_host.h"
#include "simulator/system_text.h"
#include "validation/extreme_checks.h"
#include "validation/file_checks.h"
#include "validation/flight_checks.h"
#include "validation/scenario_trail.h"

namespace panelhost {

namespace {

std::string file_name_of(const std::string& path)
{
    // Either separator may come last: "a/b\c.gau" gives "c.gau".
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_folder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test
    // a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ends_with_gau(const std::string& name)
{
    // On a shorter name size() - 4 would wrap round to a huge position and substr would throw.
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    // The cast keeps bytes of UTF-8 above 127 from reaching tolower as negative values, which it
    // does not accept.
    for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".gau";
}

std::vector<std::string> modules_in(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(to_wide(folder + "\\*").c_str(), &found);
    // A folder that cannot be searched gives an empty list, not an error.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = to_utf8(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ends_with_gau(name)) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The search promises no order, so sorting keeps reports the same from run to run. It goes by
    // bytes: "B.gau" comes before "a.gau".
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder + "/" + name;
    return names;
}

bool chosen(const ValidationRequest& request, const CheckInfo& info)
{
    // The level caps even the checks that only names: a level 4 check asked for at level 3 is not
    // chosen.
    if (info.level > request.level) return false;
    if (!request.only.empty() && std::find(request.only.begin(), request.only.end(), info.id) == request.only.end())
        return false;
    // Skip wins over only when both name a check.
    return std::find(request.skip.begin(), request.skip.end(), info.id) == request.skip.end();
}

// The checks of the table that request chooses, in its order.
std::vector<Check> chosen_checks(const ValidationRequest& request)
{
    std::vector<Check> checks;
    for (const CheckInfo& info : all_checks())
        if (chosen(request, info)) checks.push_back(info.check);
    return checks;
}

// A check the load makes again, on a file it refuses the same way.
bool load_repeats(Check check) { return check == Check::module_file || check == Check::module_exports; }

// Level 2 loads the module; level 3 runs it once at cruise: query,
// install, initialize, update, generate, draw and kill. Returns false when
// it could not be loaded.
bool check_running(const ModuleResult& module, const ValidationRequest& request, std::vector<Finding>& found)
{
    PanelHost host;
    std::vector<VariableSetting> cruise;
    preset_variables("cruise", cruise);
    for (const auto& [id, value] : cruise) host.set_variable(id, value);
    // Set after the preset, so a request's value replaces the cruise value of the same variable.
    for (const auto& [id, value] : request.settings) host.set_variable(id, value);
    Gauge* gauge = nullptr;
    try {
        gauge = &host.load(module.path);
    } catch (const HostError& error) {
        // An error that names its own check keeps it; only an unnamed one is put down to the load
        // as a whole.
        found.push_back(
            {error.check() == Check::unnamed ? Check::module_load : error.check(), "the load", error.what()});
        return false;
    }
    if (request.level < 3) return true;
    try {
        gauge->start();
        gauge->frame();
        gauge->kill();
    } catch (const HostError& error) {
        found.push_back({error.check() == Check::unnamed ? Check::module_fault : error.check(),
                         "one lifecycle at cruise",
                         error.what()});
        // A run of one frame is the same lifecycle.
        found.back().scenario =
            ScenarioTrail("cruise", request.settings, "what the validator did to " + module.name + " in one lifecycle")
                .scenario();
    }
    // Also reached after a failed lifecycle: the module did load, so its checks are not listed as
    // not run, and the finding alone tells of the failure.
    return true;
}

std::string reproduce_command(const ValidationRequest& request, Check check, const std::string& path)
{
    ValidationRequest alone = request;
    // Narrowed to the one check, with the level, seed and settings kept, so that the same stages
    // run again.
    alone.only = {check_info(check).id};
    alone.skip = {};
    std::string command = "panelhost";
    for (const std::string& argument : validation_arguments(alone, path)) command += " " + argument;
    return command;
}

}  // namespace

std::vector<std::string> modules_named(const std::vector<std::string>& paths)
{
    std::vector<std::string> modules;
    for (const std::string& path : paths) {
        if (!is_folder(path)) {
            // Taken whatever its extension; the .gau filter applies only inside folders.
            modules.push_back(path);
            continue;
        }
        for (std::string& module : modules_in(path)) modules.push_back(std::move(module));
    }
    return modules;
}

std::vector<std::string> validation_arguments(const ValidationRequest& request, const std::string& path)
{
    std::vector<std::string> arguments = {"--validate", "--level", std::to_string(request.level)};
    // Only check_extremes takes the seed, and it runs from level 5.
    if (request.level >= 5) arguments.insert(arguments.end(), {"--seed", std::to_string(request.seed)});
    for (const auto& [id, value] : request.settings)
        arguments.insert(arguments.end(), {"--set", std::to_string(id) + "=" + decimal_text(value)});
    for (const std::string& id : request.only) arguments.insert(arguments.end(), {"--only", id});
    for (const std::string& id : request.skip) arguments.insert(arguments.end(), {"--skip", id});
    arguments.push_back(path);
    return arguments;
}

ValidationResult validate(const ValidationRequest& request)
{
    ValidationResult result;
    result.level = request.level;
    result.seed = request.seed;
    // What was chosen, whether or not each module got that far; a module's not_run holds the
    // difference.
    result.checks = chosen_checks(request);
    for (const std::string& path : modules_named(request.paths))
        result.modules.push_back(validate_module(request, path));
    return result;
}

ModuleResult validate_module(const ValidationRequest& request, const std::string& path)
{
    const std::vector<Check> checks = chosen_checks(request);
    auto runs = [&](Check check) { return std::find(checks.begin(), checks.end(), check) != checks.end(); };
    ModuleResult module{file_name_of(path), path};
    std::vector<Finding> found;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = read_module_bytes(module.name, path);
        found = check_module_file(module.name, bytes.data(), bytes.size());
    } catch (const HostError& error) {
        // A file that cannot be read thus counts as not loadable below, and no load is tried.
        found.push_back({Check::module_file, "the file", error.what()});
    }
    // Judged on all findings, before the request's choice is applied, so skipping a file check
    // does not get a refused file loaded.
    const bool loadable =
        std::none_of(found.begin(), found.end(), [](const Finding& f) { return load_repeats(f.check); });
    // check_running is called only for a loadable file, and it appends to found. At level 1
    // neither branch runs.
    if (request.level >= 2 && !(loadable && check_running(module, request, found))) {
        for (const CheckInfo& info : all_checks())
            if (info.level >= 2 && runs(info.check) && (!loadable || info.level > 2))
                module.not_run.push_back(info.check);
    } else if (request.level >= 4) {
        // A module refused in its lifecycle is flown no further. Each
        // drive loads it in a host of its own, once the lifecycle's host
        // has let it go.
        if (std::any_of(found.begin(), found.end(), [&](const Finding& f) {
                // Only chosen checks of error severity stop the flight; a warning, or an error the
                // request skips, does not.
                return runs(f.check) && check_info(f.check).severity == Severity::error;
            })) {
            for (const CheckInfo& info : all_checks())
                if (info.level >= 4 && runs(info.check)) module.not_run.push_back(info.check);
        } else {
            check_flight(path, module.name, request.settings, found);
            if (request.level >= 5) check_extremes(path, module.name, request.settings, request.seed, found);
        }
    }
    for (Finding& finding : found) {
        // Findings of checks not chosen are dropped here, since the stages report whatever they
        // meet.
        if (!runs(finding.check)) continue;
        finding.reproduce = reproduce_command(request, finding.check, path);
        module.findings.push_back(std::move(finding));
    }
    return module;
}

std::size_t failing_findings(const ModuleResult& module, bool strict)
{
    std::size_t count = 0;
    for (const Finding& finding : module.findings) {
        const Severity severity = check_info(finding.check).severity;
        // The condition adds 0 or 1: one error and two warnings count 1, or 3 when strict.
        count += severity == Severity::error || (strict && severity == Severity::warning);
    }
    return count;
}

bool passed(const ValidationResult& result, bool strict)
{
    // Only findings decide: checks in not_run do not count, and a result without modules passes.
    for (const ModuleResult& module : result.modules)
        if (failing_findings(module, strict) != 0) return false;
    return true;
}

}  // namespace panelhost
