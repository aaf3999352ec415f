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
#include "program/presets.h"
#include "program/recorder.h"
#include "program/scenario.h"

namespace panelhost {

// Frames a second of panel time, as the simulator updates its panel.
inline constexpr int default_rate = 18;

// What moves a run's host variables: the default flight, or a preset held
// still. A panel file flies unless a preset is named; modules on their own
// are held at the cruise preset.
struct VariableDrive {
    bool fly = false;
    std::vector<VariableSetting> preset;  // the variables a run that does not fly starts from
};
VariableDrive choose_drive(bool panel_file, const std::optional<std::string>& preset_name);

// What a run is asked to do; the run reads it and changes nothing in it.
struct RunSettings {
    int rate = default_rate;              // frames a second of panel time
    long long frames = 2;                 // how many
    bool fly = false;                     // the default flight drives the variables
    std::map<std::int32_t, double> held;  // variables held at a value whatever the flight makes
    std::vector<ScenarioStep> steps;
    Recorder* recorder = nullptr;  // keeps the animation; none when null
    // How many moments of the run to keep for a frame sheet, evenly apart; a
    // run that flies keeps a moment of each phase instead, those it reaches.
    int sheet_frames = 0;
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

// The frames of a run, one at a time, as the picture run and the live
// window step them alike: the scenario's steps due by a frame's time, the
// flight, the held variables put back where a key event, a drag or a click
// moved them, then every gauge's update.
class FrameStepper {
public:
    // Puts the flight's first variables (when it flies) and the held ones
    // in place.
    FrameStepper(PanelHost& host, Panel& panel, const RunSettings& settings);

    // Brings the panel to frame number frame (from 0, each one after the
    // last): adds the file names of the snapshots its steps ask for.
    void step(long long frame, std::vector<std::string>& snapshots);

    double time_of(long long frame) const { return double(frame) / rate_; }
    // The flight, when the run flies it; null when not.
    const Flight* flight() const { return fly_ ? &flight_ : nullptr; }

private:
    void run_step(const ScenarioStep& step, std::vector<std::string>& snapshots);

    PanelHost& host_;
    Panel& panel_;
    int rate_;
    bool fly_;
    Flight flight_;
    std::map<std::int32_t, double> held_;  // the settings', and those a set step adds
    const std::vector<ScenarioStep>& steps_;
    std::size_t next_step_ = 0;
};

RunResult run_panel(PanelHost& host, Panel& panel, const RunSettings& settings);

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
