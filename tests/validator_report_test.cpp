// The validator's report files made from results laid by hand: what a
// module names or shows cannot become markup, and the files beside a
// report are named from it.
#include <string>

#include "test_support.h"
#include "validation/report_files.h"

using namespace panelhost;

namespace {

// One module with one finding in which the name, path, place, message, command and picture
// captions all hold markup or quotes. The picture names "found" and "expected" stay plain, since
// the tests expect them to end the picture files' names.
ValidationResult hostile_result()
{
    ValidationResult result;
    result.level = 4;
    result.checks = {Check::state_after_kill};
    // In file names the tests expect this name without its .gau and with an underscore for each of
    // < > ( ) and /, so ")</" becomes three of them: _script_alert_1___script_.
    ModuleResult module{"<script>alert(1)</script>.gau", "gauges/<b onmouseover=\"x\">.gau"};
    Finding finding{Check::state_after_kill,
                    "the cruise preset, after kill, install and initialize",
                    "<script>.gau: element root (string) shows the text \"</p><img src=x onerror=alert(2)>\" where a "
                    "fresh load shows \"&amp;\""};
    finding.reproduce = "panelhost --validate --level 4 --only state.after_kill gauges/<b>.gau";
    finding.pictures = {{"found: <i>", "found", Image(4, 3)}, {"expected: '", "expected", Image(4, 3)}};
    finding.scenario = {"cruise", 2, "0 set 504 1\n"};
    module.findings.push_back(finding);
    result.modules.push_back(module);
    return result;
}

}  // namespace

TEST(HtmlReport, LetsNoModuleTextBecomeMarkup)
{
    const ValidationResult result = hostile_result();
    const std::string page = html_report(result, false, attachments_of("out/report.html", result));
    // Each piece is how one of the laid strings would begin if it were written raw. The page has
    // img tags of its own, but their src opens with a quote, so "<img src=x" can match only the
    // module's text.
    for (const char* markup : {"<script", "<img src=x", "<b onmouseover", "<i>", "</p><img"})
        EXPECT_EQ(page.find(markup), std::string::npos) << markup << " in\n" << page;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;.gau"), std::string::npos) << page;
    // The message shows "&amp;" in quotes. Its ampersand must be escaped again, to &amp;amp;, or a
    // browser would show a bare & instead of what the module showed.
    EXPECT_NE(page.find("&quot;&amp;amp;&quot;"), std::string::npos) << "an entity a module shows stays text";
    EXPECT_NE(page.find("<title>panelhost --validate: FAILURE</title>"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"report-pictures/1-_script_alert_1___script_-1-found.png\""), std::string::npos)
        << page;
    // The summary is escaped before the search, because the page holds it in that form.
    EXPECT_NE(page.find(markup_text(summary_line(result, false))), std::string::npos) << "the last line, last";
}

TEST(ReportFiles, NameThePicturesAndScenarioOfEachFindingBesideTheReport)
{
    const ValidationResult result = hostile_result();
    const ReportAttachments files = attachments_of("out/report.json", result);
    EXPECT_EQ(files.pictures_folder, "out/report-pictures/");
    EXPECT_EQ(files.scenarios_folder, "out/report-scenarios/");
    ASSERT_EQ(files.pictures.size(), 2u);
    EXPECT_EQ(files.pictures[1].first, "1-_script_alert_1___script_-1-expected.png");
    // The attachment points at the image inside the result instead of holding a copy, so the
    // result must outlive the attachments made from it.
    EXPECT_EQ(files.pictures[1].second, &result.modules[0].findings[0].pictures[1].image);
    // Indexed by module, then by the finding within it.
    const FindingFiles& beside = files.findings.at(0).at(0);
    // This name is relative to the report's own folder, so it lacks the out/ that the command
    // below needs when run from where the report was asked for.
    EXPECT_EQ(beside.scenario, "report-scenarios/1-_script_alert_1___script_-1.scenario");
    EXPECT_EQ(
        beside.scenario_run,
        "panelhost --preset cruise --frames 2 --scenario out/report-scenarios/1-_script_alert_1___script_-1.scenario "
        "gauges/<b onmouseover=\"x\">.gau");
    const std::string json = json_report(result, false, files);
    EXPECT_NE(json.find("\"pictures\": [\"report-pictures/1-_script_alert_1___script_-1-found.png\", "
                        "\"report-pictures/1-_script_alert_1___script_-1-expected.png\"]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"scenario\": \"report-scenarios/1-_script_alert_1___script_-1.scenario\""),
              std::string::npos);
}

TEST(ReportFiles, SayNothingValidatedIsNoSuccess)
{
    const ValidationResult nothing;
    // rfind with position 0 matches only at the start, so this is a test of the line's beginning.
    EXPECT_EQ(summary_line(nothing, false).rfind("FAILURE: level 0, seed 0, 0 modules, checks run: none", 0), 0u);
    EXPECT_NE(json_report(nothing, false, attachments_of("r.json", nothing)).find("\"verdict\": \"FAILURE\""),
              std::string::npos);
    EXPECT_NE(html_report(nothing, false, attachments_of("r.html", nothing)).find("id=\"verdict\">FAILURE<"),
              std::string::npos);
}
