/*
 * Runs the host side of the gauge modules: PanelHost owns the loaded gauges, the host variables
 * and the logs, and fills a table of function pointers for the modules. A call through that table
 * reaches the host by the static active_ pointer, is logged, and is matched to a gauge by its root
 * element or header, or by current_ when it carries neither. The gauge then does the work, and a
 * fault is stored on it instead of thrown through module code. The host must therefore exist
 * before a module calls a service and stay until its gauges are gone.
 */
#include "panel_host.h"

#include <windows.h>

#include <algorithm>

#include "identifiers.h"

namespace panelhost {

// The services are plain static functions with no host argument, so this pointer is their one way
// to the host. That is why a process can have just one host at a time.
PanelHost* PanelHost::active_ = nullptr;

namespace {

// Keeps the low 32 bits, which is the whole address in a 32-bit process.
std::uint32_t word(const void* pointer) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer)); }

std::string address(const void* pointer) { return address_text(word(pointer)); }

std::string file_name_of(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string system_message(DWORD code)
{
    char buffer[512] = {};
    FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, sizeof buffer, nullptr);
    // The line break at the end of a system text is cut off. An empty text, as for a code the
    // system does not know, becomes "error " and the number.
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

// The services, as the module sees them. Each finds the gauge it concerns
// from its arguments (or, for the services that carry none, the gauge whose
// code is running), logs the call and does the host's part. A fault in what
// the module handed over is kept on the gauge and raised once the module's
// routine has returned: no exception crosses the module's code.
struct Services {
    // Dereferences the active host unchecked, so a service may run only between the constructor
    // and the end of the destructor.
    static PanelHost& host() { return *PanelHost::active(); }

    // Once a gauge has been found at fault, its further service calls do
    // nothing: its records cannot be trusted.
    template <typename Work>
    static gaugekit::ServiceResult guarded(Gauge* gauge, Work work)
    {
        // A null gauge passes this test and work still runs, which is why the lambdas check gauge
        // themselves. The module gets 0 whether the work succeeded, failed or was skipped, so it
        // cannot tell them apart.
        if (gauge && !gauge->pending_error_.empty()) return 0;
        try {
            work();
        } catch (const HostError& error) {
            // Catches HostError only, the type the host's checks throw; its text becomes the
            // gauge's fault.
            if (gauge) gauge->fail(error.what());
        }
        return 0;
    }

    // Looks the gauge up by the address of its root element. An unknown root is blamed on the
    // gauge whose code is running; with none running, the caller just gets null and the call
    // remains in the log.
    static Gauge* by_root(const char* service, gaugekit::ElementHeader* root)
    {
        Gauge* gauge = host().gauge_with_root(root);
        if (!gauge && host().current_) {
            host().current_->fail(host().current_->describe(
                service, "called with " + address(root) + ", which is not the gauge's root element"));
        }
        return gauge;
    }

    static gaugekit::ServiceResult __stdcall query_elements(gaugekit::ElementHeader* root)
    {
        // Logged before the lookup, so that a call with a wrong root shows up in the log as well.
        host().record("query_elements", {word(root)});
        // The result is dropped: the lookup is made for its side effect, a fault on the running
        // gauge when the root is wrong.
        by_root("query_elements", root);
        return 0;
    }

    static gaugekit::ServiceResult __stdcall install_elements(gaugekit::ElementHeader* root, std::uint32_t handle)
    {
        host().record("install_elements", {word(root), handle});
        Gauge* gauge = by_root("install_elements", root);
        return guarded(gauge, [&] {
            if (gauge) gauge->install_elements(handle);
        });
    }

    static gaugekit::ServiceResult __stdcall initialize_elements(gaugekit::ElementHeader* root)
    {
        host().record("initialize_elements", {word(root)});
        by_root("initialize_elements", root);
        return 0;
    }

    static gaugekit::ServiceResult __stdcall update_elements(gaugekit::ElementHeader* root)
    {
        host().record("update_elements", {word(root)});
        Gauge* gauge = by_root("update_elements", root);
        return guarded(gauge, [&] {
            if (gauge) gauge->update_elements();
        });
    }

    static gaugekit::ServiceResult __stdcall generate_elements(gaugekit::ElementHeader* root, std::uint32_t phase)
    {
        host().record("generate_elements", {word(root), phase});
        by_root("generate_elements", root);
        return 0;
    }

    static gaugekit::ServiceResult __stdcall draw_elements(gaugekit::ElementHeader* root)
    {
        host().record("draw_elements", {word(root)});
        Gauge* gauge = by_root("draw_elements", root);
        return guarded(gauge, [&] {
            if (gauge) gauge->draw_elements();
        });
    }

    static gaugekit::ServiceResult __stdcall kill_elements(gaugekit::ElementHeader* root)
    {
        host().record("kill_elements", {word(root)});
        Gauge* gauge = by_root("kill_elements", root);
        return guarded(gauge, [&] {
            if (gauge) gauge->kill_elements();
        });
    }

    // The counterpart of by_root for the mouse services, which pass the gauge's header instead of
    // its root element.
    static Gauge* by_header(const char* service, gaugekit::GaugeHeader* header)
    {
        Gauge* gauge = host().gauge_with_header(header);
        if (!gauge && host().current_) {
            host().current_->fail(host().current_->describe(
                service, "called with " + address(header) + ", which is not the gauge's header"));
        }
        return gauge;
    }

    static gaugekit::ServiceResult __stdcall install_mouse_list(gaugekit::MouseRect* list,
                                                                gaugekit::GaugeHeader* header,
                                                                gaugekit::ImageSize* size)
    {
        host().record("install_mouse_list", {word(list), word(header), word(size)});
        Gauge* gauge = by_header("install_mouse_list", header);
        return guarded(gauge, [&] {
            if (gauge) gauge->install_mouse_list(list, size);
        });
    }

    static gaugekit::ServiceResult __stdcall register_mouse_list(gaugekit::MouseRect* list,
                                                                 gaugekit::GaugeHeader* header)
    {
        host().record("register_mouse_list", {word(list), word(header)});
        Gauge* gauge = by_header("register_mouse_list", header);
        return guarded(gauge, [&] {
            if (!gauge) return;
            // mouse_list_ holds the list accepted last, so after list B has replaced list A,
            // registering A is a fault.
            if (list != gauge->mouse_list_)
                throw HostError(
                    gauge->describe("register_mouse_list", "registers a mouse list that was never installed"));
            gauge->mouse_registered_ = true;
        });
    }

    static gaugekit::ServiceResult __stdcall unregister_mouse_list(gaugekit::MouseRect* list,
                                                                   gaugekit::GaugeHeader* header)
    {
        host().record("unregister_mouse_list", {word(list), word(header)});
        Gauge* gauge = by_header("unregister_mouse_list", header);
        // Another list is ignored without a fault. Clearing captured_ ends a running drag, while
        // the areas stay, so the same list can be registered again without a new install.
        if (gauge && list == gauge->mouse_list_) {
            gauge->mouse_registered_ = false;
            gauge->captured_ = nullptr;
        }
        return 0;
    }

    static gaugekit::ServiceResult __stdcall panel_notify(std::uint32_t value)
    {
        host().record("panel_notify", {value});
        return 0;
    }

    static gaugekit::ServiceResult __stdcall send_key_event(std::uint32_t event_id, std::uint32_t value)
    {
        host().record("send_key_event", {event_id, value});
        // The last argument marks the event as sent by module code; Gauge::press passes true for
        // one that comes from a mouse rectangle.
        host().perform_key_event(event_id, value, false);
        return 0;
    }

    static bool check_var(const char* service, gaugekit::ModuleVar* var)
    {
        Gauge* gauge = host().current_;
        // Tests the address before a caller reads or writes the record. Outside module code there
        // is no gauge to check against, and the record is accepted as it is.
        if (gauge && !gauge->image().holds(var, sizeof *var)) {
            gauge->fail(gauge->describe(
                service, "the ModuleVar at " + address(var) + " does not lie in the module's static data"));
            return false;
        }
        return true;
    }

    static gaugekit::ServiceResult __stdcall initialize_var(gaugekit::ModuleVar* var)
    {
        host().record("initialize_var", {word(var)});
        if (!check_var("initialize_var", var)) return 0;
        auto& bound = host().bound_vars_;
        // Bound records are known by address and listed once. A second initialize_var on the same
        // record adds no entry but refreshes its pointer and value.
        if (std::find(bound.begin(), bound.end(), var) == bound.end()) bound.push_back(var);
        double& slot = host().variable_slot(var->id);
        // The module keeps this pointer, so the slot must stay at its address for as long as the
        // module may read through it.
        var->value_ptr = &slot;
        var->value = slot;
        return 0;
    }

    static gaugekit::ServiceResult __stdcall lookup_var(gaugekit::ModuleVar* var)
    {
        host().record("lookup_var", {word(var)});
        if (!check_var("lookup_var", var)) return 0;
        auto& bound = host().bound_vars_;
        // A record has to go through initialize_var first; otherwise the gauge is at fault and the
        // record's values stay unchanged.
        if (std::find(bound.begin(), bound.end(), var) == bound.end()) {
            if (Gauge* gauge = host().current_)
                gauge->fail(gauge->describe(
                    "lookup_var",
                    "ModuleVar of host variable " + std::to_string(var->id) + " was never bound by initialize_var"));
            return 0;
        }
        // The old value moves over before it is overwritten. With value 5 and a host variable now
        // at 7, the record ends with previous_value 5 and value 7.
        var->previous_value = var->value;
        var->value = host().variable(var->id);
        return 0;
    }

    // Slots this system never uses. The caller's arguments are unknown, so
    // the call is recorded and reported as the module's fault.
    template <int slot>
    static gaugekit::ServiceResult __stdcall unused()
    {
        // The slot number is a template argument because the function gets nothing else to tell it
        // which entry was called. Each slot so has a function of its own.
        const std::string name = "slot " + std::to_string(slot);
        host().record(name.c_str(), {});
        if (Gauge* gauge = host().current_)
            gauge->fail(gauge->describe(name, "the module called a service slot the host does not offer"));
        return 0;
    }

    // Expands to one assignment per number in the sequence: table[0] gets unused<0>, table[1] gets
    // unused<1>, and so on.
    template <int... slots>
    static void fill_unused(gaugekit::UnusedService* table, std::integer_sequence<int, slots...>)
    {
        ((table[slots] = &unused<slots>), ...);
    }
};

PanelHost::PanelHost()
{
    // Thrown before active_ is touched. A constructor that throws does not run the destructor, so
    // the first host stays active.
    if (active_) throw HostError("only one panel host can be active in a process");
    active_ = this;

    // Makes the numbers 0 to 23, one for each entry of slots_0_to_23.
    Services::fill_unused(services_.slots_0_to_23, std::make_integer_sequence<int, 24>());
    services_.query_elements = Services::query_elements;
    services_.install_elements = Services::install_elements;
    services_.initialize_elements = Services::initialize_elements;
    services_.update_elements = Services::update_elements;
    services_.generate_elements = Services::generate_elements;
    services_.draw_elements = Services::draw_elements;
    // This entry has a name in the table but no service behind it, so a call to it is logged as
    // "slot 30" and counts as a fault.
    services_.erase_elements = Services::unused<30>;
    services_.kill_elements = Services::kill_elements;
    services_.install_mouse_list = Services::install_mouse_list;
    services_.register_mouse_list = Services::register_mouse_list;
    services_.unregister_mouse_list = Services::unregister_mouse_list;
    services_.panel_notify = Services::panel_notify;
    services_.send_key_event = Services::send_key_event;
    services_.slot_37 = Services::unused<37>;
    services_.initialize_var = Services::initialize_var;
    services_.slot_39 = Services::unused<39>;
    services_.lookup_var = Services::lookup_var;
}

PanelHost::~PanelHost()
{
    // The gauges go while active_ is still set, because unloading a module can run its code, and a
    // service called from there needs the host.
    gauges_.clear();
    active_ = nullptr;
}

// Checks the path, maps the module and wraps it in a Gauge. The returned reference is to an object
// held by unique_ptr, so it stays valid when later loads make gauges_ grow.
Gauge& PanelHost::load(const std::string& path)
{
    const std::string name = file_name_of(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw HostError(name + ": no such file: " + path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw HostError(name + ": is a folder, not a gauge module: " + path);

    // A module must not pop up the system's error boxes for a bad file.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Fetched at once, because the next system call may replace it.
    const DWORD error = GetLastError();
    SetErrorMode(previous_mode);
    if (!module) throw HostError(name + ": cannot be loaded as a 32-bit Windows library: " + system_message(error));

    for (const auto& gauge : gauges_) {
        if (gauge->module_handle() == module) {
            // The loader counts references and hands back the same handle for a mapped module.
            // This gives up the second reference and leaves the first gauge's in place.
            FreeLibrary(module);
            throw HostError(name + ": is already loaded");
        }
    }
    try {
        gauges_.push_back(std::make_unique<Gauge>(*this, name, module));
    } catch (...) {
        // A Gauge whose constructor failed has no destructor call to free the module, so it is
        // done here before the error goes on.
        FreeLibrary(module);
        throw;
    }
    return *gauges_.back();
}

void PanelHost::fail_system(std::int32_t key, bool failed)
{
    if (failed)
        failed_systems_.insert(key);
    else
        failed_systems_.erase(key);
}

double PanelHost::variable(std::int32_t id) const
{
    // An unset variable reads as 0.0, and looking it up with find adds no entry for it.
    const auto found = variables_.find(id);
    return found == variables_.end() ? 0.0 : found->second;
}

// Returns copies in the order of the calls, so the result does not change as the log grows.
std::vector<ServiceCall> PanelHost::calls_to(const std::string& service) const
{
    std::vector<ServiceCall> calls;
    for (const auto& call : log_)
        if (call.service == service) calls.push_back(call);
    return calls;
}

void PanelHost::record(const char* service, std::vector<std::uint32_t> args)
{
    // A call made while no gauge's code is running is logged with an empty module name.
    log_.push_back({current_ ? current_->module_name() : std::string(), service, std::move(args)});
}

// Key events this host knows: the lever events set their lever, the pitot
// heat toggle flips its switch. Others are logged and otherwise ignored.
void PanelHost::perform_key_event(std::uint32_t event_id, std::uint32_t value, bool from_mouse_rect)
{
    // Logged before the event is looked up, so unknown events appear here too.
    key_events_.push_back({current_ ? current_->module_name() : std::string(), event_id, value, from_mouse_rect});
    namespace ke = gaugekit::key_event;
    namespace hv = gaugekit::host_var;
    // Built once, on the first key event, and shared by later calls.
    static const std::map<std::uint32_t, std::int32_t> lever_of = {
        {ke::throttle_1_set, hv::throttle_lever_1},
        {ke::throttle_2_set, hv::throttle_lever_2},
        {ke::mixture_1_set, hv::mixture_lever_1},
        {ke::mixture_2_set, hv::mixture_lever_2},
        {ke::propeller_1_set, hv::propeller_lever_1},
        {ke::propeller_2_set, hv::propeller_lever_2},
    };
    // The value is read as signed before it is clamped: 20000 becomes 16383, and 0xFFFFFFFF counts
    // as -1 and becomes 0.
    if (const auto lever = lever_of.find(event_id); lever != lever_of.end()) {
        // A lever stays within its travel whatever value is sent.
        variables_[lever->second] = double(std::clamp<std::int32_t>(std::int32_t(value), 0, 16383));
    } else if (event_id == ke::pitot_heat_toggle) {
        // Any value other than 0.0 counts as on and turns to 0.0. A switch that was never set
        // reads as 0.0, so its first toggle turns it on.
        variables_[hv::pitot_heat] = variable(hv::pitot_heat) == 0.0 ? 1.0 : 0.0;
    }
}

// Compares addresses and does not read through root, so a wild pointer from a module does no harm
// here and simply finds no gauge.
Gauge* PanelHost::gauge_with_root(gaugekit::ElementHeader* root)
{
    for (const auto& gauge : gauges_)
        if (gauge->root() == root) return gauge.get();
    return nullptr;
}

Gauge* PanelHost::gauge_with_header(gaugekit::GaugeHeader* header)
{
    // Compares the address of the header each gauge refers to, not its contents, so a copy of a
    // header does not match.
    for (const auto& gauge : gauges_)
        if (&gauge->header() == header) return gauge.get();
    return nullptr;
}

}  // namespace panelhost
