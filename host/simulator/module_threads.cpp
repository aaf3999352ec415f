#include "simulator/module_threads.h"

#include <windows.h>

namespace panelhost {

namespace {

// Read by the handler on any thread without a lock: a slot is filled before
// its base is published, and its fault before has_fault is set.
struct WatchedModule {
    volatile std::uintptr_t base = 0;
    volatile std::size_t size = 0;
    volatile LONG has_fault = 0;
    volatile LONG fault_taken = 0;
    Fault fault;
};

WatchedModule watched[max_loaded_modules];
// The slots ever used are the first ones: a search stops at their end
// (every module call looks for a fault of its threads).
volatile std::size_t watched_end = 0;
// Faults recorded and not yet taken, of every module: counted before a
// module's has_fault is set, so that a search that finds none (as every
// module call searches) looks at no module.
volatile LONG faults_waiting = 0;
volatile DWORD host_thread = 0;
// Touched by the host's thread alone.
bool watching_entry_point = false;
bool has_entry_point_fault = false;
Fault entry_point_fault;

WatchedModule* module_at(std::uintptr_t address)
{
    for (std::size_t i = 0, end = watched_end; i < end; ++i) {
        WatchedModule& module = watched[i];
        const std::uintptr_t base = module.base;
        if (base != 0 && address >= base && address - base < module.size) return &module;
    }
    return nullptr;
}

void record_fault(const EXCEPTION_RECORD* record, Fault& fault)
{
    fault.code = record->ExceptionCode;
    fault.address = std::uint32_t(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        fault.access = std::uint32_t(record->ExceptionInformation[0]);
        fault.target = std::uint32_t(record->ExceptionInformation[1]);
    }
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const DWORD code = record->ExceptionCode;
    const bool fault = (code & 0xC0000000u) == 0xC0000000u || code == 0x80000100u || code == 0x80000003u;
    if (GetCurrentThreadId() == host_thread) {
        if (fault && watching_entry_point && !has_entry_point_fault) {
            record_fault(record, entry_point_fault);
            has_entry_point_fault = true;
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (!fault || code == 0x80000003u) return EXCEPTION_CONTINUE_SEARCH;
    WatchedModule* module = module_at(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
    if (!module) return EXCEPTION_CONTINUE_SEARCH;
    if (InterlockedCompareExchange(&module->fault_taken, 1, 0) == 0) {
        record_fault(record, module->fault);
        InterlockedIncrement(&faults_waiting);
        InterlockedExchange(&module->has_fault, 1);
    }
    ExitThread(code);
}

}  // namespace

void watch_module_threads()
{
    static PVOID handler = AddVectoredExceptionHandler(1, on_exception);
    (void)handler;
    host_thread = GetCurrentThreadId();
}

bool watch_module(std::uintptr_t base, std::size_t size)
{
    for (std::size_t i = 0; i < max_loaded_modules; ++i) {
        WatchedModule& module = watched[i];
        if (module.base != 0) continue;
        module.size = size;
        module.has_fault = 0;
        module.fault_taken = 0;
        module.fault = {};
        MemoryBarrier();
        module.base = base;
        if (i >= watched_end) watched_end = i + 1;
        return true;
    }
    return false;
}

void forget_module(std::uintptr_t base)
{
    for (WatchedModule& module : watched) {
        if (module.base != base) continue;
        if (InterlockedExchange(&module.has_fault, 0)) InterlockedDecrement(&faults_waiting);
        module.base = 0;
    }
}

void watch_entry_point(bool watching)
{
    watching_entry_point = watching;
    if (watching) has_entry_point_fault = false;
}

bool take_entry_point_fault(Fault& fault)
{
    if (!has_entry_point_fault) return false;
    has_entry_point_fault = false;
    fault = entry_point_fault;
    return true;
}

bool take_thread_fault(std::uintptr_t base, Fault& fault)
{
    if (faults_waiting == 0) return false;
    for (std::size_t i = 0, end = watched_end; i < end; ++i) {
        WatchedModule& module = watched[i];
        if (module.base != base || !module.has_fault) continue;
        fault = module.fault;
        module.has_fault = 0;
        InterlockedDecrement(&faults_waiting);
        return true;
    }
    return false;
}

}  // namespace panelhost
