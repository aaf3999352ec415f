/*
 * Steps a panel through numbered frames at a fixed rate and measures how long each one takes. For
 * a frame, the scenario steps that are due run first, then the flight when there is one, then the
 * held variables are written back, and last the gauges update. The host's variables are the shared
 * state through which steps, flight and gauges meet, so this order decides whose value a gauge
 * sees. The run loop adds pictures, captions, timings and progress around each step, and the
 * timings can then be summed up as one line of text.
 */
#include "program/panel_run.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "identifiers.h"

namespace panelhost {

// The counter's frequency is fixed while the system runs, so it is asked for once and kept as
// seconds per tick. The origin is arbitrary: use differences between two calls.
double now_seconds()
{
    static const double tick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / double(frequency.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * tick;
}

// A named preset wins even for a panel file. Modules without one fall back to cruise, and a flying
// drive leaves its preset list empty.
VariableDrive choose_drive(bool panel_file, const std::optional<std::string>& preset_name)
{
    VariableDrive drive;
    drive.fly = panel_file && !preset_name;
    if (!drive.fly) preset_variables(preset_name.value_or("cruise"), drive.preset);
    return drive;
}

void fly_frame(PanelHost& host, Flight& flight, double time, double dt, bool first,
               const std::map<std::int32_t, double>& held)
{
    auto read = [&](std::int32_t id) { return host.variable(id); };
    // The pilot is asked about the stretch from the frame before to this one; at time 0 that
    // stretch begins at -dt.
    for (const KeyPress& press : flight.pilot(time - dt, time, read))
        host.perform_key_event(press.event, press.value, false);
    EngineLevers levers[2];
    // Each engine's levers lie levers_per_engine entries apart in one table. They are read after
    // the key presses, so a lever moved by a key counts in this same frame.
    for (int e = 0; e < 2; ++e) {
        const gaugekit::HostLever* engine = gaugekit::levers + e * gaugekit::levers_per_engine;
        levers[e] = {read(engine[0].variable), read(engine[1].variable), read(engine[2].variable)};
    }
    // The first frame advances by 0, leaving the flight at its start.
    flight.advance(time, first ? 0 : dt, levers);
    for (const auto& [id, value] : flight.variables())
        if (!held.count(id)) host.set_variable(id, value);
}

// The held variables are copied, since steps add to them, but the steps are kept by reference:
// settings must outlive the stepper.
FrameStepper::FrameStepper(PanelHost& host, Panel& panel, const RunSettings& settings)
    : host_(host), panel_(panel), rate_(settings.rate), fly_(settings.fly), held_(settings.held), steps_(settings.steps)
{
    if (fly_)
        for (const auto& [id, value] : flight_.initial_variables()) host_.set_variable(id, value);
    // Written after the flight's first values, so that a held value wins where both name a
    // variable.
    for (const auto& [id, value] : held_) host_.set_variable(id, value);
}

void FrameStepper::run_step(const ScenarioStep& step, std::vector<std::string>& snapshots)
{
    using Action = ScenarioStep::Action;
    switch (step.action) {
    case Action::set:
        // Recorded as held too, or the flight would overwrite it this frame. Nothing takes it out
        // again, so it lasts until another set step changes it.
        held_[step.variable] = step.value;
        host_.set_variable(step.variable, step.value);
        break;
    case Action::press: panel_.press(step.x, step.y); break;
    case Action::drag: panel_.move(step.x, step.y); break;
    case Action::release: panel_.release(); break;
    case Action::click:
        panel_.press(step.x, step.y);
        panel_.release();
        break;
    case Action::key: host_.perform_key_event(step.event, step.event_value, false); break;
    case Action::fail: host_.fail_system(step.variable, true); break;
    case Action::repair: host_.fail_system(step.variable, false); break;
    case Action::snapshot: snapshots.push_back(step.picture); break;  // taken after the frame
    }
}

// Call with rising frame numbers: next_step_ moves forward and no step runs twice.
void FrameStepper::step(long long frame, std::vector<std::string>& snapshots)
{
    const double time = time_of(frame);
    // Steps must be in time order, as the loop stops at the first one not yet due. At 18 frames a
    // second a step at 0.5 s runs at frame 9, one at 0.52 s at frame 10. The small margin keeps
    // rounding from pushing a step one frame late.
    while (next_step_ < steps_.size() && steps_[next_step_].time <= time + 1e-9)
        run_step(steps_[next_step_++], snapshots);
    if (fly_) fly_frame(host_, flight_, time, 1.0 / rate_, frame == 0, held_);
    // A held variable stays where it is held, whatever a key event, a drag
    // or a click since the frame before made of it.
    for (const auto& [id, value] : held_) host_.set_variable(id, value);
    panel_.frame();
}

RunResult run_panel(PanelHost& host, Panel& panel, const RunSettings& settings)
{
    RunResult result;
    FrameStepper stepper(host, panel, settings);
    const double dt = 1.0 / settings.rate;
    const double started = now_seconds();
    double reported = started;
    std::vector<long long> sheet_at;
    if (settings.sheet_frames > 0 && settings.fly) {
        // A moment past the end is clamped to the last frame: at 18 a second, 10 s is frame 180,
        // but 99 in a run of 100. Several clamped this way become equal neighbours, which unique
        // reduces to one.
        for (double moment : Flight::phase_moments())
            sheet_at.push_back(std::min(settings.frames - 1, (long long)std::lround(moment * settings.rate)));
        sheet_at.erase(std::unique(sheet_at.begin(), sheet_at.end()), sheet_at.end());
    } else {
        // Each frame taken closes an equal share of the run: 100 frames and 4 pictures give 24,
        // 49, 74 and 99. With fewer frames than pictures, entries repeat or come to -1, which
        // matches no frame, so the sheet is shorter.
        for (int i = 1; i <= settings.sheet_frames; ++i)
            sheet_at.push_back(settings.frames * i / settings.sheet_frames - 1);
    }
    std::vector<std::string> snapshots;
    for (long long frame = 0; frame < settings.frames; ++frame) {
        const double frame_start = now_seconds();
        const double time = stepper.time_of(frame);
        snapshots.clear();
        stepper.step(frame, snapshots);
        // A frame's time is what a panel on the screen spends on it: the
        // flight, the gauges and the composed picture; writing the
        // preview is the recorder's and not counted.
        const bool last = frame + 1 == settings.frames;
        const bool for_sheet = std::find(sheet_at.begin(), sheet_at.end(), frame) != sheet_at.end();
        Recorder* const recorder = settings.recorder;
        // Asked before the picture is made, because the answer helps decide whether to compose
        // one.
        const bool recording = recorder && recorder->keeps_next();
        const Image* picture = nullptr;  // the panel's own, read where it is
        // Every later use that reads the picture is covered by one of these conditions; a new use
        // needs its own here, or the pointer may be null.
        if (settings.compose_every_frame || last || for_sheet || recording || !snapshots.empty())
            picture = &panel.picture();
        // Taken before the copies for snapshots, sheet and last picture, so they stay out of the
        // frame's time.
        const double end = now_seconds();
        result.frame_seconds.push_back(end - frame_start);
        for (const std::string& name : snapshots) result.snapshots.emplace_back(name, *picture);
        if (recorder && picture) recorder->drawn(panel.changed());
        if (recording)
            recorder->add(*picture);
        else if (recorder)
            recorder->pass();
        if (for_sheet) {
            result.sheet.push_back(*picture);
            char caption[64];
            std::snprintf(caption,
                          sizeof caption,
                          "%.1f s%s%s",
                          time,
                          settings.fly ? "  " : "",
                          settings.fly ? Flight::phase(time).c_str() : "");
            result.sheet_captions.push_back(caption);
        }
        if (last) result.last = *picture;
        // At most one line a second, and none for a run shorter than that.
        if (settings.progress && end - reported >= 1.0) {
            reported = end;
            std::printf("panelhost: %.1f of %.1f s%s%s, frame %lld of %lld\n",
                        time,
                        double(settings.frames) * dt,
                        settings.fly ? ", " : "",
                        settings.fly ? Flight::phase(time).c_str() : "",
                        frame + 1,
                        settings.frames);
            std::fflush(stdout);
        }
    }
    return result;
}

std::string frame_statistics(const std::vector<double>& frame_seconds, int rate)
{
    if (frame_seconds.empty()) return "no frames";
    // Sorted in a copy, so the caller's times stay in frame order.
    std::vector<double> sorted = frame_seconds;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double s : sorted) total += s;
    const double slot = 1.0 / rate;
    // A frame that takes exactly its slot is not missed; at 18 a second the slot is about 55.6 ms.
    const auto missed = std::count_if(sorted.begin(), sorted.end(), [&](double s) { return s > slot; });
    char text[256];
    // Median and percentile are picked by index, without interpolation: of 100 times, sorted[50]
    // and sorted[95]. Times are kept in seconds and printed in milliseconds.
    std::snprintf(text,
                  sizeof text,
                  "%zu frames at %d a second (a slot of %.1f ms): mean %.2f ms, median %.2f ms, 95th percentile "
                  "%.2f ms, longest %.2f ms; %lld missed their slot",
                  sorted.size(),
                  rate,
                  slot * 1000,
                  total / double(sorted.size()) * 1000,
                  sorted[sorted.size() / 2] * 1000,
                  sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)] * 1000,
                  sorted.back() * 1000,
                  (long long)missed);
    return text;
}

}  // namespace panelhost
