#include "dial_readings.h"

#include "x87_precision.h"

namespace boosttach {

namespace {

struct DialScale {
    double multiplier;
    double divisor;
    double upper_limit;
};

// The top is tested first and strictly (a reading of exactly the top is the
// same number). A reading that is not a number passes that test and shows 0,
// as a negative one does.
template <DialScale scale>
double scaled_reading(double raw)
{
    const double reading = raw * scale.multiplier / scale.divisor;
    if (reading > scale.upper_limit) return scale.upper_limit;
    if (!(reading >= 0.0)) return 0.0;
    return reading;
}

}  // namespace

#if BOOSTTACH_TACHOMETER
double __stdcall engine_speed_value(gaugekit::ModuleVar* source)
{
    constexpr DialScale rpm = {.multiplier = 2650.0, .divisor = 16384.0, .upper_limit = 3000.0};
    return gaugekit::at_double_precision(source->value, scaled_reading<rpm>);
}
#else
double __stdcall manifold_pressure_value(gaugekit::ModuleVar* source)
{
    constexpr DialScale inches_of_mercury = {.multiplier = 64.0, .divisor = 65536.0, .upper_limit = 35.0};
    return gaugekit::at_double_precision(source->value, scaled_reading<inches_of_mercury>);
}
#endif

}  // namespace boosttach
