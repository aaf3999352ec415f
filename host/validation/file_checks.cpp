#include "validation/file_checks.h"

#include "simulator/host_error.h"
#include "simulator/module_file.h"

namespace panelhost {

std::vector<Finding> check_module_file(const std::string& module_name, const std::uint8_t* bytes, std::size_t size)
{
    std::vector<Finding> found;
    ModuleFile file;
    // The reader's refusal, as a run meets it; a library that is no gauge
    // module is read on for the other checks.
    try {
        file = read_module_file(module_name, bytes, size);
    } catch (const HostError& error) {
        found.push_back({error.check(), "the file", error.what()});
        if (error.check() != Check::module_exports) return found;
        try {
            file = read_library_file(module_name, bytes, size);
        } catch (const HostError& again) {
            // The same refusal, unless the export was only missing.
            if (again.what() != found.back().message) found.push_back({again.check(), "the file", again.what()});
            return found;
        }
    }
    for (const std::string& name : file.exported_names)
        if (name != "Linkage" && name != "ImportTable")
            found.push_back({Check::module_extra_exports,
                             "export " + name,
                             module_name + ": it exports '" + name + "' besides Linkage and ImportTable"});
    if (file.relocation_count == 0)
        found.push_back({Check::module_relocations,
                         "base relocation directory",
                         module_name + ": it has no base relocations: the system can load it only at " +
                             address_text(file.image_base)});
    check_imports(module_name, file, found);
    check_instructions(module_name, file, bytes, found);
    check_resources(module_name, file, bytes, size, found);
    return found;
}

}  // namespace panelhost
