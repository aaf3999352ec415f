// The host's numbers that the gauges use: simulation variables, key events,
// tooltips, cursors, mouse-event bits, failures and the frame constants.
// The meanings are the host's; these are the ones the gauges rely on.
#pragma once

#include <cstdint>

namespace gaugekit {

// For every engine variable, engine 2's id is engine 1's plus 35.
inline constexpr std::int32_t engine_2_offset = 35;

namespace host_var {
inline constexpr std::int32_t text_field_source = 1;  // bound by text fields, never read
inline constexpr std::int32_t pitot_heat = 13;        // 0 off, 1 on

inline constexpr std::int32_t throttle_lever_1 = 128;   // 0 to 16383
inline constexpr std::int32_t propeller_lever_1 = 129;  // 0 to 16383
inline constexpr std::int32_t mixture_lever_1 = 130;    // 0 to 16383
inline constexpr std::int32_t engine_speed_raw_1 = 136;
inline constexpr std::int32_t fuel_flow_1 = 137;  // gallons per hour
inline constexpr std::int32_t turbine_inlet_temperature_1 = 144;
inline constexpr std::int32_t oil_temperature_1 = 147;
inline constexpr std::int32_t oil_pressure_1 = 148;
inline constexpr std::int32_t manifold_pressure_1 = 152;  // inches of mercury * 1024
inline constexpr std::int32_t engine_speed_scale_1 = 154;

inline constexpr std::int32_t throttle_lever_2 = throttle_lever_1 + engine_2_offset;
inline constexpr std::int32_t propeller_lever_2 = propeller_lever_1 + engine_2_offset;
inline constexpr std::int32_t mixture_lever_2 = mixture_lever_1 + engine_2_offset;
inline constexpr std::int32_t engine_speed_raw_2 = engine_speed_raw_1 + engine_2_offset;
inline constexpr std::int32_t fuel_flow_2 = fuel_flow_1 + engine_2_offset;
inline constexpr std::int32_t turbine_inlet_temperature_2 = turbine_inlet_temperature_1 + engine_2_offset;
inline constexpr std::int32_t oil_temperature_2 = oil_temperature_1 + engine_2_offset;
inline constexpr std::int32_t oil_pressure_2 = oil_pressure_1 + engine_2_offset;
inline constexpr std::int32_t manifold_pressure_2 = manifold_pressure_1 + engine_2_offset;
inline constexpr std::int32_t engine_speed_scale_2 = engine_speed_scale_1 + engine_2_offset;

// Engine 2's speed as the tachometer reads it: 2650 RPM per 16384.
inline constexpr std::int32_t tachometer_speed_2 = 170;

inline constexpr std::int32_t tank_capacity_a = 292;
inline constexpr std::int32_t tank_capacity_c = 294;
inline constexpr std::int32_t tank_capacity_b = 298;
inline constexpr std::int32_t tank_capacity_d = 300;
inline constexpr std::int32_t fuel_quantity_b = 303;
inline constexpr std::int32_t fuel_quantity_a = 304;
inline constexpr std::int32_t outside_air_temperature = 350;
inline constexpr std::int32_t battery_charge_current = 352;
}  // namespace host_var

namespace key_event {
inline constexpr std::uint32_t throttle_1_set = 65820;  // value 0 to 16383
inline constexpr std::uint32_t throttle_2_set = 65821;
inline constexpr std::uint32_t pitot_heat_toggle = 65858;  // no value
inline constexpr std::uint32_t mixture_1_set = 65919;
inline constexpr std::uint32_t mixture_2_set = 65920;
inline constexpr std::uint32_t propeller_1_set = 65923;
inline constexpr std::uint32_t propeller_2_set = 65924;
}  // namespace key_event

namespace tooltip {
inline constexpr std::uint32_t none = 0;
inline constexpr std::uint32_t throttles = 0xA019;
inline constexpr std::uint32_t engine_speed = 0xA020;
inline constexpr std::uint32_t manifold_pressure = 0xA021;
inline constexpr std::uint32_t oil_temperature = 0xA022;
inline constexpr std::uint32_t oil_pressure = 0xA023;
inline constexpr std::uint32_t propeller_levers = 0xA024;
inline constexpr std::uint32_t mixture_levers = 0xA025;
inline constexpr std::uint32_t fuel_flow = 0xA031;
}  // namespace tooltip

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
