// The needle's value callback of each dial: raw host variable times the
// dial's multiplier, divided by its divisor, held to 0 and the scale's top.
#pragma once

#include "records.h"

namespace boosttach {

#if BOOSTTACH_TACHOMETER
// RPM: a raw 16384 is 2650 RPM; held to 0 to 3000.
double __stdcall engine_speed_value(gaugekit::ModuleVar* source);
#else
// Inches of mercury: raw / 1024; held to 0 to 35.
double __stdcall manifold_pressure_value(gaugekit::ModuleVar* source);
#endif

}  // namespace boosttach
