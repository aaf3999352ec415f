// panelhost --live: the gauges in a real window, run at the update rate,
// with the mouse delivered to them.
#pragma once

#include <string>
#include <vector>

namespace panelhost {

// args: the command line after --live: [--rate N] [--verbose] GAUGE.gau...
// Opens a window that shows the gauges side by side, updates them N times a
// second (18 by default) and delivers the mouse: a press, drag and release
// to the area under the pointer (Gauge::press, move and release), the
// area's cursor and its tooltip. Escape or closing the window ends it.
// With --verbose it says on its output what it delivered and showed.
// Returns the exit status: 0 once closed, 1 when a gauge is at fault.
int live_mode(const std::vector<std::string>& args);

}  // namespace panelhost
