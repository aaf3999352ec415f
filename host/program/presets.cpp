#include "program/presets.h"

#include <cmath>
#include <iterator>

#include "identifiers.h"

namespace panelhost {

namespace {

namespace hv = gaugekit::host_var;

// Round figures on the gauges: 85 C oil at 60 psi, 25 in Hg, 2400 RPM (as
// near as the raw values come), 12 gallons per hour.
const std::vector<VariableSetting> cruise = {
    whole_setting(hv::oil_temperature_1, 85),
    whole_setting(hv::oil_temperature_2, 85),
    whole_setting(hv::oil_pressure_1, 60),
    whole_setting(hv::oil_pressure_2, 60),
    whole_setting(hv::manifold_pressure_1, 25),
    whole_setting(hv::manifold_pressure_2, 25),
    {hv::tachometer_speed_2, 14838},
    {hv::engine_speed_raw_1, 58982},
    {hv::engine_speed_raw_2, 58982},
    {hv::engine_speed_scale_1, 2667},
    {hv::engine_speed_scale_2, 2667},
    {hv::fuel_flow_1, 12.0},
    {hv::fuel_flow_2, 12.0},
    {hv::throttle_lever_1, 12000},
    {hv::throttle_lever_2, 12000},
    {hv::propeller_lever_1, 14000},
    {hv::propeller_lever_2, 14000},
    {hv::mixture_lever_1, 13000},
    {hv::mixture_lever_2, 13000},
};

// And for the engine data monitor of the same cruise: 800 C turbine inlet,
// 105 of 150 gallons left (4:22 at 24 gallons per hour), 10 A of charge,
// 15 C outside.
const std::vector<VariableSetting> cruise_monitor = {
    whole_setting(hv::turbine_inlet_temperature_1, 800),
    whole_setting(hv::turbine_inlet_temperature_2, 800),
    {hv::tank_capacity_a, 50.0},
    {hv::tank_capacity_b, 50.0},
    {hv::tank_capacity_c, 25.0},
    {hv::tank_capacity_d, 25.0},
    {hv::fuel_quantity_a, 60.0},
    {hv::fuel_quantity_b, 45.0},
    whole_setting(hv::battery_charge_current, 10),
    {hv::outside_air_temperature, gaugekit::raw_of(hv::outside_air_temperature, 15)},
};

}  // namespace

VariableSetting whole_setting(std::int32_t id, double reading)
{
    return {id, std::round(gaugekit::raw_of(id, reading))};
}

namespace {

constexpr const char* presets[] = {"cruise", "cold"};

}  // namespace

std::string preset_names()
{
    std::string names;
    for (std::size_t i = 0; i < std::size(presets); ++i)
        names += std::string(i == 0 ? "" : i + 1 == std::size(presets) ? " and " : ", ") + presets[i];
    return names;
}

bool preset_variables(const std::string& name, std::vector<VariableSetting>& out)
{
    if (name == presets[0]) {
        out = cruise;
        out.insert(out.end(), cruise_monitor.begin(), cruise_monitor.end());
        return true;
    }
    if (name == presets[1]) {
        out.clear();
        return true;
    }
    return false;
}

}  // namespace panelhost
