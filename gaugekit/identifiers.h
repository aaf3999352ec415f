// The host's numbers that the gauges use: simulation variables, key events,
// tooltips, cursors, mouse-event bits, failures and the frame constants.
// The meanings are the host's; these are the ones the gauges rely on. The
// variables, key events and tooltips are rows of host_variables.h, named
// here.
#pragma once

#include <cstdint>

#include "host_variables.h"

namespace gaugekit {

// Each id under the name of its row in host_variables.h, the name written
// once.
#define GAUGEKIT_HOST_VAR(name) inline constexpr std::int32_t name = host_variable(#name).id()
#define GAUGEKIT_KEY_EVENT(name) inline constexpr std::uint32_t name = row_named(key_events, #name).id
#define GAUGEKIT_TOOLTIP(name) inline constexpr std::uint32_t name = row_named(tooltips, #name).id

namespace host_var {
GAUGEKIT_HOST_VAR(text_field_source);
GAUGEKIT_HOST_VAR(pitot_heat);
GAUGEKIT_HOST_VAR(throttle_lever_1);
GAUGEKIT_HOST_VAR(propeller_lever_1);
GAUGEKIT_HOST_VAR(mixture_lever_1);
GAUGEKIT_HOST_VAR(engine_speed_raw_1);
GAUGEKIT_HOST_VAR(fuel_flow_1);
GAUGEKIT_HOST_VAR(turbine_inlet_temperature_1);
GAUGEKIT_HOST_VAR(oil_temperature_1);
GAUGEKIT_HOST_VAR(oil_pressure_1);
GAUGEKIT_HOST_VAR(manifold_pressure_1);
GAUGEKIT_HOST_VAR(engine_speed_scale_1);
GAUGEKIT_HOST_VAR(throttle_lever_2);
GAUGEKIT_HOST_VAR(propeller_lever_2);
GAUGEKIT_HOST_VAR(mixture_lever_2);
GAUGEKIT_HOST_VAR(engine_speed_raw_2);
GAUGEKIT_HOST_VAR(fuel_flow_2);
GAUGEKIT_HOST_VAR(turbine_inlet_temperature_2);
GAUGEKIT_HOST_VAR(oil_temperature_2);
GAUGEKIT_HOST_VAR(oil_pressure_2);
GAUGEKIT_HOST_VAR(manifold_pressure_2);
GAUGEKIT_HOST_VAR(engine_speed_scale_2);
GAUGEKIT_HOST_VAR(tachometer_speed_2);
GAUGEKIT_HOST_VAR(tank_capacity_a);
GAUGEKIT_HOST_VAR(tank_capacity_c);
GAUGEKIT_HOST_VAR(tank_capacity_b);
GAUGEKIT_HOST_VAR(tank_capacity_d);
GAUGEKIT_HOST_VAR(fuel_quantity_b);
GAUGEKIT_HOST_VAR(fuel_quantity_a);
GAUGEKIT_HOST_VAR(outside_air_temperature);
GAUGEKIT_HOST_VAR(battery_charge_current);
}  // namespace host_var

namespace key_event {
GAUGEKIT_KEY_EVENT(throttle_1_set);
GAUGEKIT_KEY_EVENT(throttle_2_set);
GAUGEKIT_KEY_EVENT(pitot_heat_toggle);
GAUGEKIT_KEY_EVENT(mixture_1_set);
GAUGEKIT_KEY_EVENT(mixture_2_set);
GAUGEKIT_KEY_EVENT(propeller_1_set);
GAUGEKIT_KEY_EVENT(propeller_2_set);
}  // namespace key_event

namespace tooltip {
inline constexpr std::uint32_t none = 0;
GAUGEKIT_TOOLTIP(throttles);
GAUGEKIT_TOOLTIP(engine_speed);
GAUGEKIT_TOOLTIP(manifold_pressure);
GAUGEKIT_TOOLTIP(oil_temperature);
GAUGEKIT_TOOLTIP(oil_pressure);
GAUGEKIT_TOOLTIP(propeller_levers);
GAUGEKIT_TOOLTIP(mixture_levers);
GAUGEKIT_TOOLTIP(fuel_flow);
}  // namespace tooltip

#undef GAUGEKIT_HOST_VAR
#undef GAUGEKIT_KEY_EVENT
#undef GAUGEKIT_TOOLTIP

namespace cursor {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t hand = 5;  // over every clickable or draggable area
}  // namespace cursor

namespace mouse_bits {
inline constexpr std::uint32_t drag = 0x800000;
inline constexpr std::uint32_t click = 0x20000000;
}  // namespace mouse_bits

namespace failure {
inline constexpr std::int32_t end_of_list = 0;
inline constexpr std::int32_t key = 1;
inline constexpr std::int32_t needle_action = 2;
inline constexpr std::int32_t display_action = 3;
}  // namespace failure

namespace draw_bits {
inline constexpr std::uint32_t bitmap = 0x01;
inline constexpr std::uint32_t follows_value = 0x02;
inline constexpr std::uint32_t text = 0x04;
inline constexpr std::uint32_t selector = 0x10;
}  // namespace draw_bits

inline constexpr std::uint32_t module_id = 0x13;
inline constexpr std::uint32_t panel_services_import_id = 0x0F;
inline constexpr std::uint32_t gauge_header_version = 610;

}  // namespace gaugekit
