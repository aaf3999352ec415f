// panelhost --names: every name the host takes for a host variable (--set,
// a scenario's set) and for a key event (a scenario's key), with its id,
// its meaning and its unit.
#pragma once

#include "frontend/command_line.h"

namespace panelhost {

// The list itself, from the host's table of variables and key events.
std::string names_text();

// Prints the list, or with --out DIR writes it to DIR/names.txt. Returns
// the exit status.
int names_mode(const CommandLine& line);

}  // namespace panelhost
