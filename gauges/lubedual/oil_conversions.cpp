#include "oil_conversions.h"

#include "x87_precision.h"

namespace lubedual {

namespace {

// The factors are applied one at a time in this order (together 5/598);
// merging them would change the last bit of the result.
double oil_temperature_of(double raw)
{
    const double celsius = raw * (1.0 / 117.0) * 9.0 * 0.2 * (25.0 / 46.0);
    if (celsius > 120.0) return 250.0;
    if (!(celsius >= 50.0)) return 50.0;  // not a number reads cold too
    return celsius;
}

double oil_pressure_of(double raw)
{
    const double psi = raw * (1.0 / 298.0);
    if (psi > 100.0) return 100.0;
    if (psi >= 5.0) return psi;
    return 0.0;  // below 5, or not a number
}

}  // namespace

double __stdcall oil_temperature_value(gaugekit::ModuleVar* source)
{
    return gaugekit::at_double_precision(source->value, oil_temperature_of);
}

double __stdcall oil_pressure_value(gaugekit::ModuleVar* source)
{
    return gaugekit::at_double_precision(source->value, oil_pressure_of);
}

}  // namespace lubedual
