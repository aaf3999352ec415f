// panelhost --compare: two builds of one gauge through the same run.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// Flies the default flight (or holds the preset line names; the scenario
// and --set alike) with the first module of line.paths, then with the
// second, and compares each frame: every element's value and text, the
// key events sent, every pixel of the gauge's picture. Where they first
// differ it says the frame, its time and what differs, and writes the
// gauge's picture of that frame from each and their difference into
// --out (compare-first.png, compare-second.png, compare-difference.png).
// Returns 0 when they agree, 1 when they differ or a run cannot be made.
int compare_mode(const CommandLine& line);

}  // namespace panelhost
