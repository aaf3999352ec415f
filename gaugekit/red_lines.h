// The engines' limits, each written once: the dials mark them in red (the
// artwork draws its red lines here), and the panel host's default flight
// flies at them at the most. Readings in the dials' units.
#pragma once

namespace gaugekit::red_line {

inline constexpr double manifold_pressure = 33;           // inches of mercury
inline constexpr double engine_speed = 2575;              // RPM
inline constexpr double fuel_flow = 24.5;                 // US gallons per hour
inline constexpr double oil_temperature = 120;            // degrees C
inline constexpr double oil_pressure = 100;               // psi, the most
inline constexpr double oil_pressure_least = 5;           // psi, the least of an engine that runs
inline constexpr double turbine_inlet_temperature = 900;  // degrees C; no dial: the monitor reads it out

}  // namespace gaugekit::red_line
