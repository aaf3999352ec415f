// Threads that module code starts. A fault on such a thread is that
// module's: one at an address of a loaded module, at once (a vectored
// handler); any other that nobody handles (in a system library, at address
// 0), through the process's last-chance filter, when the thread began in a
// loaded module. It is recorded for the module and the thread ends; the
// host finds it when it next calls the module (or when the call that
// started the thread returns, or at the unload).
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/protected_call.h"

namespace panelhost {

// The most modules the host keeps loaded at once.
constexpr std::size_t max_loaded_modules = 1024;

// Installs the handler (once) and takes the calling thread as the host's,
// whose faults the protected calls handle.
void watch_module_threads();

// Returns false when max_loaded_modules are already watched.
bool watch_module(std::uintptr_t base, std::size_t size);
void forget_module(std::uintptr_t base);

// Waits up to milliseconds (INFINITE for no limit) for every thread that
// began in the watched module at base to end; returns how many still run,
// with where the first of them began.
std::size_t wait_for_module_threads(std::uintptr_t base, unsigned long milliseconds, std::uint32_t& first_start);

// Where the module that the calling thread began in is loaded, or 0 on the
// host's thread and on a thread that began elsewhere.
std::uintptr_t module_of_this_thread();

// The file name of the module loaded at base, in UTF-8 (cut to fit size),
// or "" when the system cannot say.
void module_name_of(std::uintptr_t base, char* name, std::size_t size);

// The first fault on a thread of the module at base, taken once (every
// module call asks: the count of faults waiting answers it nearly always).
extern volatile long faults_waiting;
bool take_waiting_thread_fault(std::uintptr_t base, Fault& fault);
inline bool take_thread_fault(std::uintptr_t base, Fault& fault)
{
    return faults_waiting != 0 && take_waiting_thread_fault(base, fault);
}

// A library's entry point runs inside the system's loader, which catches
// a fault of it (the load fails, or the unload goes on). While watching,
// the first fault on the host's thread is kept; take_entry_point_fault
// gives it once.
void watch_entry_point(bool watching);
bool take_entry_point_fault(Fault& fault);

}  // namespace panelhost
