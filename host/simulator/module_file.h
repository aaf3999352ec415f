// A module file read as bytes, before the system loader sees it.
//
// The system loader trusts a library's headers: a size that runs past the
// end of the file, a directory outside the image or a count of exports
// larger than their table can take it down, naming nothing. The host reads
// the headers first and refuses such a file with one message. It checks
// everything the loader and the host read at load: the headers and the
// section table within the file, every section's raw data within the file
// and every section within the image, in order and apart; every data
// directory within the image; the entry point in code; the export
// directory whole, in readable data, with Linkage and ImportTable exported
// as data in writable sections; no thread-local storage directory (whose
// callbacks would run module code inside the loader); the import
// directory, its names and its thunks whole; the base relocations within
// the image. Plain arithmetic on bytes, no call to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panelhost {

// A section as the file lays it out and the loader maps it.
struct FileSection {
    std::string name;
    std::uint32_t start = 0, size = 0;  // in the image
    std::uint32_t raw_offset = 0, raw_size = 0;
    std::uint32_t flags = 0;

    bool executable() const { return flags & 0x20000000u; }
};

// A function the module imports: by name, or by ordinal with name empty.
struct ImportedFunction {
    std::string library;
    std::string name;
    std::uint32_t ordinal = 0;
    std::uint32_t rva = 0;  // its entry in the module's import table
};

struct ModuleFile {
    // Offsets from the image base of the two exported records.
    std::uint32_t linkage = 0;
    std::uint32_t import_table = 0;
    // The libraries the module imports from, as the file spells them.
    std::vector<std::string> imported_libraries;
    // Everything else the reader finds on its way, for the validator.
    std::uint32_t image_base = 0;
    std::vector<FileSection> sections;
    std::vector<std::string> exported_names;
    std::vector<ImportedFunction> imported_functions;
    std::uint32_t relocation_count = 0;
    std::uint32_t resources = 0, resources_size = 0;  // the resource directory
    // The name of the gauge Linkage names first, as the file holds it; ""
    // where the records it is reached through do not lie in the image.
    std::string gauge_name;
};

// The most a module may take in memory: far above any gauge, far below
// what a 32-bit process can map.
constexpr std::uint32_t max_module_image_size = 256u << 20;

// Reads and checks the headers of bytes[0, size); raises HostError
// "<module_name>: <what is wrong>" for a file the host will not load.
ModuleFile read_module_file(const std::string& module_name, const std::uint8_t* bytes, std::size_t size);

// The whole file at path, as the host reads a module; HostError naming the
// module when it cannot be read or is above max_module_image_size.
std::vector<std::uint8_t> read_module_bytes(const std::string& module_name, const std::string& path);

// The same checks but the two exports: a library that lacks Linkage or
// ImportTable comes back with its offset 0.
ModuleFile read_library_file(const std::string& module_name, const std::uint8_t* bytes, std::size_t size);
// The module file at path (in UTF-8) read whole and checked, as a load
// reads it first; raises HostError "<module_name>: ..." for a file that
// cannot be read or that the host will not load (loading.cpp).
ModuleFile read_module_file_at(const std::string& module_name, const std::string& path);

}  // namespace panelhost
