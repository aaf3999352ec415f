// The files beside a report: each finding's pictures and scenario, named by
// the module's place in the validation, its file name and the finding's.
#include <cctype>

#include "validation/report_files.h"

namespace panelhost {

namespace {

// A module's file name as part of another's: letters, digits, '.', '-'
// and '_' kept, anything else '_'.
std::string file_name_part(const std::string& name)
{
    // Only the last ending goes: "My.Gauge.dll" gives "My.Gauge", and a name without a dot stays
    // whole.
    std::string stem = name.substr(0, name.find_last_of('.'));
    // The cast matters because isalnum is undefined for a negative char, which a byte from 0x80 up
    // can be. "Gauge 1" becomes "Gauge_1".
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return stem;
}

}  // namespace

ReportAttachments attachments_of(const std::string& report_path, const ValidationResult& result)
{
    // Either kind of slash ends the folder. "out/report.html" splits into "out/", "report.html"
    // and the stem "report"; a path without a slash has an empty folder, so its attachments get
    // relative names too.
    const std::size_t slash = report_path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : report_path.substr(0, slash + 1);
    const std::string file = report_path.substr(folder.size());
    const std::string stem = file.substr(0, file.find_last_of('.'));
    ReportAttachments files;
    files.pictures_folder = folder + stem + "-pictures/";
    files.scenarios_folder = folder + stem + "-scenarios/";
    for (std::size_t m = 0; m < result.modules.size(); ++m) {
        const ModuleResult& module = result.modules[m];
        // A module without findings gets its empty list as well, so that findings[m][f] here
        // belongs to the same module and finding as in the result. json_report relies on these
        // positions.
        files.findings.emplace_back();
        for (std::size_t f = 0; f < module.findings.size(); ++f) {
            const Finding& finding = module.findings[f];
            // Counted from 1, as in "2-Gauge-1" for the first finding of the second module. The
            // two numbers keep names apart when modules share a file name; pictures of one finding
            // are told apart by their own names alone.
            const std::string name =
                std::to_string(m + 1) + "-" + file_name_part(module.name) + "-" + std::to_string(f + 1);
            FindingFiles beside;
            for (const FindingPicture& picture : finding.pictures) {
                const std::string picture_file = name + "-" + picture.name + ".png";
                // The bare file name goes with the picture to be written, while the finding gets
                // the name with its folder, relative to the report. The two must be built from the
                // same picture_file or the report's links lead nowhere.
                files.pictures.emplace_back(picture_file, &picture.image);
                beside.pictures.push_back(stem + "-pictures/" + picture_file);
            }
            const FindingScenario& scenario = finding.scenario;
            // Without steps both scenario texts stay empty, which the JSON report shows as null.
            if (!scenario.steps.empty()) {
                const std::string scenario_file = name + ".scenario";
                files.scenarios.emplace_back(scenario_file, scenario.steps);
                beside.scenario = stem + "-scenarios/" + scenario_file;
                beside.scenario_run = "panelhost --preset " + scenario.preset + " --frames " +
                                      std::to_string(scenario.frames) + " --scenario " + files.scenarios_folder +
                                      scenario_file + " " + module.path;
            }
            files.findings.back().push_back(std::move(beside));
        }
    }
    return files;
}

}  // namespace panelhost
