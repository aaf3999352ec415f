#include "fuel_flow_value.h"

namespace burndial {

// Only comparisons and values passed through: the result cannot depend on
// the x87 precision the host left set.
double __stdcall fuel_flow_value(gaugekit::ModuleVar* source)
{
    const double flow = source->value;
    if (flow > 31.0) return 31.0;
    if (flow > 1.0) return flow;
    return 0.0;
}

}  // namespace burndial
