#include "program/flight.h"

#include <algorithm>
#include <cmath>

#include "identifiers.h"
#include "red_lines.h"

namespace panelhost {

namespace {

namespace hv = gaugekit::host_var;
namespace ke = gaugekit::key_event;

constexpr double lever_max = gaugekit::lever_full_travel;
constexpr double speed_scale = 3000;                   // the RPM a raw engine speed of 65535 stands for
constexpr double ramp_seconds = 3;                     // how long the pilot takes to move a lever to its setting
constexpr double tank_capacity[4] = {50, 50, 25, 25};  // a, b, c, d
constexpr double fuel_at_start = 70;                   // in each of tanks a and b

struct Phase {
    double start;
    const char* name;
    double throttle, propeller, mixture;  // fractions of the levers' travel
};
// The pilot's settings; each phase lasts until the next one starts.
constexpr Phase phases[] = {
    {0, "start", 0.12, 1.0, 1.0},
    {12, "warm-up", 0.15, 1.0, 1.0},
    {20, "run-up", 0.45, 1.0, 1.0},
    {27, "taxi", 0.15, 1.0, 1.0},
    {32, "take-off", 1.0, 1.0, 1.0},
    {45, "climb", 0.85, 0.8, 0.85},
    {75, "cruise", 0.65, 0.75, 0.6},
    {105, "descent", 0.45, 0.6, 0.8},
};
constexpr int phase_count = int(std::size(phases));
constexpr double crank_at[2] = {2, 7};  // the starter turns for two seconds before each engine catches
constexpr double crank_seconds = 2;
constexpr double lift_off = 40, top_of_climb = 75, cruise_feet = 8000, descent_to_feet = 3000;

// Lever l (throttle, propeller, mixture) of engine e, 0 and 1.
const gaugekit::HostLever& lever(int e, int l) { return gaugekit::levers[e * gaugekit::levers_per_engine + l]; }

int phase_at(double time)
{
    int index = 0;
    while (index + 1 < phase_count && time >= phases[index + 1].start) ++index;
    return index;
}

double altitude_at(double time)
{
    if (time < lift_off) return 0;
    if (time < top_of_climb) return cruise_feet * (time - lift_off) / (top_of_climb - lift_off);
    if (time < phases[7].start) return cruise_feet;
    const double t = std::min(1.0, (time - phases[7].start) / (Flight::length_seconds - phases[7].start));
    return cruise_feet + (descent_to_feet - cruise_feet) * t;
}

// exp(-dt / tau), worked out once for each time constant and the length of
// frame last asked for: a run's frames are alike in length, and the
// flight's few time constants are asked for every frame.
double decay(double dt, double tau)
{
    struct Known {
        double dt, tau, factor;
    };
    static Known known[8];
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (known[i].tau == tau) {
            if (known[i].dt != dt) known[i] = {dt, tau, std::exp(-dt / tau)};
            return known[i].factor;
        }
    const double factor = std::exp(-dt / tau);
    if (count < int(std::size(known))) known[count++] = {dt, tau, factor};
    return factor;
}

// Moves value towards target with time constant tau.
double lag(double value, double target, double dt, double tau) { return target + (value - target) * decay(dt, tau); }

double outside_air_c(double feet) { return 15 - 2 * feet / 1000; }

}  // namespace

Flight::Flight() : fuel_{fuel_at_start, fuel_at_start}
{
    for (auto& engine : engines_) {
        engine.manifold_in_hg = 29.92;
        engine.oil_c = engine.tit_c = outside_air_c(0);
    }
    const Phase& first = phases[0];
    for (auto& put : put_)
        put[0] = std::round(first.throttle * lever_max), put[1] = std::round(first.propeller * lever_max),
        put[2] = std::round(first.mixture * lever_max);
}

std::vector<VariableSetting> Flight::initial_variables() const
{
    std::vector<VariableSetting> settings = variables();
    for (int e = 0; e < 2; ++e)
        for (int l = 0; l < 3; ++l) settings.emplace_back(lever(e, l).variable, put_[e][l]);
    settings.emplace_back(hv::pitot_heat, 0);
    return settings;
}

const std::vector<KeyPress>& Flight::pilot(double from, double to, const std::function<double(std::int32_t)>& read)
{
    std::vector<KeyPress>& presses = presses_;
    presses.clear();
    for (int e = 0; e < 2; ++e)
        for (int l = 0; l < 3; ++l)
            if (read(lever(e, l).variable) != put_[e][l]) taken_over_[e][l] = true;
    const int index = phase_at(to);
    const Phase& phase = phases[index];
    if (index != pilot_phase_) {
        pilot_phase_ = index;
        for (int e = 0; e < 2; ++e)
            ramp_from_[e] = {read(lever(e, 0).variable), read(lever(e, 1).variable), read(lever(e, 2).variable)};
        if (std::string(phase.name) == "take-off" && read(hv::pitot_heat) == 0)
            presses.push_back({ke::pitot_heat_toggle, 0});
    }
    // Only while the lever is on its way: a lever the user moves afterwards
    // stays where it was put until the next phase.
    if (from >= phase.start + ramp_seconds) return presses;
    const double share = std::clamp((to - phase.start) / ramp_seconds, 0.0, 1.0);
    auto towards = [&](double start, double setting) {
        return std::uint32_t(std::lround(start + (setting * lever_max - start) * share));
    };
    for (int e = 0; e < 2; ++e) {
        const std::uint32_t values[3] = {towards(ramp_from_[e].throttle, phase.throttle),
                                         towards(ramp_from_[e].propeller, phase.propeller),
                                         towards(ramp_from_[e].mixture, phase.mixture)};
        for (int l = 0; l < 3; ++l) {
            if (taken_over_[e][l]) continue;
            presses.push_back({lever(e, l).event, values[l]});
            put_[e][l] = values[l];
        }
    }
    return presses;
}

std::vector<std::string> Flight::levers_taken_over() const
{
    std::vector<std::string> taken;
    for (int e = 0; e < 2; ++e)
        for (int l = 0; l < 3; ++l)
            if (taken_over_[e][l]) taken.push_back(lever(e, l).name);
    return taken;
}

int Flight::levers_taken_count() const
{
    int count = 0;
    for (const auto& engine : taken_over_)
        for (bool taken : engine) count += taken;
    return count;
}

void Flight::advance(double time, double dt, const EngineLevers (&levers)[2])
{
    time_ = time;
    altitude_ = altitude_at(time);
    const bool airborne = altitude_ > 0;
    const double ambient_in_hg = 29.92 * std::pow(1 - 6.8756e-6 * altitude_, 5.2559);
    const double air_c = outside_air_c(altitude_);
    for (int e = 0; e < 2; ++e) {
        EngineState& engine = engines_[e];
        const double throttle = std::clamp(levers[e].throttle / lever_max, 0.0, 1.0);
        const double propeller = std::clamp(levers[e].propeller / lever_max, 0.0, 1.0);
        const double mixture = std::clamp(levers[e].mixture / lever_max, 0.0, 1.0);
        const bool cranking = !engine.started && time >= crank_at[e] && time < crank_at[e] + crank_seconds;
        if (!engine.started && time >= crank_at[e] + crank_seconds && mixture > 0.05) {
            engine.started = true;
            if (first_catch_ < 0) first_catch_ = time;
        }
        engine.running = engine.started && mixture > 0.05;

        double rpm = 0, manifold = ambient_in_hg, flow = 0, tit = air_c, oil = air_c, oil_psi = 0, power = 0;
        if (engine.running) {
            // Turbocharged: the throttle sets manifold pressure at any height,
            // the red line at full throttle; the governor holds the speed the
            // propeller lever asks for, the red line at full forward. Take-off
            // power, both at their red lines, is power 1 and burns a little
            // less than the fuel flow's red line at full rich.
            namespace red = gaugekit::red_line;
            constexpr double idle_manifold = 10, least_governed = 1800, flow_margin = 0.5;
            manifold = idle_manifold + (red::manifold_pressure - idle_manifold) * throttle;
            const double unloaded = 650 + 2600 * std::pow(throttle, 1.1) + (airborne ? 700 : 0);
            const double governed = least_governed + (red::engine_speed - least_governed) * propeller;
            const double lean_loss = mixture >= 0.35 ? 1 : (mixture - 0.05) / 0.3;
            rpm = std::min(unloaded, governed) * lean_loss;
            power = std::clamp(manifold / red::manifold_pressure * rpm / red::engine_speed, 0.0, 1.0);
            flow = (1.5 + (red::fuel_flow - flow_margin - 1.5) * power) * (0.5 + 0.5 * mixture);
            // Leaning from full rich heats the turbine up to peak, past it cools.
            tit = 400 + 450 * power + 200 * (1 - std::max(mixture, 0.4)) - 400 * std::max(0.0, 0.4 - mixture);
            oil = 55 + 40 * power;
            oil_psi = 30 + 50 * rpm / 2700 + std::max(0.0, 90 - engine.oil_c) / 90 * 15;
        } else if (cranking) {
            rpm = 250, manifold = ambient_in_hg - 4, flow = 2, oil_psi = 10;
        } else if (airborne && engine.started) {
            rpm = 900;  // windmilling
        }
        engine.rpm = lag(engine.rpm, rpm, dt, 1.2);
        engine.manifold_in_hg = lag(engine.manifold_in_hg, manifold, dt, 0.8);
        engine.fuel_flow_gph = lag(engine.fuel_flow_gph, flow, dt, 0.7);
        engine.tit_c = lag(engine.tit_c, tit, dt, engine.running ? 6 : 20);
        engine.oil_c = lag(engine.oil_c, oil, dt, 25);
        engine.oil_psi = lag(engine.oil_psi, oil_psi, dt, 0.6);
        fuel_[e] = std::max(0.0, fuel_[e] - engine.fuel_flow_gph * dt / 3600);
    }
}

const std::vector<VariableSetting>& Flight::variables() const
{
    std::vector<VariableSetting>& out = variables_;
    out.clear();
    for (int e = 0; e < 2; ++e) {
        const EngineState& engine = engines_[e];
        const std::int32_t offset = e * gaugekit::engine_2_offset;
        out.emplace_back(hv::engine_speed_scale_1 + offset, speed_scale);
        out.emplace_back(hv::engine_speed_raw_1 + offset, std::round(engine.rpm * 65535 / speed_scale));
        out.push_back(whole_setting(hv::manifold_pressure_1 + offset, engine.manifold_in_hg));
        out.emplace_back(hv::fuel_flow_1 + offset, engine.fuel_flow_gph);
        out.push_back(whole_setting(hv::turbine_inlet_temperature_1 + offset, engine.tit_c));
        out.push_back(whole_setting(hv::oil_temperature_1 + offset, engine.oil_c));
        out.push_back(whole_setting(hv::oil_pressure_1 + offset, engine.oil_psi));
    }
    out.push_back(whole_setting(hv::tachometer_speed_2, engines_[1].rpm));
    out.emplace_back(hv::tank_capacity_a, tank_capacity[0]);
    out.emplace_back(hv::tank_capacity_b, tank_capacity[1]);
    out.emplace_back(hv::tank_capacity_c, tank_capacity[2]);
    out.emplace_back(hv::tank_capacity_d, tank_capacity[3]);
    out.emplace_back(hv::fuel_quantity_a, fuel_[0]);
    out.emplace_back(hv::fuel_quantity_b, fuel_[1]);
    out.emplace_back(hv::outside_air_temperature,
                     gaugekit::raw_of(hv::outside_air_temperature, outside_air_c(altitude_)));
    const double charge = first_catch_ < 0 ? 0 : 3 + 35 * std::exp(-(time_ - first_catch_) / 25);
    out.push_back(whole_setting(hv::battery_charge_current, charge));
    return out;
}

std::string Flight::phase(double time) { return phases[phase_at(time)].name; }

std::vector<double> Flight::phase_moments()
{
    std::vector<double> moments;
    for (int i = 0; i + 1 < phase_count; ++i) moments.push_back(phases[i + 1].start - 1);
    moments.push_back(length_seconds);
    return moments;
}

}  // namespace panelhost
