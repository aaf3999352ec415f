#include "frontend/validate_mode.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <set>

#include "frontend/reports.h"
#include "frontend/validation_children.h"
#include "simulator/system_text.h"
#include "validation/report_files.h"
#include "validation/validation.h"

namespace panelhost {

namespace {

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
                    check_ids(module.not_run).c_str());
    const std::size_t failing = failing_findings(module, strict);
    std::printf("%s: %s (%s, %zu failing)\n",
                module.name.c_str(),
                failing ? "failed" : "passed",
                plural(module.findings.size(), "finding").c_str(),
                failing);
}

// One folder of files beside a report, written whole; a folder an earlier
// report left is emptied of its set when this one puts nothing in it.
bool write_beside(const std::string& folder, const std::vector<Picture>& files)
{
    if (files.empty() && GetFileAttributesW(to_wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    return make_folders(folder) && write_pictures(folder, files);
}

bool write_attachments(const ReportAttachments& files)
{
    std::vector<Picture> pictures, scenarios;
    for (const auto& [name, image] : files.pictures) pictures.push_back({name, "", *image});
    for (const auto& [name, steps] : files.scenarios)
        scenarios.push_back({name, "", {}, std::vector<std::uint8_t>(steps.begin(), steps.end())});
    return write_beside(files.pictures_folder, pictures) && write_beside(files.scenarios_folder, scenarios);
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
    int status = result.modules.empty()           ? nothing_validated
                 : succeeded(result, line.strict) ? validate_passed
                                                  : validate_failed;
    std::set<std::string> written;  // report.json and report.html name one folder
    for (const std::string& path : line.reports) {
        const ReportAttachments files = attachments_of(path, result);
        std::string text;
        // The report first: a folder it cannot be written into is not made
        // for its pictures.
        if (!report_for(path, result, line.strict, files, text) || !write_text(path, text) ||
            (written.insert(files.pictures_folder).second && !write_attachments(files)))
            status = validator_failed;
    }
    if (result.modules.empty()) std::printf("nothing validated: no module given or found\n");
    std::printf("%s\n", summary_line(result, line.strict).c_str());
    return status;
}

}  // namespace panelhost
