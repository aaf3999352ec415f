#include "frontend/validate_mode.h"

#include <windows.h>

#include <cstdio>
#include <exception>

#include "frontend/reports.h"
#include "frontend/validation_children.h"
#include "validation/report_files.h"
#include "validation/validation.h"

namespace panelhost {

namespace {

// "module.file module.exports ...", or "none".
std::string ids_of(const std::vector<Check>& checks)
{
    std::string text;
    for (const Check check : checks) text += std::string(text.empty() ? "" : " ") + check_info(check).id;
    return text.empty() ? "none" : text;
}

void print_findings(const ModuleResult& module, bool strict)
{
    for (const Finding& finding : module.findings) {
        const CheckInfo& info = check_info(finding.check);
        std::printf(
            "%s: %s %s: %s\n", module.name.c_str(), severity_name(info.severity), info.id, finding.message.c_str());
        std::printf("    reproduce: %s\n", finding.reproduce.c_str());
    }
    if (!module.not_run.empty())
        std::printf("%s: not run, as an earlier check refused the module: %s\n",
                    module.name.c_str(),
                    ids_of(module.not_run).c_str());
    const std::size_t failing = failing_findings(module, strict);
    std::printf("%s: %s (%zu finding%s, %zu failing)\n",
                module.name.c_str(),
                failing ? "failed" : "passed",
                module.findings.size(),
                module.findings.size() == 1 ? "" : "s",
                failing);
}

}  // namespace

int validate_mode(const CommandLine& line, const std::string& result_file)
{
    ValidationRequest request;
    request.paths = line.paths;
    request.level = line.level;
    request.only = line.only;
    request.skip = line.skip;
    request.seed = line.seed;
    // Only the fifth level draws anything from the seed: a run that was not
    // given one gets one of its own, printed on the last line to replay it.
    if (line.level >= 5 && !line.seed_given) request.seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    request.settings = line.settings;
    ValidationResult result;
    try {
        if (!result_file.empty()) return validate_for_parent(request, result_file);
        int stopped = 0;
        if (!validate_modules(request, line.call_limit, result, stopped)) return stopped;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "panelhost: the validator failed: %s\n", error.what());
        return validator_failed;
    }
    if (result.checks.empty())
        return usage_error(Mode::validate,
                           "--level " + std::to_string(line.level) + " with --only and --skip leaves no check to run");
    for (const ModuleResult& module : result.modules) print_findings(module, line.strict);
    const bool success = !result.modules.empty() && passed(result, line.strict);
    int status = result.modules.empty() ? nothing_validated : success ? validate_passed : validate_failed;
    for (const std::string& path : line.reports) {
        std::string text;
        if (!report_for(path, result, line.strict, text) || !write_text(path, text)) status = validator_failed;
    }
    if (result.modules.empty()) std::printf("nothing validated: no module given or found\n");
    std::printf("%s: level %d, seed %llu, %zu module%s, checks run: %s\n",
                success ? "SUCCESS" : "FAILURE",
                result.level,
                static_cast<unsigned long long>(result.seed),
                result.modules.size(),
                result.modules.size() == 1 ? "" : "s",
                ids_of(result.checks).c_str());
    return status;
}

}  // namespace panelhost
