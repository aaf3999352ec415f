// Running a panel frame by frame: the flight (when it flies) and the
// scenario's steps before each frame, the frame itself, and what the run
// keeps of it (the last picture, snapshots, the animation, frame times).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program/flight.h"
#include "program/panel.h"
#include "program/recorder.h"
#include "program/scenario.h"

namespace panelhost {

struct RunSettings {
    int rate = 18;                        // frames a second of panel time
    long long frames = 2;                 // how many
    bool fly = false;                     // the default flight drives the variables
    std::map<std::int32_t, double> held;  // variables held at a value whatever the flight makes
    std::vector<ScenarioStep> steps;
    std::optional<Recorder>* recorder = nullptr;
    int sheet_frames = 0;              // how many moments of the run to keep for a frame sheet
    bool progress = false;             // report progress on the terminal while it runs
    bool compose_every_frame = false;  // make the panel's picture each frame, as a window shows it
};

struct RunResult {
    Image last;
    std::vector<std::pair<std::string, Image>> snapshots;  // file name, picture
    std::vector<Image> sheet;
    std::vector<std::string> sheet_captions;  // the time of each, and the flight's phase
    std::vector<double> frame_seconds;        // how long each frame took
};

RunResult run_panel(PanelHost& host, Panel& panel, RunSettings& settings);

// One frame of the default flight at time (seconds from its start, frames
// dt apart; first for the first frame): the pilot's key events, the engines
// moved on with the levers where the host holds them, and the flight's
// variables handed to the host, but for those held.
void fly_frame(PanelHost& host, Flight& flight, double time, double dt, bool first,
               const std::map<std::int32_t, double>& held);

// Seconds on the processor's performance counter, for frame times.
double now_seconds();

// "N frames at R a second: ..." with how many missed their slot.
std::string frame_statistics(const std::vector<double>& frame_seconds, int rate);

}  // namespace panelhost
