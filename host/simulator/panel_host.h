// The panel host: plays the simulator's part for real gauge modules. It loads
// a module, hands it a services table, calls its routines in the simulator's
// order, keeps the host variables, draws the element tree, delivers the mouse
// and performs key events, and logs every service call for inspection.
//
// The services carry no context, so one PanelHost is active in a process at
// a time; it may hold any number of modules side by side.
//
// Where the modules leave the meaning to the host, this host does the
// simplest honest thing:
// - slew_limit: not applied. A needle shows its callback's value at once, at
//   every update; the field is read and kept, nothing more.
// - failures: a system can be failed with fail_system(key). An element whose
//   failure list names a failed key stops following its value: with action 3
//   (the electric displays) it goes blank, not drawn at all; with any other
//   action (2 on the needle gauges) it freezes, its callback no longer
//   called and its picture left as it was at the failure.
// - draw_flags and the header's size_mm are kept but change nothing in the
//   picture: every element is drawn at its bitmap's own size.
//
// This folder is the simulator's part, one file a subject: loading.cpp,
// module_file.cpp, module_image.cpp, module_sections.cpp and
// module_threads.cpp (the module, its image and frame records, its
// threads), validator.cpp (everything the host refuses), element_tree.cpp
// (the elements and their updates), drawing.cpp (the gauge's own frame,
// with image.cpp, scaling.cpp, gdi_canvas.cpp, the texts' text_buffer.cpp,
// text_canvas.cpp, glyph_set.cpp and system_text.cpp), gauge_view.cpp (a
// placement's drawing at its size), mouse.cpp and mouse_layout.cpp,
// services.cpp (the table the module calls, through service_crossing.h),
// gauge.cpp (the routines, run as the simulator runs them, inside the
// exception frame of protected_call.cpp and under the guard of
// running_gauge.cpp) and gauge_host.h (all a gauge asks of this host).
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "panel_services.h"
#include "records.h"
#include "simulator/gauge.h"
#include "simulator/gauge_host.h"
#include "simulator/host_error.h"
#include "simulator/image.h"
#include "simulator/module_image.h"
#include "simulator/x87_control.h"

namespace panelhost {

struct ServiceCall {
    std::string module;   // file name of the calling module, e.g. "LubeDual1.gau"
    std::string service;  // slot name, e.g. "install_elements"
    std::vector<std::uint32_t> args;
};

struct KeyEvent {
    std::string module;
    std::uint32_t event_id;
    std::uint32_t value;
    bool from_mouse_rect;  // performed by the host for a rectangle's event_id
};

class PanelHost final : public GaugeHost {
public:
    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // Loads a module and checks its frame records; raises HostError with one
    // clear message for a missing file, a file that is not a module, or a
    // module without Linkage or ImportTable. path is in UTF-8.
    Gauge& load(const std::string& path);
    const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }
    // The most modules load takes in a host, from 1 to max_loaded_modules.
    static void limit_modules(std::size_t count);
    // Raises the HostError that load raises for the module at path when
    // loaded modules are already held: for a run to refuse too many
    // modules before it loads any.
    static void check_module_limit(std::size_t loaded, const std::string& path);

    void fail_system(std::int32_t key, bool failed = true);
    bool system_failed(std::int32_t key) const override { return failed_systems_.count(key) != 0; }
    bool any_system_failed() const override { return !failed_systems_.empty(); }

    double variable(std::int32_t id) const;
    void set_variable(std::int32_t id, double value) { variables_[id] = value; }
    // Where the host keeps a variable: a binding's value_ptr points here.
    double& variable_slot(std::int32_t id) override { return variables_[id]; }
    // Every variable the host holds, for another host to start from.
    const std::unordered_map<std::int32_t, double>& variables() const { return variables_; }

    // The service calls and key events since the last clear_log, oldest
    // first. A long run keeps a window of them: once either list reaches
    // log_limit entries its older half is dropped, so memory stays flat
    // however many frames run. Tests clear the log well within the window.
    static constexpr std::size_t default_log_limit = 16384;
    void set_log_limit(std::size_t entries) { log_limit_ = std::max<std::size_t>(entries, 2); }
    const std::vector<ServiceCall>& log() const { return log_; }
    std::vector<ServiceCall> calls_to(const std::string& service) const;
    void clear_log() { log_.clear(), key_events_.clear(); }
    const std::vector<KeyEvent>& key_events() const { return key_events_; }
    // Whether the host keeps the two lists at all (it does unless told): a
    // panel on the screen reads neither, and keeping none spares each frame
    // the allocations and fresh pages of its entries.
    void keep_log(bool keep) { keeps_log_ = keep; }

    // The x87 setting module code runs with.
    X87Mode module_x87;
    X87Mode module_x87_mode() const override { return module_x87; }

    gaugekit::PanelServices& services_table() override { return services_; }

    // Printed to standard error as "panelhost: warning: <message>".
    void warn(const std::string& message) override;

    static PanelHost* active() { return active_; }

    // ---- What the services need of the host ----

    // Logs a service call, on behalf of the gauge whose code is running.
    void record(const char* service, std::initializer_list<std::uint32_t> args);
    void perform_key_event(std::uint32_t event_id, std::uint32_t value, bool from_mouse_rect) override;

    // The gauge a service concerns. When no gauge has that root element or
    // header, the gauge whose code is running is at fault for the call.
    Gauge* gauge_with_root(const char* service, gaugekit::ElementHeader* root);
    Gauge* gauge_with_header(const char* service, gaugekit::GaugeHeader* header);

    // initialize_var and lookup_var: binds a ModuleVar to its host variable,
    // and refreshes a bound one.
    void bind_variable(gaugekit::ModuleVar* var);
    void look_up_variable(gaugekit::ModuleVar* var);
    // The stand-alone bindings made by initialize_var, in the order made.
    const std::vector<gaugekit::ModuleVar*>& bound_variables() const { return bound_vars_; }

private:
    static PanelHost* active_;
    static std::size_t module_limit_;

    gaugekit::PanelServices services_{};
    std::vector<std::unique_ptr<Gauge>> gauges_;
    // Looked up by every binding every frame; a slot stays where it is as
    // others are added.
    std::unordered_map<std::int32_t, double> variables_;
    std::set<std::int32_t> failed_systems_;
    std::vector<gaugekit::ModuleVar*> bound_vars_;
    struct BoundSlot {
        std::int32_t id;
        double* slot;
        std::uint64_t checked_by = 0;  // the validator that checked the record last
    };
    std::vector<BoundSlot> bound_slots_;  // of each of bound_vars_, where its variable is kept
    std::size_t last_bound_ = 0;          // the binding found last
    std::vector<ServiceCall> log_;
    std::vector<KeyEvent> key_events_;
    std::size_t log_limit_ = default_log_limit;
    bool keeps_log_ = true;
};

// Fills the services table with the host's routines (services.cpp).
void fill_services_table(gaugekit::PanelServices& table);

}  // namespace panelhost
