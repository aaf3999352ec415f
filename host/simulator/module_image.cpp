/*
 * Reads the headers and tables of a module that the system loader has already mapped, and changes
 * slots of its import address tables. The module handle is taken as the image's base address, and
 * table entries are found by adding their offsets to it. The functions keep no state and check no
 * bounds, so they need a handle to a well-formed, mapped 32-bit module. redirect_imports changes
 * its slots through write_import_slot, while import_slot only finds a slot and leaves the writing
 * to its caller.
 */
#include "simulator/module_image.h"

#include <windows.h>

#include <cstring>

namespace panelhost {

namespace {

// The DOS header at the base holds the offset of the NT headers in e_lfanew. The result points
// into the image and is valid only while the module stays loaded.
const IMAGE_NT_HEADERS32* nt_headers(void* module_handle)
{
    auto* base = static_cast<const std::uint8_t*>(module_handle);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& directory(void* module_handle, int index)
{
    return nt_headers(module_handle)->OptionalHeader.DataDirectory[index];
}

}  // namespace

ModuleImage module_image_of(void* module_handle)
{
    const IMAGE_NT_HEADERS32* nt = nt_headers(module_handle);
    ModuleImage image{reinterpret_cast<std::uintptr_t>(module_handle), nt->OptionalHeader.SizeOfImage, {}};
    const IMAGE_DATA_DIRECTORY& resources = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    // Turned into an absolute address here, unlike the start of a section, which stays an offset
    // from the base. Without resources both fields keep their 0.
    if (resources.VirtualAddress != 0) {
        image.resources = image.base + resources.VirtualAddress;
        image.resources_size = resources.Size;
    }
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // A virtual size of 0 falls back to the raw size, as in read_sections, so the two views of
        // a module agree.
        const std::size_t size = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        image.sections.push_back({section->VirtualAddress,
                                  size,
                                  (section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0,
                                  (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
    }
    return image;
}

std::vector<std::string> exported_names(void* module_handle)
{
    std::vector<std::string> names;
    const auto& dir = directory(module_handle, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (dir.VirtualAddress == 0) return names;
    auto* base = static_cast<const std::uint8_t*>(module_handle);
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* name_rvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // The table holds offsets, not pointers, so the base is added twice: once to reach the table
    // and once for each name.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + name_rvas[i]));
    // Exports by ordinal alone have no name; count them so that they show.
    for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i) names.emplace_back("#ordinal");
    return names;
}

std::vector<std::string> imported_libraries(void* module_handle)
{
    std::vector<std::string> names;
    const auto& dir = directory(module_handle, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress == 0) return names;
    auto* base = static_cast<const std::uint8_t*>(module_handle);
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); entry->Name != 0;
         ++entry) {
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    return names;
}

void redirect_imports(void* module_handle, const void* original, const void* replacement)
{
    const auto& dir = directory(module_handle, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress == 0) return;
    auto* base = static_cast<std::uint8_t*>(module_handle);
    // A descriptor with no name or no address table ends the list, the same rule as in
    // read_imports.
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         entry->Name != 0 && entry->FirstThunk != 0;
         ++entry) {
        // Goes on after a match, so each slot that holds original is changed, whichever library it
        // belongs to. The comparison is by address, and a null slot ends a library's table.
        for (auto* slot = reinterpret_cast<const void**>(base + entry->FirstThunk); *slot; ++slot)
            if (*slot == original) write_import_slot(slot, replacement);
    }
}

const void** import_slot(void* module_handle, const char* library, const char* routine)
{
    const auto& dir = directory(module_handle, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress == 0) return nullptr;
    auto* base = static_cast<std::uint8_t*>(module_handle);
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); entry->Name;
         ++entry) {
        // Library names are compared without case, routine names below with case. If a matching
        // library lacks the routine, the search goes on, as a later descriptor may name the same
        // library again.
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
        // The names stand in the lookup table; the addresses the code calls
        // through, in the address table beside it.
        const DWORD lookup = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + lookup);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + entry->FirstThunk);
        // The two tables run in parallel, so both pointers must step together: the name at
        // position 3 belongs to the address at position 3. This holds for the entries skipped as
        // ordinals too.
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(name->Name), routine) == 0)
                return reinterpret_cast<const void**>(&addresses->u1.Function);
        }
    }
    return nullptr;
}

void write_import_slot(const void** slot, const void* value)
{
    DWORD previous = 0;
    // The page must be writable before the store, or the store would fault. The old protection is
    // then put back; the second call needs somewhere to write the protection it replaces, so
    // previous serves again.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, previous, &previous);
}

int required_windows_version(void* module_handle)
{
    const auto& header = nt_headers(module_handle)->OptionalHeader;
    // Version 5.1 becomes 501 and 4.0 becomes 400, so plain integers compare in version order.
    // With 4.0 for the system and 5.1 for the subsystem the result is 501.
    const int os = header.MajorOperatingSystemVersion * 100 + header.MinorOperatingSystemVersion;
    const int subsystem = header.MajorSubsystemVersion * 100 + header.MinorSubsystemVersion;
    return os > subsystem ? os : subsystem;
}

bool has_tls_directory(void* module_handle)
{
    // Looks at the address alone, where Reader::read refuses a file for a set size as well.
    return directory(module_handle, IMAGE_DIRECTORY_ENTRY_TLS).VirtualAddress != 0;
}

}  // namespace panelhost
