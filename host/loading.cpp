// Loading a module as the simulator does: the system loader maps the file,
// the exports name the frame records, and the host stores its services
// table in ImportTable[0] before it calls anything.
#include <windows.h>

#include "panel_host.h"

namespace panelhost {

namespace {

std::string file_name_of(const std::string& path)
{
    // Both separators count, since Windows takes either: "a/b\c.gau" gives "c.gau", and a path
    // ending in a separator gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string system_message(DWORD code)
{
    char buffer[512] = {};
    FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, sizeof buffer, nullptr);
    // System texts end in a line break, which would split the one-line error message. If
    // FormatMessageA knows no text for the code, the zeroed buffer gives an empty string and the
    // number is reported instead.
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

Gauge& PanelHost::load(const std::string& path)
{
    const std::string name = file_name_of(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw HostError(name + ": no such file: " + path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw HostError(name + ": is a folder, not a gauge module: " + path);

    // A module must not pop up the system's error boxes for a bad file.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before SetErrorMode, which could overwrite the loader's error code.
    const DWORD error = GetLastError();
    SetErrorMode(previous_mode);
    if (!module) throw HostError(name + ": cannot be loaded as a 32-bit Windows library: " + system_message(error));

    // Loading a file that is already mapped returns the same handle and adds a reference.
    // FreeLibrary drops just that reference, so the earlier gauge keeps its module.
    for (const auto& gauge : gauges_) {
        if (gauge->module_handle() == module) {
            FreeLibrary(module);
            throw HostError(name + ": is already loaded");
        }
    }
    try {
        gauges_.push_back(std::make_unique<Gauge>(*this, name, module));
    } catch (...) {
        // When the Gauge constructor throws, ~Gauge does not run, so the handle has to be released
        // here.
        FreeLibrary(module);
        throw;
    }
    return *gauges_.back();
}

Gauge::Gauge(PanelHost& host, std::string module_name, void* module_handle)
    : host_(host),
      module_name_(std::move(module_name)),
      module_(module_handle),
      validator_(module_name_, module_image_of(module_handle))
{
    auto* module = static_cast<HMODULE>(module_);
    linkage_ = reinterpret_cast<gaugekit::ModuleLinkage*>(GetProcAddress(module, "Linkage"));
    import_table_ = reinterpret_cast<gaugekit::ImportEntry*>(GetProcAddress(module, "ImportTable"));
    // GetProcAddress returns null for a missing export, so both pointers go through check_frame
    // before the next line writes through import_table_.
    header_ = validator_.check_frame(linkage_, import_table_);
    import_table_[0].table = &host_.services_table();
}

Gauge::~Gauge()
{
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

}  // namespace panelhost
