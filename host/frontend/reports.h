// What the modes say about the files they were given: every problem of
// every stage in one report, in the order of the files' lines, and the
// warnings about what the simulator may read otherwise than meant.
#pragma once

#include <string>
#include <vector>

namespace panelhost {

// Says every problem, in line order, on the error output; returns the exit
// status of a run refused, 1.
int report(std::vector<std::string> problems);

// The warnings before a run: said on the error output, or with strict
// added to problems instead.
void say_warnings(std::vector<std::string> warnings, bool strict, std::vector<std::string>& problems);

// At the end of a run that had warnings, how many.
void count_warnings(const std::vector<std::string>& warnings);

class Panel;

// What each placement's drawing keeps, a line each ("memory of PLACE: N KiB,
// of it M KiB scaled bitmaps"), for --stats.
std::vector<std::string> placement_memory_report(const Panel& panel);

// Writes text to path exactly, with plain line ends; returns false after
// saying it cannot.
bool write_text(const std::string& path, const std::string& text);

}  // namespace panelhost
