// Loading a module as the simulator does: the system loader maps the file,
// the exports name the frame records, and the host stores its services
// table in ImportTable[0] before it calls anything. The host reads the file
// itself first (module_file.cpp), so that the loader sees only a file whose
// headers hold together; the load and the lookups run inside the exception
// frame all the same, so that a fault there is the module's too. The
// library's entry point, which the loader runs at the load and the unload,
// is module code: it runs as the gauge's routines do, under the call limit
// and with the host's platform state given back after it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "last_chance/run_state.h"
#include "simulator/module_file.h"
#include "simulator/module_threads.h"
#include "simulator/panel_host.h"
#include "simulator/protected_call.h"
#include "simulator/running_gauge.h"
#include "simulator/system_handle.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

std::string file_name_of(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The libraries a module imports from, loaded ahead of it so that a missing
// one is named; released once the module holds its own references.
class ImportedLibraries {
public:
    ImportedLibraries(const std::string& name, const std::vector<std::string>& libraries)
    {
        for (const std::string& library : libraries) {
            HMODULE handle = LoadLibraryExW(to_wide(library).c_str(), nullptr, 0);
            if (!handle)
                throw HostError(Check::module_load,
                                name + ": cannot be loaded: it imports from " + library +
                                    ", which cannot be loaded: " + system_message(GetLastError(), library));
            handles_.push_back(handle);
        }
    }
    ~ImportedLibraries()
    {
        for (HMODULE handle : handles_) FreeLibrary(handle);
    }
    ImportedLibraries(const ImportedLibraries&) = delete;
    ImportedLibraries& operator=(const ImportedLibraries&) = delete;

private:
    std::vector<HMODULE> handles_;
};

std::string fault_while(const std::string& name, const char* what, const Fault& fault)
{
    return name + ": faulted while " + what + " at " + address_text(fault.address) + ": " + fault_description(fault);
}

const Routine at_attach("the library's entry point at attach");
const Routine at_detach("the library's entry point at detach");

// Runs call, the system's load or unload of module name, whose entry point
// runs inside it. Returns the problem of the module's code, or "" when
// none; a setting it left and the host set back goes to warning.
template <typename Call>
std::string in_entry_point(const std::string& name, const Routine& routine, X87Mode mode, Call call,
                           std::string& warning)
{
    set_module_control_word(x87_control_word_for(mode));
    const unsigned short control_word = x87_control_word();
    RunningGauge running(nullptr, name, routine);
    CallWatch watch;
    Fault fault;
    watch_entry_point(true);
    const bool returned = call_protected(call, fault);
    watch_entry_point(false);
    Fault caught;
    const bool loader_caught = take_entry_point_fault(caught);
    if (!returned) {
        set_x87_control_word(control_word);
        running.reinstate();
    }
    if (!returned || loader_caught)
        return fault_text(name,
                          routine.text(),
                          "the module's code faulted at " + address_text((returned ? caught : fault).address) + ": " +
                              fault_description(returned ? caught : fault));
    if (!watch.found) return "";
    const CallProblem problem = call_problem(watch.anomalies);
    if (problem.fatal) return fault_text(name, routine.text(), problem.text);
    warning = fault_text(name, routine.text(), problem.text);
    return "";
}

// Unloads module: returns the problem of its entry point, or "".
std::string free_module(const std::string& name, HMODULE module, X87Mode mode, GaugeHost& host)
{
    std::string warning;
    const std::string problem = in_entry_point(
        name, at_detach, mode, [&] { module_call(FreeLibrary, module); }, warning);
    if (!warning.empty()) host.warn(warning);
    return problem;
}

}  // namespace

std::vector<std::uint8_t> read_module_bytes(const std::string& name, const std::string& path)
{
    SystemHandle file(CreateFileW(
        to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        throw HostError(Check::module_file,
                        name + ": cannot be read: " + path + ": " + system_message(GetLastError(), path));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw HostError(Check::module_file,
                        name + ": cannot be read: " + path + ": " + system_message(GetLastError(), path));
    if (size.QuadPart > LONGLONG(max_module_image_size))
        throw HostError(Check::module_file,
                        name + ": not a module the host can load: the file's " + std::to_string(size.QuadPart) +
                            " bytes are above the limit of " + std::to_string(max_module_image_size));
    std::vector<std::uint8_t> bytes(std::size_t(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &read, nullptr) || read != bytes.size()))
        throw HostError(Check::module_file,
                        name + ": cannot be read: " + path + ": " + system_message(GetLastError(), path));
    return bytes;
}

ModuleFile read_module_file_at(const std::string& module_name, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = read_module_bytes(module_name, path);
    return read_module_file(module_name, bytes.data(), bytes.size());
}

std::size_t PanelHost::module_limit_ = max_loaded_modules;

void PanelHost::limit_modules(std::size_t count)
{
    module_limit_ = std::clamp<std::size_t>(count, 1, max_loaded_modules);
}

void PanelHost::check_module_limit(std::size_t loaded, const std::string& path)
{
    if (loaded >= module_limit_)
        throw HostError(file_name_of(path) + ": cannot be loaded: the host runs at most " +
                        std::to_string(module_limit_) + " modules at once");
}

Gauge& PanelHost::load(const std::string& path)
{
    const std::string name = file_name_of(path);
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw HostError(name + ": no such file: " + path);
        throw HostError(name + ": cannot be read: " + path + ": " + system_message(error, path));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw HostError(name + ": is a folder, not a gauge module: " + path);
    check_module_limit(gauges_.size(), path);
    const ModuleFile file = read_module_file_at(name, path);
    const ImportedLibraries libraries(name, file.imported_libraries);

    // A module must not pop up the system's error boxes for a bad file.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = nullptr;
    DWORD error = 0;
    const std::wstring wide_path = to_wide(path);
    auto load = [&] {
        module = module_call(LoadLibraryExW, wide_path.c_str(), HANDLE(nullptr), DWORD(LOAD_WITH_ALTERED_SEARCH_PATH));
        error = GetLastError();
    };
    std::string warning;
    const std::string problem = in_entry_point(name, at_attach, module_x87, load, warning);
    SetErrorMode(previous_mode);
    if (!problem.empty()) {
        if (module) free_module(name, module, module_x87, *this);
        throw HostError(Check::module_fault, problem);
    }
    if (!warning.empty()) warn(warning);
    if (!module)
        throw HostError(Check::module_load,
                        name + ": cannot be loaded as a 32-bit Windows library: " + system_message(error, path));

    for (const auto& gauge : gauges_) {
        if (gauge->module_handle() == module) {
            FreeLibrary(module);  // the loader's count only: the entry point runs at the last
            throw HostError(name + ": is already loaded");
        }
    }
    try {
        // What the system's lookup finds is what the module runs with,
        // and what the frame's checks judge.
        void* linkage = nullptr;
        void* import_table = nullptr;
        Fault fault;
        auto look_up = [&] {
            linkage = reinterpret_cast<void*>(GetProcAddress(module, "Linkage"));
            import_table = reinterpret_cast<void*>(GetProcAddress(module, "ImportTable"));
        };
        if (!call_protected(look_up, fault))
            throw HostError(Check::module_load, fault_while(name, "its exports were looked up", fault));
        gauges_.push_back(std::make_unique<Gauge>(*this,
                                                  name,
                                                  module,
                                                  static_cast<gaugekit::ModuleLinkage*>(linkage),
                                                  static_cast<gaugekit::ImportEntry*>(import_table)));
    } catch (...) {
        free_module(name, module, module_x87, *this);
        throw;
    }
    return *gauges_.back();
}

ServicesCopy::ServicesCopy(const gaugekit::PanelServices& services, const std::string& module_name)
    : table_(static_cast<gaugekit::PanelServices*>(
          VirtualAlloc(nullptr, sizeof(gaugekit::PanelServices), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)))
{
    if (!table_) throw HostError(module_name + ": the host ran out of memory for the module's services table");
    *table_ = services;
}

// Whatever protection the module gave the page.
ServicesCopy::~ServicesCopy() { VirtualFree(table_, 0, MEM_RELEASE); }

Gauge::Gauge(GaugeHost& host, std::string module_name, void* module_handle, gaugekit::ModuleLinkage* linkage,
             gaugekit::ImportEntry* import_table)
    : host_(host),
      module_name_(std::move(module_name)),
      module_(module_handle),
      validator_(module_name_, module_image_of(module_handle)),
      linkage_(linkage),
      import_table_(import_table),
      services_(host_.services_table(), module_name_)
{
    header_ = validator_.check_frame(linkage_, import_table_);
    import_table_[0].table = services_.table();
    watch_module(image().base, image().size);
    static const void* const exit_process =
        reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ExitProcess"));
    if (exit_process) redirect_imports(module_, exit_process, RunningGauge::exit_process_replacement());
}

// A module is unloaded once the threads it started have ended, and only
// then: a problem of its threads or its entry point at the unload ends the
// run, the host being past the point where a gauge's fault is said.
Gauge::~Gauge()
{
    std::string problem;
    const unsigned long limit = RunningGauge::call_limit();
    std::uint32_t start = 0;
    Fault fault;
    if (const std::size_t running = wait_for_module_threads(image().base, limit ? limit : INFINITE, start))
        problem = describe("unload",
                           std::to_string(running) + (running == 1 ? " thread" : " threads") +
                               " the module started still ran after " + std::to_string(limit / 1000) +
                               " s (the first began at " + where_in_module(start) + "); the run ends");
    else if (take_thread_fault(image().base, fault))
        problem = describe("unload",
                           "a thread the module started faulted at " + where_in_module(fault.address) + ": " +
                               fault_description(fault));
    forget_module(image().base);
    if (problem.empty() && module_)
        problem = free_module(module_name_, static_cast<HMODULE>(module_), host_.module_x87_mode(), host_);
    if (problem.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "panelhost: %s\n", problem.c_str());
    std::fflush(stderr);
    last_chance::stop_process(1);
}

}  // namespace panelhost
