// panelhost --describe: the reference material of gauge modules.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// With one GAUGE.gau (line.paths) and no --out it prints
// that gauge's reference page. With --out DIR it writes DIR/<Deliverable>.md
// for each gauge named, and the panel file lines that place them all, once
// naming each module (DIR/panel.cfg) and once naming module and gauge
// (DIR/panel-named.cfg). Returns the exit status.
int describe_mode(const CommandLine& line);

}  // namespace panelhost
