// What a gauge module may import: functions of Windows 95 (its first
// release) and of DirectSound as DirectX 5 shipped it, by name. Nothing
// else: no C runtime, no function a later Windows added.
#include "simulator/host_error.h"
#include "simulator/module_file.h"
#include "validation/file_checks.h"
#include "validation/windows95_functions.h"

namespace panelhost {

void check_imports(const std::string& module_name, const ModuleFile& file, std::vector<Finding>& found)
{
    for (const ImportedFunction& function : file.imported_functions) {
        if (!function.name.empty() && windows95_function(function.library, function.name)) continue;
        const std::string place = "import table entry at RVA " + address_text(function.rva);
        const std::string what =
            function.name.empty()
                ? "ordinal " + std::to_string(function.ordinal) + " of " + function.library + ": not a named function"
                : function.name + " of " + function.library + ": not a Windows 95 or DirectSound function";
        found.push_back({Check::module_imports, place, module_name + ": " + place + ": " + what});
    }
}

}  // namespace panelhost
