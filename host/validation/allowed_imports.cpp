// What a gauge module may import: functions of Windows 95 (its first
// release) and of DirectSound as DirectX 5 shipped it. Nothing else: no C
// runtime, no function a later Windows added.
#include <cctype>

#include "simulator/host_error.h"
#include "simulator/module_file.h"
#include "validation/file_checks.h"

namespace panelhost {

namespace {

struct AllowedImport {
    const char* library;
    const char* function;
};

const AllowedImport allowed_imports[] = {
    {"KERNEL32.dll", "FindResourceA"},
    {"KERNEL32.dll", "GetModuleFileNameA"},
    {"KERNEL32.dll", "GetModuleHandleA"},
    {"KERNEL32.dll", "LoadResource"},
    {"KERNEL32.dll", "LockResource"},
    {"KERNEL32.dll", "SizeofResource"},
    {"USER32.dll", "GetActiveWindow"},
    {"GDI32.dll", "CreateSolidBrush"},
    {"GDI32.dll", "DeleteObject"},
    {"DSOUND.dll", "DirectSoundCreate"},
};

// Library names are the file system's, whose case does not count.
bool same_library(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

bool allowed(const ImportedFunction& function)
{
    for (const AllowedImport& import : allowed_imports)
        if (same_library(function.library, import.library) && function.name == import.function) return true;
    return false;
}

}  // namespace

void check_imports(const std::string& module_name, const ModuleFile& file, std::vector<Finding>& found)
{
    for (const ImportedFunction& function : file.imported_functions) {
        if (!function.name.empty() && allowed(function)) continue;
        const std::string place = "import table entry at RVA " + address_text(function.rva);
        const std::string what =
            function.name.empty()
                ? "ordinal " + std::to_string(function.ordinal) + " of " + function.library + ": not a named function"
                : function.name + " of " + function.library + ": not a Windows 95 or DirectSound function";
        found.push_back({Check::module_imports, place, module_name + ": " + place + ": " + what});
    }
}

}  // namespace panelhost
