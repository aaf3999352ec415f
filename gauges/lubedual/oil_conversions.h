// The oil needles' value callbacks: raw host variable to the value their
// calibration tables are written in.
#pragma once

#include "records.h"

namespace lubedual {

// Degrees Celsius, from 50 (a cold engine reads 50, never less) up to 120;
// anything hotter shows 250, past the table's last point.
double __stdcall oil_temperature_value(gaugekit::ModuleVar* source);

// Psi: 0 below 5, then as converted up to 100.
double __stdcall oil_pressure_value(gaugekit::ModuleVar* source);

}  // namespace lubedual
