// What the modes say beyond the panel's own report (program/panel_opening.h):
// each placement's memory, and the folders and text files they write.
#pragma once

#include <string>
#include <vector>

namespace panelhost {

class Panel;

// What each placement's drawing keeps, a line each ("memory of PLACE: N KiB,
// of it M KiB scaled bitmaps"), for --stats.
std::vector<std::string> placement_memory_report(const Panel& panel);

// Makes folder and every folder on its way; returns false after saying why.
bool make_folders(const std::string& folder);

// Writes text to path exactly, with plain line ends; returns false after
// saying it cannot.
bool write_text(const std::string& path, const std::string& text);

}  // namespace panelhost
