// The panel services, as the module sees them. Each decodes the call, logs
// it and forwards it to the gauge it concerns (found from its arguments or,
// for the services that carry none, the gauge whose code is running). The
// host's work is done by the gauge and the host. The module reaches each
// through its crossing (service_crossing.h).
#include <string>
#include <utility>

#include "simulator/panel_host.h"
#include "simulator/running_gauge.h"
#include "simulator/service_crossing.h"

namespace panelhost {

namespace {

using gaugekit::ElementHeader;
using gaugekit::GaugeHeader;
using gaugekit::ImageSize;
using gaugekit::ModuleVar;
using gaugekit::MouseRect;
using gaugekit::ServiceResult;

// The services are plain functions with no object of their own, so each one reaches the host here.
// The pointer is not checked: a PanelHost must be active whenever a module can call a service.
PanelHost& host() { return *PanelHost::active(); }

// An argument's address as the number the call log takes; nothing is read through the pointer, so
// a bad one can be logged too.
std::uint32_t word(const void* pointer) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer)); }

// Answers 0 whatever the lookup finds. The gauge itself is not asked to do anything, here as in
// initialize_elements and generate_elements.
ServiceResult __stdcall query_elements(ElementHeader* root)
{
    host().record("query_elements", {word(root)});
    host().gauge_with_root("query_elements", root);
    return 0;
}

ServiceResult __stdcall install_elements(ElementHeader* root, std::uint32_t resource_handle)
{
    // Recorded before the gauge is looked up, so that the log holds the call even when no gauge is
    // found.
    host().record("install_elements", {word(root), resource_handle});
    // With no gauge for this root the work is skipped and the module still gets 0. The lambda
    // holds references to this call's locals, so it must not be kept beyond the call.
    if (Gauge* gauge = host().gauge_with_root("install_elements", root))
        gauge->serve([&] { gauge->install_elements(resource_handle); });
    return 0;
}

ServiceResult __stdcall initialize_elements(ElementHeader* root)
{
    host().record("initialize_elements", {word(root)});
    host().gauge_with_root("initialize_elements", root);
    return 0;
}

ServiceResult __stdcall update_elements(ElementHeader* root)
{
    host().record("update_elements", {word(root)});
    if (Gauge* gauge = host().gauge_with_root("update_elements", root)) gauge->serve([&] { gauge->update_elements(); });
    return 0;
}

// The phase goes into the log and no further.
ServiceResult __stdcall generate_elements(ElementHeader* root, std::uint32_t phase)
{
    host().record("generate_elements", {word(root), phase});
    host().gauge_with_root("generate_elements", root);
    return 0;
}

ServiceResult __stdcall draw_elements(ElementHeader* root)
{
    host().record("draw_elements", {word(root)});
    if (Gauge* gauge = host().gauge_with_root("draw_elements", root)) gauge->serve([&] { gauge->draw_elements(); });
    return 0;
}

ServiceResult __stdcall kill_elements(ElementHeader* root)
{
    host().record("kill_elements", {word(root)});
    if (Gauge* gauge = host().gauge_with_root("kill_elements", root)) gauge->serve([&] { gauge->kill_elements(); });
    return 0;
}

// The mouse services find their gauge by its header, not by an element root. The list and the size
// are handed to the gauge as the module gave them.
ServiceResult __stdcall install_mouse_list(MouseRect* list, GaugeHeader* header, ImageSize* size)
{
    host().record("install_mouse_list", {word(list), word(header), word(size)});
    if (Gauge* gauge = host().gauge_with_header("install_mouse_list", header))
        gauge->serve([&] { gauge->install_mouse_list(list, size); });
    return 0;
}

ServiceResult __stdcall register_mouse_list(MouseRect* list, GaugeHeader* header)
{
    host().record("register_mouse_list", {word(list), word(header)});
    if (Gauge* gauge = host().gauge_with_header("register_mouse_list", header))
        gauge->serve([&] { gauge->register_mouse_list(list); });
    return 0;
}

// Withdrawing a list is honoured even from a gauge at fault.
ServiceResult __stdcall unregister_mouse_list(MouseRect* list, GaugeHeader* header)
{
    host().record("unregister_mouse_list", {word(list), word(header)});
    // Goes straight to the gauge, not through serve as the registering does. Keep that difference:
    // a list that could not be withdrawn would stay with the gauge after the module is done with
    // it.
    if (Gauge* gauge = host().gauge_with_header("unregister_mouse_list", header)) gauge->unregister_mouse_list(list);
    return 0;
}

ServiceResult __stdcall panel_notify(std::uint32_t value)
{
    host().record("panel_notify", {value});
    return 0;
}

ServiceResult __stdcall send_key_event(std::uint32_t event_id, std::uint32_t value)
{
    host().record("send_key_event", {event_id, value});
    // Concerns no one gauge, so none is looked up: the host carries the event out itself.
    host().perform_key_event(event_id, value, false);
    return 0;
}

ServiceResult __stdcall initialize_var(ModuleVar* var)
{
    host().record("initialize_var", {word(var)});
    // Variables are the host's affair as well: the record is handed over without asking which
    // gauge is running.
    host().bind_variable(var);
    return 0;
}

ServiceResult __stdcall lookup_var(ModuleVar* var)
{
    host().record("lookup_var", {word(var)});
    host().look_up_variable(var);
    return 0;
}

// Slots this system never uses. The caller's arguments are unknown, so the
// call is recorded and reported as the module's fault.
template <int slot>
ServiceResult __stdcall unused()
{
    // Must be a named local: record is given a pointer into it, and the fault's text uses it again
    // below.
    const std::string name = "slot " + std::to_string(slot);
    host().record(name.c_str(), {});
    // No gauge is running while a library's entry point is; the call is then recorded and nobody
    // is put at fault.
    if (Gauge* gauge = RunningGauge::current())
        gauge->fail(gauge->describe(name, "the module called a service slot the host does not offer"));
    return 0;
}

// Each number in the sequence serves both as the index in the table and as the slot the report
// names. The two agree only because this table begins at slot 0. Every slot gets a function of its
// own, since the call itself does not tell which slot was used.
template <int... slots>
void fill_unused(gaugekit::UnusedService* table, std::integer_sequence<int, slots...>)
{
    ((table[slots] = crossing<unused<slots>>), ...);
}

}  // namespace

// Every entry goes in through crossing. A service put in bare would compile just as well, but
// would run the host's code under whatever floating-point state and direction flag the module had
// set.
void fill_services_table(gaugekit::PanelServices& table)
{
    fill_unused(table.slots_0_to_23, std::make_integer_sequence<int, 24>());
    table.query_elements = crossing<query_elements>;
    table.install_elements = crossing<install_elements>;
    table.initialize_elements = crossing<initialize_elements>;
    table.update_elements = crossing<update_elements>;
    table.generate_elements = crossing<generate_elements>;
    table.draw_elements = crossing<draw_elements>;
    // The number is only what the report will say, and nothing checks it against the entry's
    // place. Counting on from slot 23 in the order used here, query_elements is 24 and this one
    // 30.
    table.erase_elements = crossing<unused<30>>;
    table.kill_elements = crossing<kill_elements>;
    table.install_mouse_list = crossing<install_mouse_list>;
    table.register_mouse_list = crossing<register_mouse_list>;
    table.unregister_mouse_list = crossing<unregister_mouse_list>;
    table.panel_notify = crossing<panel_notify>;
    table.send_key_event = crossing<send_key_event>;
    table.slot_37 = crossing<unused<37>>;
    table.initialize_var = crossing<initialize_var>;
    table.slot_39 = crossing<unused<39>>;
    table.lookup_var = crossing<lookup_var>;
}

}  // namespace panelhost
