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

struct ModuleFile {
    // Offsets from the image base of the two exported records.
    std::uint32_t linkage = 0;
    std::uint32_t import_table = 0;
    // The libraries the module imports from, as the file spells them.
    std::vector<std::string> imported_libraries;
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

// The module file at path (in UTF-8) read whole and checked, as a load
// reads it first; raises HostError "<module_name>: ..." for a file that
// cannot be read or that the host will not load (loading.cpp).
ModuleFile read_module_file_at(const std::string& module_name, const std::string& path);

}  // namespace panelhost
