#pragma once

#include "records.h"

namespace burndial {

// Gallons per hour as the host gives them, held to 31 at the top; a flow of
// 1 or less (or not a number) shows 0, so the needle jumps from 0 to just
// above 1 and never rests in between.
double __stdcall fuel_flow_value(gaugekit::ModuleVar* source);

}  // namespace burndial
