// panelhost --live: the gauges in a real window, run at the update rate,
// with the mouse delivered to them.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// Opens a window that shows the panel of line.paths (a panel file, its
// modules found as the pictures find them, or modules side by side), flies
// the default flight for a panel file unless a preset is named (saying on
// its output when a phase begins), else holds the host variables at the
// preset (cruise by default), updates it line.rate times a second and
// delivers the mouse: a press, drag and release to the area under the
// pointer (Gauge::press, move and release, through the panel), the area's
// cursor and its tooltip. Escape or closing the window
// ends it. With --verbose it says on its output what it delivered and
// showed. A panel file or module it cannot use is refused before the window
// opens. Returns the exit status: 0 once closed, 1 when a gauge is at
// fault.
int live_mode(const CommandLine& line);

}  // namespace panelhost
