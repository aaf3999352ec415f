// The host's table of service routines, reached only through
// ImportTable[0].table. It is the host's: the module reads slots from it and
// never writes it. Results are never examined by the gauges.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records.h"

namespace gaugekit {

using ServiceResult = std::uint32_t;
using UnusedService = ServiceResult(__stdcall*)();

struct PanelServices {
    UnusedService slots_0_to_23[24];
    ServiceResult(__stdcall* query_elements)(ElementHeader* root);
    ServiceResult(__stdcall* install_elements)(ElementHeader* root, std::uint32_t resource_handle);
    ServiceResult(__stdcall* initialize_elements)(ElementHeader* root);
    ServiceResult(__stdcall* update_elements)(ElementHeader* root);
    ServiceResult(__stdcall* generate_elements)(ElementHeader* root, std::uint32_t phase);
    ServiceResult(__stdcall* draw_elements)(ElementHeader* root);
    UnusedService erase_elements;  // never called by this system
    ServiceResult(__stdcall* kill_elements)(ElementHeader* root);
    ServiceResult(__stdcall* install_mouse_list)(MouseRect* list, GaugeHeader* gauge, ImageSize* size);
    ServiceResult(__stdcall* register_mouse_list)(MouseRect* list, GaugeHeader* gauge);
    ServiceResult(__stdcall* unregister_mouse_list)(MouseRect* list, GaugeHeader* gauge);
    ServiceResult(__stdcall* panel_notify)(std::uint32_t value);
    ServiceResult(__stdcall* send_key_event)(std::uint32_t event_id, std::uint32_t value);
    UnusedService slot_37;
    ServiceResult(__stdcall* initialize_var)(ModuleVar* var);
    UnusedService slot_39;
    ServiceResult(__stdcall* lookup_var)(ModuleVar* var);
};

inline constexpr int panel_service_slots = 41;

// A slot's number is its byte offset divided by 4.
static_assert(sizeof(PanelServices) == panel_service_slots * 4);
static_assert(offsetof(PanelServices, query_elements) == 24 * 4);
static_assert(offsetof(PanelServices, install_elements) == 25 * 4);
static_assert(offsetof(PanelServices, initialize_elements) == 26 * 4);
static_assert(offsetof(PanelServices, update_elements) == 27 * 4);
static_assert(offsetof(PanelServices, generate_elements) == 28 * 4);
static_assert(offsetof(PanelServices, draw_elements) == 29 * 4);
static_assert(offsetof(PanelServices, erase_elements) == 30 * 4);
static_assert(offsetof(PanelServices, kill_elements) == 31 * 4);
static_assert(offsetof(PanelServices, install_mouse_list) == 32 * 4);
static_assert(offsetof(PanelServices, register_mouse_list) == 33 * 4);
static_assert(offsetof(PanelServices, unregister_mouse_list) == 34 * 4);
static_assert(offsetof(PanelServices, panel_notify) == 35 * 4);
static_assert(offsetof(PanelServices, send_key_event) == 36 * 4);
static_assert(offsetof(PanelServices, initialize_var) == 38 * 4);
static_assert(offsetof(PanelServices, lookup_var) == 40 * 4);

}  // namespace gaugekit
