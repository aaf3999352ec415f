/*
 * Renders a validation's result as JSON or JUnit XML and chooses between these and the HTML page
 * by the path's ending. Texts from modules go through json_text or markup_text on their way in, so
 * they can't break the syntax around them. How strict to be is passed in with each call and is not
 * part of the result, so the same result can succeed in one report and fail in another; callers
 * should pass one value throughout.
 */
#include "validation/report_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace panelhost {

namespace {

// Returns the text with its quotes, so callers add none. Bytes from 0x80 up are copied as they
// are, which leaves UTF-8 intact.
std::string json_text(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and be taken for a control
        // character below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An error fails in both modes and a warning only when strict; a finding of another severity does
// not fail.
bool fails(const Finding& finding, bool strict)
{
    const Severity severity = check_info(finding.check).severity;
    return severity == Severity::error || (strict && severity == Severity::warning);
}

std::string json_list(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + json_text(texts[i]);
    return out + "]";
}

// Lets a reader of the JSON tell "there is none" from a text.
std::string json_text_or_null(const std::string& text) { return text.empty() ? "null" : json_text(text); }

}  // namespace

const char* verdict(bool passed) { return passed ? "SUCCESS" : "FAILURE"; }

// Adds a plain "s" for counts other than 1, 0 included, so the noun has to be one that takes it.
std::string plural(std::size_t count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Text for an attribute or element of XML or HTML: XML 1.0 takes no
// control character but tab and line ends.
std::string markup_text(const std::string& text)
{
    // Escape a text once only: a second pass would turn "&lt;" into "&amp;lt;". The cast in the
    // last case keeps bytes from 0x80 up from being taken for control characters where char is
    // signed.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
        }
    }
    return out;
}

std::string check_ids(const std::vector<Check>& checks)
{
    std::string text;
    for (const Check check : checks) text += std::string(text.empty() ? "" : " ") + check_info(check).id;
    return text.empty() ? "none" : text;
}

// A result without modules counts as a failure whatever passed says of it, so a run that validated
// nothing can't look like a success.
bool succeeded(const ValidationResult& result, bool strict)
{
    return !result.modules.empty() && passed(result, strict);
}

std::string summary_line(const ValidationResult& result, bool strict)
{
    return std::string(verdict(succeeded(result, strict))) + ": level " + std::to_string(result.level) + ", seed " +
           std::to_string(result.seed) + ", " + plural(result.modules.size(), "module") +
           ", checks run: " + check_ids(result.checks);
}

// files must come from attachments_of for this same result, as its names are looked up by the
// positions of module and finding. Commas are written before an item, except the first, so empty
// lists come out well formed.
std::string json_report(const ValidationResult& result, bool strict, const ReportAttachments& files)
{
    std::string out = "{\n  \"verdict\": \"" + std::string(verdict(succeeded(result, strict))) +
                      "\",\n  \"level\": " + std::to_string(result.level) +
                      ",\n  \"seed\": " + std::to_string(result.seed) +
                      ",\n  \"strict\": " + (strict ? "true" : "false") + ",\n  \"checks\": [";
    for (std::size_t i = 0; i < result.checks.size(); ++i)
        out += (i ? ", " : "") + json_text(check_info(result.checks[i]).id);
    out += "],\n  \"modules\": [";
    for (std::size_t m = 0; m < result.modules.size(); ++m) {
        const ModuleResult& module = result.modules[m];
        // This verdict is the module's own, from its failing findings alone; it can be SUCCESS
        // while the report's verdict above is FAILURE because of another module.
        out += std::string(m ? "," : "") + "\n    {\"module\": " + json_text(module.name) +
               ", \"path\": " + json_text(module.path) + ", \"verdict\": \"" +
               verdict(failing_findings(module, strict) == 0) + "\",\n     \"not_run\": [";
        for (std::size_t i = 0; i < module.not_run.size(); ++i)
            out += (i ? ", " : "") + json_text(check_info(module.not_run[i]).id);
        out += "],\n     \"findings\": [";
        for (std::size_t f = 0; f < module.findings.size(); ++f) {
            const Finding& finding = module.findings[f];
            const CheckInfo& info = check_info(finding.check);
            const FindingFiles& beside = files.findings[m][f];
            out += std::string(f ? "," : "") + "\n       {\"id\": " + json_text(info.id) +
                   ", \"severity\": " + json_text(severity_name(info.severity)) +
                   ", \"level\": " + std::to_string(info.level) + ", \"place\": " + json_text(finding.place) +
                   ", \"message\": " + json_text(finding.message) + ", \"advice\": " + json_text(info.advice) +
                   ", \"reproduce\": " + json_text(finding.reproduce) +
                   ", \"pictures\": " + json_list(beside.pictures) +
                   ", \"scenario\": " + json_text_or_null(beside.scenario) +
                   ", \"scenario_run\": " + json_text_or_null(beside.scenario_run) + "}";
        }
        out += "]}";
    }
    return out + "\n  ]\n}\n";
}

// The counts stand in the opening tags, ahead of what they count. So the cases of a module are
// built first and then put in its suite, and the suites are built before the outermost element.
std::string junit_report(const ValidationResult& result, bool strict)
{
    std::size_t tests = 0, failures = 0, skipped = 0;
    std::string suites;
    for (const ModuleResult& module : result.modules) {
        std::size_t module_failures = 0, module_skipped = 0;
        std::string cases;
        // One test case for each check of the validation, whether or not the module has findings
        // of it. A finding shows up under its own check, so that check has to be among
        // result.checks.
        for (const Check check : result.checks) {
            const CheckInfo& info = check_info(check);
            cases += "    <testcase classname=\"" + markup_text(module.name) + "\" name=\"" + info.id + "\">\n";
            if (std::find(module.not_run.begin(), module.not_run.end(), check) != module.not_run.end()) {
                cases += "      <skipped message=\"not run: an earlier check refused the module\"/>\n";
                ++module_skipped;
            }
            // Findings of one check are gathered into these two texts because a test case counts
            // once: three failing findings give one failure element and add 1 to the count. Those
            // that do not fail go to system-out and leave the case passed.
            std::string failing, other;
            for (const Finding& finding : module.findings) {
                if (finding.check != check) continue;
                (fails(finding, strict) ? failing : other) += std::string(severity_name(info.severity)) + ": " +
                                                              finding.message + "\nreproduce: " + finding.reproduce +
                                                              "\n";
            }
            if (!failing.empty()) {
                // The attribute takes the first line as a headline, cut before escaping so that no
                // entity is split; the element's body has the whole text and the advice.
                const std::string first = failing.substr(0, failing.find('\n'));
                cases += "      <failure type=\"" + std::string(severity_name(info.severity)) + "\" message=\"" +
                         markup_text(first) + "\">" + markup_text(failing + "advice: " + info.advice) + "</failure>\n";
                ++module_failures;
            }
            if (!other.empty()) cases += "      <system-out>" + markup_text(other) + "</system-out>\n";
            cases += "    </testcase>\n";
        }
        // Every module is counted with the full list of checks, skipped ones too: 2 modules and 10
        // checks make 20 tests.
        tests += result.checks.size();
        failures += module_failures;
        skipped += module_skipped;
        suites += "  <testsuite name=\"" + markup_text(module.name) + "\" tests=\"" +
                  std::to_string(result.checks.size()) + "\" failures=\"" + std::to_string(module_failures) +
                  "\" errors=\"0\" skipped=\"" + std::to_string(module_skipped) + "\">\n" + cases + "  </testsuite>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"panelhost --validate --level " +
           std::to_string(result.level) + " --seed " + std::to_string(result.seed) + "\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" skipped=\"" +
           std::to_string(skipped) + "\">\n" + suites + "</testsuites>\n";
}

namespace {

// Only the path's tail is made lower-case, so end must be given in lower case: "OUT.JSON" then
// matches ".json". The length test goes first because the subtraction after it would wrap for a
// shorter path.
bool ends_with(const std::string& path, const std::string& end)
{
    if (path.size() < end.size()) return false;
    std::string tail = path.substr(path.size() - end.size());
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == end;
}

}  // namespace

// These endings must stay the ones report_for knows, or a path accepted here would get no report
// there.
bool is_report_file(const std::string& path)
{
    return ends_with(path, ".json") || ends_with(path, ".xml") || ends_with(path, ".html");
}

// text is replaced when the ending is known and left alone otherwise. The JUnit report names no
// attachments, so files plays no part in it.
bool report_for(const std::string& path, const ValidationResult& result, bool strict, const ReportAttachments& files,
                std::string& text)
{
    if (ends_with(path, ".json"))
        text = json_report(result, strict, files);
    else if (ends_with(path, ".xml"))
        text = junit_report(result, strict);
    else if (ends_with(path, ".html"))
        text = html_report(result, strict, files);
    else
        return false;
    return true;
}

}  // namespace panelhost
