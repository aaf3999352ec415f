// What a loaded module's image says about itself: where it lies in memory,
// which names it exports and which libraries it imports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panelhost {

// A section of the mapped image, as its header describes it.
struct ImageSection {
    std::uintptr_t start = 0;  // offset from the image base
    std::size_t size = 0;
    bool writable = false;
    bool executable = false;
};

struct ModuleImage {
    std::uintptr_t base = 0;
    std::size_t size = 0;  // SizeOfImage: every address of the module lies below base + size
    std::vector<ImageSection> sections;
    // The resource data, which the host reads its bitmaps from.
    std::uintptr_t resources = 0;
    std::size_t resources_size = 0;

    bool holds(const void* address, std::size_t bytes) const
    {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        return a >= base && bytes <= size && a - base <= size - bytes;
    }

    // True when every byte of [address, address + bytes) lies in a
    // section that the host may write, or whose code it may call.
    bool writable(const void* address, std::size_t bytes) const;
    bool executable(const void* address) const;
};

// Reads the mapped image of a module loaded by the system loader.
ModuleImage module_image_of(void* module_handle);

std::vector<std::string> exported_names(void* module_handle);

// Library names as the import directory spells them (e.g. "KERNEL32.dll").
std::vector<std::string> imported_libraries(void* module_handle);

// The Windows version the image asks for (the higher of its operating
// system and subsystem versions), as major * 100 + minor.
int required_windows_version(void* module_handle);

// Points every slot of the module's import address tables that holds
// original at replacement instead.
void redirect_imports(void* module_handle, const void* original, const void* replacement);

// The import address table's slot through which the module calls routine
// of library (in any case), imported by name; null when it imports no such
// routine.
const void** import_slot(void* module_handle, const char* library, const char* routine);

// Writes value into an import address table's slot, which the loader left
// read-only.
void write_import_slot(const void** slot, const void* value);

// True when the module has a thread-local storage directory.
bool has_tls_directory(void* module_handle);

}  // namespace panelhost
