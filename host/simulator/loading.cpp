// Loading a module as the simulator does: the system loader maps the file,
// the exports name the frame records, and the host stores its services
// table in ImportTable[0] before it calls anything.
#include <windows.h>

#include "simulator/panel_host.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

std::string file_name_of(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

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

    // A module must not pop up the system's error boxes for a bad file.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(to_wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetErrorMode(previous_mode);
    if (!module)
        throw HostError(name + ": cannot be loaded as a 32-bit Windows library: " + system_message(error, path));

    for (const auto& gauge : gauges_) {
        if (gauge->module_handle() == module) {
            FreeLibrary(module);
            throw HostError(name + ": is already loaded");
        }
    }
    try {
        gauges_.push_back(std::make_unique<Gauge>(*this, name, module));
    } catch (...) {
        FreeLibrary(module);
        throw;
    }
    return *gauges_.back();
}

Gauge::Gauge(GaugeHost& host, std::string module_name, void* module_handle)
    : host_(host),
      module_name_(std::move(module_name)),
      module_(module_handle),
      validator_(module_name_, module_image_of(module_handle))
{
    auto* module = static_cast<HMODULE>(module_);
    linkage_ = reinterpret_cast<gaugekit::ModuleLinkage*>(GetProcAddress(module, "Linkage"));
    import_table_ = reinterpret_cast<gaugekit::ImportEntry*>(GetProcAddress(module, "ImportTable"));
    header_ = validator_.check_frame(linkage_, import_table_);
    import_table_[0].table = &host_.services_table();
}

Gauge::~Gauge()
{
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

}  // namespace panelhost
