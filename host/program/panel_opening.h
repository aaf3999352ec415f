// A panel opened as a command line names it, alike for the picture run and
// the live window: the panel file read (or the modules taken side by
// side), what drives its variables chosen, its modules loaded and started,
// its windows checked, and every problem of every stage said in one report
// before any frame runs; the warnings said before the run and counted at
// its end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/panel.h"
#include "program/panel_run.h"

namespace panelhost {

struct PanelRequest {
    std::vector<std::string> paths;     // one panel file, or modules side by side
    std::string gauges_folder;          // a panel file's modules; empty: the panel file's folder
    std::optional<std::string> preset;  // holds the variables still instead of the flight
    bool strict = false;                // a warning about the panel file is a problem
};

struct OpenedPanel {
    bool panel_file = false;
    VariableDrive drive;
    std::unique_ptr<PanelHost> host;    // made once the files are read; it keeps no log
    std::unique_ptr<Panel> panel;       // started
    std::vector<std::string> warnings;  // said already; count_warnings at the run's end
};

// Opens the panel of request in a host of its own, made once the files are
// read (finding a gauge by its name looks into the modules with a host of
// its own, and one host is active at a time), the preset's variables (when
// it holds still) put in place before its modules load. before_start runs once the
// modules are loaded and before they start (the live window opens its
// window there, which a gauge that makes a sound looks for); check adds
// the caller's own problems of the started panel (a scenario's positions
// off it). problems comes in with the caller's problems so far and is said
// with every other: when there is any, nothing runs and false comes back
// after the report. A panel the host cannot lay out raises HostError.
bool open_panel(const PanelRequest& request, OpenedPanel& opened, std::vector<std::string>& problems,
                const std::function<void()>& before_start = {},
                const std::function<void(const Panel&, std::vector<std::string>&)>& check = {});

// Says every problem, in line order, on the error output; returns the exit
// status of a run refused, 1.
int report(std::vector<std::string> problems);

// At the end of a run that had warnings, how many.
void count_warnings(const std::vector<std::string>& warnings);

}  // namespace panelhost
