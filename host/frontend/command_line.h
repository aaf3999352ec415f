// The command line of every mode of panelhost, read from one table of
// options (command_line.cpp): the parsing, --help and each mode's usage all
// come from it, so that an option reads the same in every mode that takes
// it and is refused in the same words by every mode that does not.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/panel_run.h"
#include "program/presets.h"
#include "simulator/module_threads.h"

namespace panelhost {

// What panelhost does: pictures of a run (no mode word), the panel in a
// window (--live), the modules' reference pages (--describe), the list
// of the host's names (--names), the modules validated (--validate) or one
// run through two builds of a gauge (--compare).
enum class Mode { pictures, live, describe, names, validate, compare };

// Everything a command line says, each field at its default until an
// option sets it. The defaults stand here and nowhere else.
struct CommandLine {
    Mode mode = Mode::pictures;
    std::vector<std::string> paths;  // the panel file or the modules
    std::string out;                 // --out; empty when not given
    std::string gauges_folder;       // --gauges; empty: the panel file's folder
    std::string scenario_file;
    int rate = default_rate;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::string> preset;
    std::vector<VariableSetting> settings;  // --set, in their order
    std::vector<std::pair<int, int>> clicks;
    int zoom = 1;
    int call_limit = 5;                             // seconds a call into a module may take
    std::size_t module_limit = max_loaded_modules;  // modules a run may load
    bool record = false;
    bool stats = false;
    bool verbose = false;
    bool strict = false;  // --strict: a warning about the panel file, or a validator's warning, is an error
    // --validate
    int level = 3;
    std::vector<std::string> reports;  // --report, each a .json or .xml file
    std::vector<std::string> only, skip;
    unsigned long long seed = 0;
    bool seed_given = false;  // without --seed, level 5 chooses one and prints it
    bool help = false;        // --help: print help_text and do nothing else
};

// Reads args (the command line after the program's name) into line.
// Returns false with what is wrong in problem: a usage error of line.mode.
bool read_command_line(const std::vector<std::string>& args, CommandLine& line, std::string& problem);

// Every mode and option, with what each does and the modes that take it.
std::string help_text();

// The forms of one mode's command line.
std::string usage_text(Mode mode);

// Says "panelhost: problem" and the mode's usage on the error output, and
// returns a usage error's exit status, 2.
int usage_error(Mode mode, const std::string& problem);

}  // namespace panelhost
