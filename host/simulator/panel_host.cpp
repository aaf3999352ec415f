#include "simulator/panel_host.h"

#include <algorithm>

#include "identifiers.h"
#include "last_chance/last_chance.h"
#include "simulator/module_threads.h"
#include "simulator/running_gauge.h"
#include "simulator/search_from_last.h"
#include "simulator/system_text.h"

namespace panelhost {

PanelHost* PanelHost::active_ = nullptr;

namespace {

std::string address(const void* pointer) { return address_text(reinterpret_cast<std::uintptr_t>(pointer)); }

// Makes room for one more entry in a list kept to limit entries.
template <typename Entry>
void keep_window(std::vector<Entry>& list, std::size_t limit)
{
    if (list.size() >= limit) list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - limit / 2));
}

}  // namespace

PanelHost::PanelHost()
{
    if (active_) throw HostError("only one panel host can be active in a process");
    active_ = this;
    fill_services_table(services_);
    watch_module_threads();
    // A crash of the host's own code names the gauge whose code was running.
    last_chance::set_context(RunningGauge::context);
}

PanelHost::~PanelHost()
{
    gauges_.clear();
    last_chance::set_context(nullptr);
    active_ = nullptr;
}

void PanelHost::warn(const std::string& message) { say_error("warning: " + message); }

void PanelHost::fail_system(std::int32_t key, bool failed)
{
    if (failed)
        failed_systems_.insert(key);
    else
        failed_systems_.erase(key);
}

double PanelHost::variable(std::int32_t id) const
{
    const auto found = variables_.find(id);
    return found == variables_.end() ? 0.0 : found->second;
}

std::vector<ServiceCall> PanelHost::calls_to(const std::string& service) const
{
    std::vector<ServiceCall> calls;
    for (const auto& call : log_)
        if (call.service == service) calls.push_back(call);
    return calls;
}

void PanelHost::record(const char* service, std::initializer_list<std::uint32_t> args)
{
    if (!keeps_log_) return;
    const Gauge* running = RunningGauge::current();
    keep_window(log_, log_limit_);
    log_.push_back({running ? running->module_name() : std::string(), service, std::vector<std::uint32_t>(args)});
}

// Key events this host knows: the lever events set their lever, the pitot
// heat toggle flips its switch. Others are logged and otherwise ignored.
void PanelHost::perform_key_event(std::uint32_t event_id, std::uint32_t value, bool from_mouse_rect)
{
    if (keeps_log_) {
        const Gauge* running = RunningGauge::current();
        keep_window(key_events_, log_limit_);
        key_events_.push_back({running ? running->module_name() : std::string(), event_id, value, from_mouse_rect});
    }
    namespace hv = gaugekit::host_var;
    if (const gaugekit::HostLever* lever = gaugekit::lever_set_by(event_id)) {
        // A lever stays within its travel whatever value is sent.
        variables_[lever->variable] = double(std::clamp<std::int32_t>(std::int32_t(value), 0, lever->full_travel));
    } else if (event_id == gaugekit::key_event::pitot_heat_toggle) {
        variables_[hv::pitot_heat] = variable(hv::pitot_heat) == 0.0 ? 1.0 : 0.0;
    }
}

// The running gauge asks about its own records nearly always: it is looked
// at first, so that a service costs the same however many gauges run.
Gauge* PanelHost::gauge_with_root(const char* service, gaugekit::ElementHeader* root)
{
    if (Gauge* running = RunningGauge::current(); running && running->root() == root) return running;
    for (const auto& gauge : gauges_)
        if (gauge->root() == root) return gauge.get();
    if (Gauge* running = RunningGauge::current())
        running->fail(
            running->describe(service, "called with " + address(root) + ", which is not the gauge's root element"),
            Check::call_order);
    return nullptr;
}

Gauge* PanelHost::gauge_with_header(const char* service, gaugekit::GaugeHeader* header)
{
    if (Gauge* running = RunningGauge::current(); running && &running->header() == header) return running;
    for (const auto& gauge : gauges_)
        if (&gauge->header() == header) return gauge.get();
    if (Gauge* running = RunningGauge::current())
        running->fail(
            running->describe(service, "called with " + address(header) + ", which is not the gauge's header"),
            Check::call_order);
    return nullptr;
}

void PanelHost::bind_variable(gaugekit::ModuleVar* var)
{
    if (Gauge* running = RunningGauge::current()) {
        try {
            running->validator().check_module_var("initialize_var", var);
        } catch (const HostError& error) {
            running->fail(error.what(), error.check());
            return;
        }
    }
    double& slot = variable_slot(var->id);
    if (std::find(bound_vars_.begin(), bound_vars_.end(), var) == bound_vars_.end()) {
        bound_vars_.push_back(var);
        bound_slots_.push_back({var->id, &slot});
    }
    var->value_ptr = &slot;
    var->value = slot;
}

void PanelHost::look_up_variable(gaugekit::ModuleVar* var)
{
    Gauge* running = RunningGauge::current();
    const std::size_t found =
        search_from_last(bound_vars_, last_bound_, [&](const gaugekit::ModuleVar* bound) { return bound == var; });
    // The running gauge's validator checks the record the first time the
    // gauge looks it up, and again only for another gauge.
    if (running && (found == bound_vars_.size() || bound_slots_[found].checked_by != running->validator().serial())) {
        try {
            running->validator().check_module_var("lookup_var", var);
        } catch (const HostError& error) {
            running->fail(error.what(), error.check());
            return;
        }
        if (found != bound_vars_.size()) bound_slots_[found].checked_by = running->validator().serial();
    }
    if (found == bound_vars_.size()) {
        if (running)
            running->fail(running->describe("lookup_var",
                                            "ModuleVar of host variable " + std::to_string(var->id) +
                                                " was never bound by initialize_var"),
                          Check::call_order);
        return;
    }
    // The slot of the variable it was bound to, found again only if the
    // module has since changed the id.
    BoundSlot& bound = bound_slots_[found];
    if (bound.id != var->id) bound = {var->id, &variable_slot(var->id)};
    var->previous_value = var->value;
    var->value = *bound.slot;
}

}  // namespace panelhost
