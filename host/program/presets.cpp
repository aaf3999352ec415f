#include "program/presets.h"

#include "identifiers.h"

namespace panelhost {

namespace {

namespace hv = gaugekit::host_var;

// Raw values in the host's units, chosen to read as round figures on the
// gauges: 85 C oil at 60 psi, 25 in Hg, 2400 RPM, 12 gallons per hour.
const std::vector<VariableSetting> cruise = {
    {hv::oil_temperature_1, 10166},   {hv::oil_temperature_2, 10166},    // raw * 5 / 598 degrees C
    {hv::oil_pressure_1, 17880},      {hv::oil_pressure_2, 17880},       // raw / 298 psi
    {hv::manifold_pressure_1, 25600}, {hv::manifold_pressure_2, 25600},  // raw / 1024 in Hg
    {hv::tachometer_speed_2, 14838},                                     // 2650 RPM per 16384
    {hv::engine_speed_raw_1, 58982},  {hv::engine_speed_raw_2, 58982},   // raw / (65535 / scale)
    {hv::engine_speed_scale_1, 2667}, {hv::engine_speed_scale_2, 2667}, {hv::fuel_flow_1, 12.0},
    {hv::fuel_flow_2, 12.0},          {hv::throttle_lever_1, 12000},    {hv::throttle_lever_2, 12000},
    {hv::propeller_lever_1, 14000},   {hv::propeller_lever_2, 14000},   {hv::mixture_lever_1, 13000},
    {hv::mixture_lever_2, 13000},
};

// And for the engine data monitor of the same cruise: 800 C turbine inlet,
// 105 of 150 gallons left (4:22 at 24 gallons per hour), 10 A of charge,
// 15 C outside.
const std::vector<VariableSetting> cruise_monitor = {
    {hv::turbine_inlet_temperature_1, 15241},  // raw * 0.052490234 C
    {hv::turbine_inlet_temperature_2, 15241},
    {hv::tank_capacity_a, 50.0},
    {hv::tank_capacity_b, 50.0},
    {hv::tank_capacity_c, 25.0},
    {hv::tank_capacity_d, 25.0},
    {hv::fuel_quantity_a, 60.0},
    {hv::fuel_quantity_b, 45.0},
    {hv::battery_charge_current, 6554},           // raw / 655.35 A
    {hv::outside_air_temperature, 15.0 / 256.0},  // raw * 256 C
};

}  // namespace

bool preset_variables(const std::string& name, std::vector<VariableSetting>& out)
{
    if (name == "cruise") {
        out = cruise;
        out.insert(out.end(), cruise_monitor.begin(), cruise_monitor.end());
        return true;
    }
    if (name == "cold") {
        out.clear();
        return true;
    }
    return false;
}

}  // namespace panelhost
