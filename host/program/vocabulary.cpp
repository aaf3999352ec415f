#include "program/vocabulary.h"

#include <algorithm>

#include "identifiers.h"

namespace panelhost {

namespace {

namespace hv = gaugekit::host_var;
namespace ke = gaugekit::key_event;
namespace tt = gaugekit::tooltip;

constexpr const char* lever = "lever position, 0 (closed, back) to 16383 (full forward)";
constexpr const char* engine_speed = "raw: RPM = raw / (65535 / engine speed scale)";
constexpr const char* gallons_per_hour = "US gallons per hour";
constexpr const char* turbine_inlet = "raw: degrees C = raw * 0.052490234";
constexpr const char* oil_temperature = "raw: degrees C = raw * 5 / 598";
constexpr const char* oil_pressure = "raw: psi = raw / 298";
constexpr const char* manifold = "raw: inches of mercury = raw / 1024";
constexpr const char* speed_scale = "RPM that a raw engine speed of 65535 stands for";
constexpr const char* gallons = "US gallons";

const std::vector<VariableInfo> variables = {
    {hv::text_field_source, "none: bound by text fields, never read"},
    {hv::pitot_heat, "switch, 0 off, 1 on"},
    {hv::throttle_lever_1, lever},
    {hv::propeller_lever_1, lever},
    {hv::mixture_lever_1, lever},
    {hv::engine_speed_raw_1, engine_speed},
    {hv::fuel_flow_1, gallons_per_hour},
    {hv::turbine_inlet_temperature_1, turbine_inlet},
    {hv::oil_temperature_1, oil_temperature},
    {hv::oil_pressure_1, oil_pressure},
    {hv::manifold_pressure_1, manifold},
    {hv::engine_speed_scale_1, speed_scale},
    {hv::throttle_lever_2, lever},
    {hv::propeller_lever_2, lever},
    {hv::mixture_lever_2, lever},
    {hv::tachometer_speed_2, "raw: RPM = raw * 2650 / 16384"},
    {hv::engine_speed_raw_2, engine_speed},
    {hv::fuel_flow_2, gallons_per_hour},
    {hv::turbine_inlet_temperature_2, turbine_inlet},
    {hv::oil_temperature_2, oil_temperature},
    {hv::oil_pressure_2, oil_pressure},
    {hv::manifold_pressure_2, manifold},
    {hv::engine_speed_scale_2, speed_scale},
    {hv::tank_capacity_a, gallons},
    {hv::tank_capacity_c, gallons},
    {hv::tank_capacity_b, gallons},
    {hv::tank_capacity_d, gallons},
    {hv::fuel_quantity_b, gallons},
    {hv::fuel_quantity_a, gallons},
    {hv::outside_air_temperature, "raw: degrees C = raw * 256"},
    {hv::battery_charge_current, "raw: amperes = raw / 655.35"},
};

const std::vector<KeyEventInfo> key_events = {
    {ke::throttle_1_set, "sets engine 1's throttle lever to the value (0 to 16383)"},
    {ke::throttle_2_set, "sets engine 2's throttle lever to the value (0 to 16383)"},
    {ke::pitot_heat_toggle, "turns the pitot heat on or off (no value)"},
    {ke::mixture_1_set, "sets engine 1's mixture lever to the value (0 to 16383)"},
    {ke::mixture_2_set, "sets engine 2's mixture lever to the value (0 to 16383)"},
    {ke::propeller_1_set, "sets engine 1's propeller lever to the value (0 to 16383)"},
    {ke::propeller_2_set, "sets engine 2's propeller lever to the value (0 to 16383)"},
};

struct Tooltip {
    std::uint32_t help_id;
    const char* text;
};

const Tooltip tooltips[] = {
    {tt::throttles, "Throttles"},
    {tt::engine_speed, "Engine speed (RPM)"},
    {tt::manifold_pressure, "Manifold pressure (in Hg)"},
    {tt::oil_temperature, "Oil temperature"},
    {tt::oil_pressure, "Oil pressure"},
    {tt::propeller_levers, "Propeller levers"},
    {tt::mixture_levers, "Mixture levers"},
    {tt::fuel_flow, "Fuel flow (gallons per hour)"},
};

template <typename Table, typename Id>
auto find(const Table& table, Id id) -> decltype(&*std::begin(table))
{
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const auto& row) { return row.id == id; });
    return found == std::end(table) ? nullptr : &*found;
}

}  // namespace

const VariableInfo* variable_info(std::int32_t id) { return find(variables, id); }

const KeyEventInfo* key_event_info(std::uint32_t id) { return find(key_events, id); }

const char* tooltip_text(std::uint32_t help_id)
{
    for (const Tooltip& tooltip : tooltips)
        if (tooltip.help_id == help_id) return tooltip.text;
    return nullptr;
}

const char* cursor_name(std::int32_t cursor)
{
    if (cursor == gaugekit::cursor::none) return "none";
    if (cursor == gaugekit::cursor::hand) return "hand";
    return nullptr;
}

}  // namespace panelhost
