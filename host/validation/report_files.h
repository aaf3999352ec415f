// A validation's result as a file a CI or a person reads: JSON, JUnit XML
// with one test case per check and module, or one HTML page; and the files
// a report names beside it, each finding's pictures and scenario.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "validation/validation.h"

namespace panelhost {

// Text for an attribute or element of XML or HTML: markup characters as
// entities, control characters but tab and line ends as "?". No module's
// name or text can open an element then.
std::string markup_text(const std::string& text);

// "SUCCESS" or "FAILURE".
const char* verdict(bool passed);

// "1 module", "2 modules".
std::string plural(std::size_t count, const std::string& noun);

// "module.file module.exports ...", or "none".
std::string check_ids(const std::vector<Check>& checks);

// Whether the validation passed: something was validated, and nothing
// failing found in it.
bool succeeded(const ValidationResult& result, bool strict);

// The last line of a validation: "SUCCESS: level 3, seed 0, 2 modules,
// checks run: module.file ...".
std::string summary_line(const ValidationResult& result, bool strict);

// What a report names of one finding, beside it.
struct FindingFiles {
    std::vector<std::string> pictures;  // from the report's own folder: "report-pictures/1-Gauge-1-found.png"
    std::string scenario;               // likewise, or empty
    std::string scenario_run;           // the command that plays the scenario, from where the validator ran
};

// The files beside a report, in folders named after it ("out/report.html":
// "out/report-pictures/", "out/report-scenarios/").
struct ReportAttachments {
    std::string pictures_folder, scenarios_folder;               // as the report's path names them, ending in "/"
    std::vector<std::pair<std::string, const Image*>> pictures;  // a file name in pictures_folder, the picture
    std::vector<std::pair<std::string, std::string>> scenarios;  // a file name in scenarios_folder, the text
    std::vector<std::vector<FindingFiles>> findings;             // by module, then by finding
};

// The attachments of the report at report_path; the pictures point into
// result, which must outlive them.
ReportAttachments attachments_of(const std::string& report_path, const ValidationResult& result);

std::string json_report(const ValidationResult& result, bool strict, const ReportAttachments& files);
std::string junit_report(const ValidationResult& result, bool strict);
// One page that needs no network and no script: each module's verdict,
// each finding with its pictures and how to reproduce it, the last line.
std::string html_report(const ValidationResult& result, bool strict, const ReportAttachments& files);

// Whether path ends in .json, .xml or .html, the reports there are.
bool is_report_file(const std::string& path);

// The report for path by its ending; false for another.
bool report_for(const std::string& path, const ValidationResult& result, bool strict, const ReportAttachments& files,
                std::string& text);

}  // namespace panelhost
