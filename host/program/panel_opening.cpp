#include "program/panel_opening.h"

#include <cstdio>

#include "program/panel_file.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

// The warnings before a run: said on the error output, or with strict
// added to problems instead.
void say_warnings(std::vector<std::string> warnings, bool strict, std::vector<std::string>& problems)
{
    sort_by_line(warnings);
    if (strict) {
        problems.insert(problems.end(), warnings.begin(), warnings.end());
        return;
    }
    for (const auto& warning : warnings) say_error("warning: " + warning);
}

}  // namespace

bool open_panel(const PanelRequest& request, OpenedPanel& opened, std::vector<std::string>& problems,
                const std::function<void()>& before_start,
                const std::function<void(const Panel&, std::vector<std::string>&)>& check)
{
    const std::vector<std::string>& paths = request.paths;
    opened.panel_file = paths.size() == 1 && is_panel_file(paths[0]);
    // Everything is read before the host runs a module of the panel (finding
    // a gauge by its name looks into the modules with a host of its own).
    std::vector<PanelPlacement> placements;
    std::vector<std::optional<Image>> backgrounds;
    if (opened.panel_file)
        read_panel(paths[0], request.gauges_folder, placements, backgrounds, problems, opened.warnings);
    else
        for (const auto& path : paths) placements.push_back({.path = path});
    if (placements.empty()) return report(problems), false;

    opened.drive = choose_drive(opened.panel_file, request.preset);
    opened.host = std::make_unique<PanelHost>();
    PanelHost& host = *opened.host;
    host.keep_log(false);  // a run on the screen or into pictures reads none
    for (const auto& [id, value] : opened.drive.preset) host.set_variable(id, value);
    try {
        // No gauge of the panel runs when one cannot: what the others said
        // goes with it. The gauges start even where the files had problems,
        // so that the report says where each gauge lies too.
        opened.panel = std::make_unique<Panel>(host, placements, backgrounds, !opened.panel_file);
        if (problems.empty() && before_start) before_start();
        opened.panel->start();
    } catch (const PanelError& error) {
        problems.insert(problems.end(), error.problems.begin(), error.problems.end());
        opened.panel.reset();
        return report(problems), false;
    }
    opened.panel->check_windows(problems, opened.warnings);
    if (check) check(*opened.panel, problems);
    say_warnings(opened.warnings, request.strict, problems);
    if (!problems.empty()) {
        opened.panel->kill();
        opened.panel.reset();
        return report(problems), false;
    }
    return true;
}

int report(std::vector<std::string> problems)
{
    sort_by_line(problems);
    for (const auto& problem : problems) say_error(problem);
    return 1;
}

void count_warnings(const std::vector<std::string>& warnings)
{
    if (warnings.empty()) return;
    std::fprintf(stderr,
                 "panelhost: %zu warning%s about the panel file, above (--strict makes them errors)\n",
                 warnings.size(),
                 warnings.size() == 1 ? "" : "s");
}

}  // namespace panelhost
