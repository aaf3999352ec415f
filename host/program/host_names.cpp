#include "program/host_names.h"

#include <cstdint>
#include <iterator>

#include "identifiers.h"
#include "program/numbers.h"

namespace panelhost {

namespace {

template <typename Id>
struct Named {
    const char* name;
    Id id;
};

// Each name is written once, as the identifier it stands for.
#define HOST_VARIABLE(name) \
    Named<std::int32_t> { #name, gaugekit::host_var::name }
#define KEY_EVENT(name) \
    Named<std::uint32_t> { #name, gaugekit::key_event::name }

const Named<std::int32_t> variables[] = {
    HOST_VARIABLE(text_field_source),
    HOST_VARIABLE(pitot_heat),
    HOST_VARIABLE(throttle_lever_1),
    HOST_VARIABLE(propeller_lever_1),
    HOST_VARIABLE(mixture_lever_1),
    HOST_VARIABLE(engine_speed_raw_1),
    HOST_VARIABLE(fuel_flow_1),
    HOST_VARIABLE(turbine_inlet_temperature_1),
    HOST_VARIABLE(oil_temperature_1),
    HOST_VARIABLE(oil_pressure_1),
    HOST_VARIABLE(manifold_pressure_1),
    HOST_VARIABLE(engine_speed_scale_1),
    HOST_VARIABLE(throttle_lever_2),
    HOST_VARIABLE(propeller_lever_2),
    HOST_VARIABLE(mixture_lever_2),
    HOST_VARIABLE(engine_speed_raw_2),
    HOST_VARIABLE(fuel_flow_2),
    HOST_VARIABLE(turbine_inlet_temperature_2),
    HOST_VARIABLE(oil_temperature_2),
    HOST_VARIABLE(oil_pressure_2),
    HOST_VARIABLE(manifold_pressure_2),
    HOST_VARIABLE(engine_speed_scale_2),
    HOST_VARIABLE(tachometer_speed_2),
    HOST_VARIABLE(tank_capacity_a),
    HOST_VARIABLE(tank_capacity_c),
    HOST_VARIABLE(tank_capacity_b),
    HOST_VARIABLE(tank_capacity_d),
    HOST_VARIABLE(fuel_quantity_b),
    HOST_VARIABLE(fuel_quantity_a),
    HOST_VARIABLE(outside_air_temperature),
    HOST_VARIABLE(battery_charge_current),
};

const Named<std::uint32_t> key_events[] = {
    KEY_EVENT(throttle_1_set),
    KEY_EVENT(throttle_2_set),
    KEY_EVENT(pitot_heat_toggle),
    KEY_EVENT(mixture_1_set),
    KEY_EVENT(mixture_2_set),
    KEY_EVENT(propeller_1_set),
    KEY_EVENT(propeller_2_set),
};

#undef HOST_VARIABLE
#undef KEY_EVENT

bool starts_like_number(const std::string& text)
{
    return text.empty() || ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+');
}

template <typename Id, std::size_t count>
bool parse_named(const std::string& text, const Named<Id> (&table)[count], long long low, long long high,
                 const char* what, const char* named_what, Id& id, std::string& why)
{
    if (starts_like_number(text)) {
        long long number = 0;
        if (parse_whole(text, low, high, number)) {
            id = Id(number);
            return true;
        }
        why = "the " + std::string(what) + " id must be a whole number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not '" + text + "'";
        return false;
    }
    for (const auto& entry : table) {
        if (same_name(text, entry.name)) {
            id = entry.id;
            return true;
        }
    }
    why = "no " + std::string(named_what) + " called '" + text + "': give its id or one of the host's names";
    return false;
}

}  // namespace

bool parse_variable(const std::string& text, std::int32_t& id, std::string& why)
{
    return parse_named(text, variables, INT32_MIN, INT32_MAX, "variable", "host variable", id, why);
}

bool parse_key_event(const std::string& text, std::uint32_t& id, std::string& why)
{
    return parse_named(text, key_events, 0, UINT32_MAX, "key event", "key event", id, why);
}

std::string variable_name(std::int32_t id)
{
    for (const auto& entry : variables)
        if (entry.id == id) return entry.name;
    return "";
}

std::string key_event_name(std::uint32_t id)
{
    for (const auto& entry : key_events)
        if (entry.id == id) return entry.name;
    return "";
}

}  // namespace panelhost
