// panelhost without a mode word: runs a panel frame by frame, as fast as it
// goes, and writes what it shows to PNGs.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// Runs line.paths: a panel file in the simulator's form, or modules side by
// side; with neither the default panel beside the program, else every .gau
// there. A panel file flies the default flight unless a preset is named;
// modules start from the cruise preset. Every problem with a file is
// reported before anything runs, and the pictures are written only once the
// whole run has gone well, all or none. Returns the exit status: 0 once
// written, 1 for a file or module it cannot use or a gauge at fault.
int picture_mode(const CommandLine& line);

}  // namespace panelhost
