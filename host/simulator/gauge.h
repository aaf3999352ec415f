// One loaded gauge module, run as the simulator runs it.
//
// The public routines (query to kill, and the mouse) are the simulator's
// side: each hands control to the module's code. The services the module
// calls back (install_elements to unregister_mouse_list) are the host's side
// of the same gauge; the panel services decode a call and forward it here.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "records.h"
#include "simulator/gauge_host.h"
#include "simulator/gauge_view.h"
#include "simulator/host_element.h"
#include "simulator/host_error.h"
#include "simulator/image.h"
#include "simulator/module_image.h"
#include "simulator/mouse_area.h"
#include "simulator/protected_call.h"
#include "simulator/running_gauge.h"
#include "simulator/validator.h"

namespace panelhost {

// The module's own copy of the services table, in memory of its own: a
// module that writes over its table or protects its page harms nothing but
// itself, never the host's stack or another module's table.
class ServicesCopy {
public:
    // Raises HostError naming module_name when no memory is left for it.
    ServicesCopy(const gaugekit::PanelServices& services, const std::string& module_name);
    ~ServicesCopy();
    ServicesCopy(const ServicesCopy&) = delete;
    ServicesCopy& operator=(const ServicesCopy&) = delete;
    gaugekit::PanelServices* table() const { return table_; }

private:
    gaugekit::PanelServices* table_;
};

class Gauge {
public:
    // Checks the module's frame records, found by their exports, and
    // stores its own copy of the services table in ImportTable[0], as the
    // simulator stores its table before it calls anything; raises
    // HostError when the records cannot be used. Takes over the module
    // handle, which it frees.
    Gauge(GaugeHost& host, std::string module_name, void* module_handle, gaugekit::ModuleLinkage* linkage,
          gaugekit::ImportEntry* import_table);
    ~Gauge();
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    const std::string& module_name() const { return module_name_; }
    void* module_handle() const { return module_; }
    const ModuleImage& image() const { return validator_.image(); }
    Validator& validator() { return validator_; }
    gaugekit::ModuleLinkage& linkage() const { return *linkage_; }
    gaugekit::ImportEntry* import_table() const { return import_table_; }
    // The table stored in ImportTable[0].
    const gaugekit::PanelServices* services() const { return services_.table(); }
    gaugekit::GaugeHeader& header() const { return *header_; }
    gaugekit::ElementHeader* root() const { return *header_->elements; }

    // ---- The simulator's side ----

    // The routines, called as the simulator calls them; a fault the host
    // found in what the module handed it is raised as HostError afterwards.
    void query();
    void install();
    void initialize();
    void update();
    void generate(std::uint32_t phase);
    void draw();
    void kill();

    void start();  // query, install, initialize
    void frame();  // update, generate, draw

    bool installed() const { return installed_; }
    // What the last draw_elements decided to draw; empty before it ran.
    const DrawPlan& plan() const { return plan_; }
    // Counts the installs of the element tree: a view made for the elements
    // of one install is made again for the next.
    std::uint32_t installation() const { return installation_; }
    // The gauge's own picture of its plan, at its own size, on black.
    const Image& frame_image() const;
    const std::vector<std::unique_ptr<HostElement>>& elements() const { return elements_; }
    const HostElement* element(const std::string& path) const;

    // Mouse, in gauge pixels. Only a registered list receives anything.
    MouseHit hit_test(int x, int y) const;
    void press(int x, int y);
    void move(int x, int y);
    void release();
    void click(int x, int y);
    bool mouse_registered() const { return mouse_registered_; }
    // What the module's mouse callback returned for the last press or move;
    // empty when the last press reached no callback.
    std::optional<std::int32_t> last_mouse_result() const { return last_mouse_result_; }
    const std::vector<MouseArea>& mouse_areas() const { return mouse_areas_; }

    std::string describe(const std::string& record, const std::string& problem) const;

    // ---- The host's side: what the services do for this gauge ----

    // Runs the host's part of a service. Once the gauge has been found at
    // fault its records cannot be trusted, so its later services do
    // nothing; a HostError raised meanwhile is kept as the gauge's fault and
    // raised once the module's routine has returned, since no exception
    // may cross the module's code.
    template <typename Work>
    void serve(Work work)
    {
        if (failed()) return;
        RunningGauge::HostWork host_work;
        try {
            work();
        } catch (const HostError& error) {
            fail(error.what(), error.check());
        } catch (const std::bad_alloc&) {
            fail(module_name_ + ": the host ran out of memory for what the module hands it");
        }
    }

    void install_elements(std::uint32_t resource_handle);
    void update_elements();
    void draw_elements();
    void kill_elements();
    void install_mouse_list(gaugekit::MouseRect* list, gaugekit::ImageSize* size);
    void register_mouse_list(gaugekit::MouseRect* list);
    void unregister_mouse_list(gaugekit::MouseRect* list);

    // Keeps the first fault found in the module, and the check that found
    // it; the gauge runs no further.
    void fail(const std::string& message, Check check = Check::unnamed);
    bool failed() const { return !pending_error_.empty(); }
    // Whether module code left the floating-point setting changed and the
    // host set it back (and warned, once).
    bool x87_set_back() const { return warned_x87_; }

private:
    // A gauge routine or mouse callback: with the host's x87 setting, and
    // with this gauge as the one whose code is running. Raises HostError
    // when the gauge has been found at fault, before or during the call.
    void call_module(const Routine& routine, ModuleCall& call);

    // Module code inside an exception frame: a fault in it becomes the
    // gauge's fault, naming routine, the address and the exception, and
    // the x87 control word and the running-gauge guard are what they were
    // before the call. Returns false after a fault.
    bool run_module_code(const Routine& routine, ModuleCall& call);

    // A value or text callback during update_elements: raises HostError
    // (which the service keeps as the gauge's fault) when it faulted.
    template <typename Result, typename... Args>
    Result call_back(const Routine& routine, Result(__stdcall* callback)(Args...), Args... args)
    {
        ModuleCall call(callback, args...);
        if (!run_module_code(routine, call)) throw HostError(pending_check_, pending_error_);
        return call.result<Result>();
    }

    void report(const Routine& routine, const CallAnomalies& anomalies);
    std::string where_in_module(std::uint32_t address) const;
    std::int32_t failure_action(const HostElement& element) const;
    ElementDraw decide(HostElement& element, int width, int height) const;
    void deliver(const MouseArea& area, int x, int y, std::uint32_t flags);

    GaugeHost& host_;
    std::string module_name_;
    struct RoutineNames {
        CallName query, install, initialize, update, generate, draw, kill;
    } routine_names_;
    void* module_ = nullptr;
    Validator validator_;
    gaugekit::ModuleLinkage* linkage_ = nullptr;
    gaugekit::ImportEntry* import_table_ = nullptr;
    gaugekit::GaugeHeader* header_ = nullptr;
    ServicesCopy services_;

    bool installed_ = false;
    std::vector<std::unique_ptr<HostElement>> elements_;  // drawing order
    std::uint32_t installation_ = 0;
    DrawPlan plan_;
    // The own picture, painted from painted_ by own_view_ (made for the
    // elements of own_view_installation_).
    mutable Image frame_;
    mutable DrawPlan painted_;
    mutable std::unique_ptr<GaugeView> own_view_;
    mutable std::uint32_t own_view_installation_ = 0;

    gaugekit::MouseRect* mouse_list_ = nullptr;
    std::vector<MouseArea> mouse_areas_;
    bool mouse_registered_ = false;
    const MouseArea* captured_ = nullptr;
    gaugekit::MousePosition mouse_position_{};
    std::optional<std::int32_t> last_mouse_result_;

    std::string pending_error_;
    Check pending_check_ = Check::unnamed;
    bool warned_x87_ = false;
    bool warned_filter_ = false;
};

}  // namespace panelhost
