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

// Each slot: what it does; the routine it may be called from; what the
// host checks (the check's ID, as panelhost --validate names it).
struct PanelServices {
    // Unused: a call of any of them is refused (calls.order).
    UnusedService slots_0_to_23[24];
    // Logged, nothing more; from query. This gauge's root (calls.order).
    ServiceResult(__stdcall* query_elements)(ElementHeader* root);
    // Reads and keeps the element tree, loading each bitmap from the module;
    // from install, before the tree is used. Every record, table, list and
    // bitmap id (tree.records, tree.bitmaps, tree.overlap).
    ServiceResult(__stdcall* install_elements)(ElementHeader* root, std::uint32_t resource_handle);
    // Readies the installed tree; from initialize. This gauge's root
    // (calls.order).
    ServiceResult(__stdcall* initialize_elements)(ElementHeader* root);
    // Calls every element's callbacks with its variables' values; from
    // update. Each text written within its buffer (text.buffer), each icon
    // answer an image index (icon.answer), no callback faulting
    // (module.fault).
    ServiceResult(__stdcall* update_elements)(ElementHeader* root);
    // Nothing to do in this host; from generate. This gauge's root
    // (calls.order).
    ServiceResult(__stdcall* generate_elements)(ElementHeader* root, std::uint32_t phase);
    // Decides what each element shows; from draw. Installed first
    // (calls.order).
    ServiceResult(__stdcall* draw_elements)(ElementHeader* root);
    UnusedService erase_elements;  // never called by this system; refused if it is (calls.order)
    // Releases what the host built for the tree; from kill, after
    // unregister_mouse_list. This gauge's root (calls.order).
    ServiceResult(__stdcall* kill_elements)(ElementHeader* root);
    // Reads and keeps the mouse list, sized by an installed image; from
    // install. The list whole and well nested, its callbacks in code
    // (mouse.list).
    ServiceResult(__stdcall* install_mouse_list)(MouseRect* list, GaugeHeader* gauge, ImageSize* size);
    // Lets the installed list receive the mouse; from install. Installed
    // first, this gauge's header (calls.order).
    ServiceResult(__stdcall* register_mouse_list)(MouseRect* list, GaugeHeader* gauge);
    // Withdraws the list: no callback of it runs afterwards; from kill.
    // This gauge's header (calls.order).
    ServiceResult(__stdcall* unregister_mouse_list)(MouseRect* list, GaugeHeader* gauge);
    // Accepted and logged, nothing more; from any routine or callback.
    ServiceResult(__stdcall* panel_notify)(std::uint32_t value);
    // Performs a key event (a lever set, a switch toggled); from any routine
    // or callback. Logged with the module that sent it.
    ServiceResult(__stdcall* send_key_event)(std::uint32_t event_id, std::uint32_t value);
    UnusedService slot_37;  // refused (calls.order)
    // Binds a stand-alone variable to its host variable by id; from install
    // or initialize. In writable data, aligned, clear of other records
    // (var.records).
    ServiceResult(__stdcall* initialize_var)(ModuleVar* var);
    UnusedService slot_39;  // refused (calls.order)
    // Refreshes a bound variable's value; from update or a callback. Bound
    // first (calls.order), its record as initialize_var checks it
    // (var.records).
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
