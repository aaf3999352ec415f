/*
 * Measures what the process holds by probing: it walks the address space, tries handle values,
 * makes regions until no more can be made and goes through a snapshot of threads. process_usage
 * gathers the four numbers one after another, and growth compares two such gatherings, saying
 * nothing of what shrank.
 */
#include "validation/process_usage.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdint>
#include <vector>

namespace panelhost {

namespace {

unsigned long free_gdi_places()
{
    // The regions are kept until the count is finished, as freeing one at once would leave its
    // place to be counted again. The limit of 200000 ends the loop where creation does not fail.
    // Until the second loop has run, other threads may find no place for a GDI object.
    std::vector<HRGN> made;
    for (HRGN region; made.size() < 200000 && (region = CreateRectRgn(0, 0, 1, 1));) made.push_back(region);
    for (HRGN region : made) DeleteObject(region);
    return static_cast<unsigned long>(made.size());
}

// The process's private bytes, summed over its committed private memory:
// Wine's process counters answer 0.
std::size_t private_bytes()
{
    std::size_t bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    // Each query starts where the last region ended, and the walk is over when VirtualQuery no
    // longer fills the structure.
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
        // A sum that wraps past the top of the address space would start the walk again from the
        // bottom.
        if (static_cast<const char*>(region.BaseAddress) + region.RegionSize < at) break;
    }
    return bytes;
}

// The process's open kernel handles, found by asking after every handle
// value up to 64K: Wine's handle count answers 0, and hands out small
// values first.
unsigned long open_handles()
{
    unsigned long count = 0;
    DWORD flags = 0;
    // Handle values are multiples of four, so 16383 of them are asked after.
    for (std::uintptr_t value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

void add_growth(std::string& text, const char* what, long long grown)
{
    if (grown <= 0) return;
    text += std::string(text.empty() ? "" : ", ") + what + " +" + std::to_string(grown);
}

}  // namespace

int threads_of_this_process()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

ProcessUsage process_usage()
{
    return {double(private_bytes()) / 1024.0,
            open_handles(),
            free_gdi_places(),
            static_cast<unsigned long>(threads_of_this_process())};
}

std::string growth(const ProcessUsage& before, const ProcessUsage& after, double heap_rounding_kib)
{
    std::string text;
    // The rounding is a threshold and is not taken off: from 1000 to 1100 KiB with a rounding of
    // 64 reports +100, while 1050 reports nothing.
    if (after.private_kib > before.private_kib + heap_rounding_kib)
        add_growth(text, "private KiB", (long long)(after.private_kib - before.private_kib));
    // The other way round than the rest, as fewer free places mean more objects: 10000 before and
    // 9500 after give +500. The casts make a fall negative, where unsigned numbers would wrap to a
    // huge growth.
    add_growth(text, "GDI objects", (long long)before.free_gdi_places - (long long)after.free_gdi_places);
    add_growth(text, "handles", (long long)after.handles - (long long)before.handles);
    add_growth(text, "threads", (long long)after.threads - (long long)before.threads);
    return text;
}

}  // namespace panelhost
