// The validation as one HTML page. Every text a module gave (its file name,
// the texts it showed, in the host's messages) goes through markup_text:
// none can open an element. The pictures are the files beside the report,
// which the JSON report names too: the page stays small however many
// findings show, and a CI that keeps the report's folders keeps both.
#include <algorithm>

#include "validation/report_files.h"

namespace panelhost {

namespace {

// The rules match class names that the code below builds from data: SUCCESS and FAILURE come from
// verdict, and error, warning and note from severity_name. A word changed there without its rule
// here loses its colour. The pixelated rule keeps hard pixel edges when a picture is enlarged.
const char* style = R"(body { font: 15px/1.4 sans-serif; margin: 1.5em; color: #1a1a1a; background: #fff; }
h1 { font-size: 1.4em; }
code { font: 13px monospace; background: #f0f0f0; padding: 0.1em 0.3em; overflow-wrap: anywhere; }
.verdict { font-weight: bold; padding: 0.1em 0.5em; border-radius: 3px; color: #fff; }
.SUCCESS { background: #1d7a31; } .FAILURE { background: #b3261e; }
.module { border-top: 2px solid #888; margin-top: 1.5em; }
.finding { border-left: 6px solid #999; padding: 0.2em 0 0.2em 0.8em; margin: 1em 0; }
.finding.error { border-color: #b3261e; } .finding.warning { border-color: #c58a00; }
.finding.note { border-color: #3b6fb6; }
.severity { text-transform: uppercase; font-size: 0.85em; font-weight: bold; }
.pictures { display: flex; flex-wrap: wrap; gap: 1.5em; }
figure { margin: 0.5em 0; } figcaption { font-size: 0.9em; max-width: 30em; }
img { image-rendering: pixelated; border: 1px solid #888; background: #000; }
.summary { font: 14px monospace; margin-top: 2em; padding: 0.5em; border: 2px solid #888; }
)";

// Only wraps its arguments and escapes none of them: html may hold elements of its own, such as
// code or a link, so callers pass module texts through markup_text first. An empty label leaves
// out the bold part.
std::string paragraph(const std::string& css_class, const std::string& label, const std::string& html)
{
    return "<p class=\"" + css_class + "\">" + (label.empty() ? "" : "<b>" + label + ":</b> ") + html + "</p>\n";
}

// The picture at a size a person sees: a small gauge enlarged, pixel for
// pixel, to about 240 pixels a side.
std::string picture_html(const FindingPicture& picture, const std::string& file)
{
    const int side = std::max(picture.image.width, picture.image.height);
    // Whole-number division keeps each pixel a square block: a longer side of 100 gives zoom 2,
    // shown at 200. A side over 240 divides to 0, which max raises to 1, so large pictures are
    // never shrunk. The test on side avoids dividing by zero for an empty picture.
    const int zoom = side <= 0 ? 1 : std::max(1, 240 / side);
    return "<figure><img src=\"" + markup_text(file) + "\" alt=\"" + markup_text(picture.caption) + "\" width=\"" +
           std::to_string(picture.image.width * zoom) + "\" height=\"" + std::to_string(picture.image.height * zoom) +
           "\"><figcaption>" + markup_text(picture.caption) +
           (zoom > 1 ? " (enlarged " + std::to_string(zoom) + " times)" : "") + "</figcaption></figure>";
}

// Builds one finding from three sources: the finding holds the texts and the picture sizes,
// check_info the severity and advice shared by findings of that check, and beside the names of the
// files that the page links to. The pictures and the scenario appear only when beside names files
// for them.
std::string finding_html(const Finding& finding, const FindingFiles& beside, const std::string& id)
{
    const CheckInfo& info = check_info(finding.check);
    const std::string severity = severity_name(info.severity);
    std::string out = "<article class=\"finding " + severity + "\" id=\"" + id + "\">\n<h3><span class=\"severity\">" +
                      severity + "</span> <code class=\"check\">" + info.id + "</code></h3>\n";
    out += paragraph("place", "Where", markup_text(finding.place));
    out += paragraph("message", "", markup_text(finding.message));
    out += paragraph("advice", "Advice", markup_text(info.advice));
    if (!beside.pictures.empty()) {
        out += "<div class=\"pictures\">";
        // The two lists are matched by index, a file name with the picture it was written from,
        // and the loop stops at the end of the shorter one.
        for (std::size_t i = 0; i < beside.pictures.size() && i < finding.pictures.size(); ++i)
            out += picture_html(finding.pictures[i], beside.pictures[i]);
        out += "</div>\n";
    }
    out += paragraph("reproduce", "Reproduce", "<code>" + markup_text(finding.reproduce) + "</code>");
    // The command and the link stand together: the command plays the scenario, and the link opens
    // the file's text.
    if (!beside.scenario.empty())
        out += paragraph("scenario",
                         "Or play its scenario",
                         "<code>" + markup_text(beside.scenario_run) + "</code> (<a href=\"" +
                             markup_text(beside.scenario) + "\">" + markup_text(beside.scenario) + "</a>)");
    return out + "</article>\n";
}

// files runs parallel to module.findings and is indexed without a check, so it needs an entry for
// every finding, an empty one where nothing was written.
std::string module_html(const ModuleResult& module, const std::vector<FindingFiles>& files, std::size_t number,
                        bool strict)
{
    // The heading and the count paragraph both use this number, so they cannot disagree. A module
    // can have findings and still show success, when none of them counts as failing under strict.
    const std::size_t failing = failing_findings(module, strict);
    const std::string shown = verdict(failing == 0);
    const std::string id = "module-" + std::to_string(number);
    std::string out = "<section class=\"module\" id=\"" + id + "\">\n<h2><span class=\"verdict " + shown + "\">" +
                      shown + "</span> <span class=\"name\">" + markup_text(module.name) + "</span></h2>\n";
    out += paragraph("path", "File", "<code>" + markup_text(module.path) + "</code>");
    out +=
        paragraph("count", "", plural(module.findings.size(), "finding") + ", " + std::to_string(failing) + " failing");
    if (!module.not_run.empty())
        out += paragraph("not-run", "Not run, as an earlier check refused the module", check_ids(module.not_run));
    // Ids count from 1 and include the module's, so they stay unique on the page: the third
    // finding of the second module is module-2-finding-3.
    for (std::size_t f = 0; f < module.findings.size(); ++f)
        out += finding_html(module.findings[f], files[f], id + "-finding-" + std::to_string(f + 1));
    return out + "</section>\n";
}

}  // namespace

// Assembles the page from top to bottom as one string and writes nothing itself. strict must reach
// the summary, the verdict and each module alike, or the page would contradict itself.
std::string html_report(const ValidationResult& result, bool strict, const ReportAttachments& files)
{
    const std::string summary = summary_line(result, strict);
    const std::string shown = verdict(succeeded(result, strict));
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>panelhost "
        "--validate: " +
        shown + "</title>\n<style>\n" + style + "</style>\n</head>\n<body>\n";
    out += "<h1>panelhost --validate <span class=\"verdict " + shown + "\" id=\"verdict\">" + shown + "</span></h1>\n";
    out += paragraph("level",
                     "",
                     "Level " + std::to_string(result.level) + ", seed " + std::to_string(result.seed) +
                         (strict ? ", warnings failing (--strict)" : ""));
    // Says outright that nothing was validated, so that an empty page isn't taken for modules
    // without findings.
    if (result.modules.empty()) out += paragraph("nothing", "", "Nothing validated: no module given or found.");
    // files.findings must hold one list for each module, in the order of result.modules, as it is
    // indexed unchecked.
    for (std::size_t m = 0; m < result.modules.size(); ++m)
        out += module_html(result.modules[m], files.findings[m], m + 1, strict);
    out += "<p class=\"summary\" id=\"summary\">" + markup_text(summary) + "</p>\n</body>\n</html>\n";
    return out;
}

}  // namespace panelhost
