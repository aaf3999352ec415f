// The default flight: a small model of two turbocharged piston engines and a
// pilot who flies them through start, warm-up, run-up, take-off, climb,
// cruise and descent in a couple of minutes. It produces every host variable
// the gauges read, in the host's raw units, and follows the lever positions
// it is given, whoever set them: the throttle moves manifold pressure, speed
// and fuel flow; the propeller lever moves the governed speed; the mixture
// moves fuel flow and turbine inlet temperature; the tanks empty with the
// flow. Pure: it knows nothing of the host but the numbers it hands over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/presets.h"

namespace panelhost {

struct EngineLevers {
    double throttle = 0, propeller = 0, mixture = 0;  // 0 to 16383, as the host keeps them
};

struct KeyPress {
    std::uint32_t event;
    std::uint32_t value;
};

struct EngineState {
    bool started = false;  // has caught; runs while the mixture is not at cut-off
    bool running = false;
    double rpm = 0, manifold_in_hg = 0, fuel_flow_gph = 0, tit_c = 0, oil_c = 0, oil_psi = 0;
};

class Flight {
public:
    static constexpr double length_seconds = 125;

    Flight();

    // The host variables at the start, the pilot's levers among them.
    std::vector<VariableSetting> initial_variables() const;

    // What the pilot does between from and to (seconds): the key events that
    // move the levers towards each phase's setting over its first seconds,
    // starting from where read says the levers are, and the pitot heat on
    // for take-off. A lever that read finds away from where the pilot last
    // put it has been moved by someone else (a drag on the lever quadrant,
    // a scenario's key): the pilot leaves that lever alone from then on.
    // The list is the flight's own, kept from call to call so that a frame
    // allocates nothing; valid until the next call.
    const std::vector<KeyPress>& pilot(double from, double to, const std::function<double(std::int32_t)>& read);

    // The levers the pilot has left to someone else, e.g. "throttle 1",
    // in the order throttle, propeller, mixture of engine 1, then engine 2.
    std::vector<std::string> levers_taken_over() const;
    // How many levers the pilot has left: the list above changes with it.
    int levers_taken_count() const;

    // Moves the engines on by dt seconds to time, with the levers as given.
    void advance(double time, double dt, const EngineLevers (&levers)[2]);

    // Every variable the flight produces (not the levers), in raw units; the
    // flight's own list, as pilot's, valid until the next call.
    const std::vector<VariableSetting>& variables() const;

    const EngineState& engine(int index) const { return engines_[index]; }
    double altitude_feet() const { return altitude_; }
    double fuel_gallons(int tank) const { return fuel_[tank]; }

    // The phase the pilot flies at time, e.g. "cruise".
    static std::string phase(double time);
    // A moment of each phase, in order, once the pilot has set its levers
    // and the engines have followed: a second before the next phase
    // begins, the last at the flight's end.
    static std::vector<double> phase_moments();

private:
    EngineState engines_[2];
    double time_ = 0;
    double altitude_ = 0;
    double fuel_[2];  // tanks a (engine 1) and b (engine 2)
    double first_catch_ = -1;
    int pilot_phase_ = -1;
    EngineLevers ramp_from_[2];
    // Where the pilot last put each lever (throttle, propeller, mixture of
    // each engine), and which ones someone else has moved since.
    double put_[2][3];
    bool taken_over_[2][3] = {};
    std::vector<KeyPress> presses_;
    mutable std::vector<VariableSetting> variables_;
};

}  // namespace panelhost
