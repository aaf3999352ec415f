// What the modes say beyond the panel's own report (program/panel_opening.h):
// each placement's memory, the folders, text files and pictures they write,
// and what a run's command line makes of its length and its folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/command_line.h"
#include "program/scenario.h"
#include "simulator/image.h"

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

struct Picture {
    std::string file;  // its name in the run's folder
    std::string note;  // what the picture shows, when its name does not say
    Image image;
    std::vector<std::uint8_t> bytes;  // a file made already (the animation, a scenario); image unused then
};

// Writes every picture into folder (made already, ending in a separator),
// or none, and says each written. Returns false after saying why.
bool write_pictures(const std::string& folder, const std::vector<Picture>& pictures);

// The folder of the run's files, --out (or the current one), ending in a
// separator.
std::string out_folder(const CommandLine& line);

// How many frames a run of line makes: --frames, --seconds, or as long as
// the flight (when it flies) and the scenario's last step.
long long run_frames(const CommandLine& line, bool flies, const std::vector<ScenarioStep>& steps);

}  // namespace panelhost
