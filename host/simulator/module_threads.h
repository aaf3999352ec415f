// Threads that module code starts. A fault on such a thread, at an address
// of a loaded module, is that module's: a vectored handler records it for
// the module and ends the thread, and the host finds it when it next calls
// the module (or when the call that started the thread returns).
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

// The first fault on a thread of the module at base, taken once.
bool take_thread_fault(std::uintptr_t base, Fault& fault);

// A library's entry point runs inside the system's loader, which catches
// a fault of it (the load fails, or the unload goes on). While watching,
// the first fault on the host's thread is kept; take_entry_point_fault
// gives it once.
void watch_entry_point(bool watching);
bool take_entry_point_fault(Fault& fault);

}  // namespace panelhost
