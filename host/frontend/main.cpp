// panelhost: loads gauge modules as the simulator does and runs them in one
// of its modes, chosen by the command line (command_line.h, whose table
// holds every option and what --help says):
//
//   panelhost [options] [PANEL.cfg | GAUGE.gau...]   pictures of a run (picture_mode.h)
//   panelhost --live [options] PANEL.cfg | GAUGE.gau...
//                                                    the panel in a window, with the mouse (live_mode.h)
//   panelhost --describe [--out DIR] GAUGE.gau...    the gauges' reference pages (describe_mode.h)
//   panelhost --names [--out DIR]                    the host's names for variables and key events (names_mode.h)
//   panelhost --compare [options] A.gau B.gau        one run through two builds of a gauge (compare_mode.h)
//   panelhost --validate [options] GAUGE.gau...      the host's checks of any module, by ID (validate_mode.h)
//
// The modes that run module code run in a child of the process started,
// which watches it and names the module whose code ended it
// (supervisor.h); a validation of several modules watches a child of its
// own for each (validation_children.h).
//
// Names may hold any character the file system does: the command line is
// read in UTF-16 and names are kept in UTF-8.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/compare_mode.h"
#include "frontend/describe_mode.h"
#include "frontend/live_mode.h"
#include "frontend/names_mode.h"
#include "frontend/picture_mode.h"
#include "frontend/supervisor.h"
#include "frontend/validate_mode.h"
#include "frontend/validation_children.h"
#include "last_chance/last_chance.h"
#include "simulator/panel_host.h"
#include "simulator/running_gauge.h"
#include "simulator/system_text.h"

namespace {

// The command line as the user typed it, each argument in UTF-8.
std::vector<std::string> arguments()
{
    std::vector<std::string> found;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) found.push_back(panelhost::to_utf8(wide[i]));
    LocalFree(wide);
    return found;
}

// The run of the command line in args; a process that no supervisor started
// starts the watched child that does the work, once the command line holds.
int run(const std::vector<std::string>& args, bool watched, const std::string& validation_result)
{
    panelhost::CommandLine line;
    std::string problem;
    if (!panelhost::read_command_line(args, line, problem)) return panelhost::usage_error(line.mode, problem);
    if (line.help) {
        std::printf("%s", panelhost::help_text().c_str());
        return 0;
    }
    // The list of names runs no module code: nothing to watch.
    if (!watched && line.mode != panelhost::Mode::names) return panelhost::supervise_run();
    panelhost::RunningGauge::limit_call_time(static_cast<unsigned long>(line.call_limit) * 1000);
    panelhost::PanelHost::limit_modules(line.module_limit);
    try {
        if (line.mode == panelhost::Mode::live) return panelhost::live_mode(line);
        if (line.mode == panelhost::Mode::describe) return panelhost::describe_mode(line);
        if (line.mode == panelhost::Mode::names) return panelhost::names_mode(line);
        if (line.mode == panelhost::Mode::compare) return panelhost::compare_mode(line);
        if (line.mode == panelhost::Mode::validate) return panelhost::validate_mode(line, validation_result);
        return panelhost::picture_mode(line);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "panelhost: out of memory: the panel needs more than the host can allocate\n");
        return 1;
    }
}

}  // namespace

int main()
{
    last_chance::install("panelhost");
    std::vector<std::string> args = arguments();
    const bool watched = panelhost::join_supervisor(args);
    const std::string validation_result = watched ? panelhost::join_validation(args) : "";
    const int status = run(args, watched, validation_result);
    return watched ? panelhost::child_finished(status) : status;
}
