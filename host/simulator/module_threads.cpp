#include "simulator/module_threads.h"

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <vector>

#include "last_chance/last_chance.h"
#include "last_chance/run_state.h"

namespace panelhost {

// Faults recorded and not yet taken, of every module: counted before a
// module's has_fault is set, so that a search that finds none (as every
// module call searches) looks at no module.
volatile LONG faults_waiting = 0;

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
volatile DWORD host_thread = 0;
// Touched by the host's thread alone.
bool watching_entry_point = false;
bool has_entry_point_fault = false;
Fault entry_point_fault;

// The system's own query of where a thread began (its Win32 start
// address, information class 9), looked up once.
using QueryThread = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
QueryThread query_thread = nullptr;

std::uintptr_t start_of(HANDLE thread)
{
    void* start = nullptr;
    if (!query_thread || query_thread(thread, 9, &start, sizeof start, nullptr) != 0) return 0;
    return reinterpret_cast<std::uintptr_t>(start);
}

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

// The module's first fault on its threads, kept once.
void keep_fault(WatchedModule& module, const EXCEPTION_RECORD* record)
{
    if (InterlockedCompareExchange(&module.fault_taken, 1, 0) != 0) return;
    record_fault(record, module.fault);
    InterlockedIncrement(&faults_waiting);
    InterlockedExchange(&module.has_fault, 1);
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
    if (!fault) return EXCEPTION_CONTINUE_SEARCH;
    // Whatever filter module code put in its place, the host's own meets
    // the fault if nobody handles it.
    last_chance::reinstall();
    if (code == 0x80000003u) return EXCEPTION_CONTINUE_SEARCH;
    WatchedModule* module = module_at(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
    if (!module) return EXCEPTION_CONTINUE_SEARCH;
    keep_fault(*module, record);
    ExitThread(code);
}

// The last-chance filter's question: an unhandled exception on a thread
// that began in a module is the module's.
bool claim_thread_fault(void* pointers)
{
    if (GetCurrentThreadId() == host_thread) return false;
    WatchedModule* module = module_at(start_of(GetCurrentThread()));
    if (!module) return false;
    keep_fault(*module, static_cast<EXCEPTION_POINTERS*>(pointers)->ExceptionRecord);
    return true;
}

}  // namespace

// The file name of the module loaded at base, in UTF-8 (cut to fit), or
// "" when the system cannot say.
void module_name_of(std::uintptr_t base, char* name, std::size_t size)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(base), path, MAX_PATH);
    const wchar_t* file = path;
    for (DWORD i = 0; i < length; ++i)
        if (path[i] == L'\\' || path[i] == L'/') file = path + i + 1;
    name[0] = '\0';
    if (length != 0 && !WideCharToMultiByte(CP_UTF8, 0, file, -1, name, int(size), nullptr, nullptr)) name[0] = '\0';
}

namespace {

// Every thread of the process, as it starts and as it ends (the system
// calls the program's thread callbacks on the thread itself): one that
// began in a loaded module is counted in the run's shared state, with the
// module's name, for the supervisor to name should the process end while
// no call of that module runs.
void NTAPI on_thread(PVOID, DWORD reason, PVOID)
{
    if ((reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH) || host_thread == 0) return;
    const WatchedModule* module = module_at(start_of(GetCurrentThread()));
    if (!module) return;
    last_chance::RunState& run = last_chance::run_state();
    if (reason == DLL_THREAD_DETACH) {
        InterlockedDecrement(reinterpret_cast<volatile LONG*>(&run.module_threads));
        return;
    }
    module_name_of(module->base, run.thread_module, sizeof run.thread_module);
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&run.module_threads));
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLM"), used)) const PIMAGE_TLS_CALLBACK panelhost_thread_callback = on_thread;

std::uintptr_t module_of_this_thread()
{
    if (GetCurrentThreadId() == host_thread) return 0;
    const WatchedModule* module = module_at(start_of(GetCurrentThread()));
    return module ? module->base : 0;
}

void watch_module_threads()
{
    static PVOID handler = AddVectoredExceptionHandler(1, on_exception);
    (void)handler;
    query_thread = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    last_chance::set_claim(claim_thread_fault);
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

std::size_t wait_for_module_threads(std::uintptr_t base, unsigned long milliseconds, std::uint32_t& first_start)
{
    WatchedModule* const module = module_at(base);
    if (!module) return 0;
    std::vector<HANDLE> threads;
    std::vector<std::uintptr_t> starts;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        const std::uintptr_t start = start_of(thread);
        if (module_at(start) == module) {
            threads.push_back(thread);
            starts.push_back(start);
        } else {
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
    const DWORD began = GetTickCount();
    std::size_t running = 0;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const DWORD spent = GetTickCount() - began;
        const DWORD left = milliseconds == INFINITE ? INFINITE : milliseconds > spent ? milliseconds - spent : 0;
        if (WaitForSingleObject(threads[i], left) != WAIT_OBJECT_0 && running++ == 0)
            first_start = std::uint32_t(starts[i]);
        CloseHandle(threads[i]);
    }
    return running;
}

bool take_waiting_thread_fault(std::uintptr_t base, Fault& fault)
{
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
