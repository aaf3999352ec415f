// Runs module code inside an exception frame of the host's, so that a fault
// in it (an access violation, an illegal instruction, a division by zero,
// an exception the module raises and does not handle) comes back to the
// host as a description instead of ending the process.
//
// The frame is a structured exception frame set up by a small assembly
// routine. A fault whose instruction lies in the host's own image is a
// fault of the host, not of the module, and is left to the process's
// last-chance handler. On a fault the module's stack is abandoned where it
// stood: the x87 unit is reset and the direction flag cleared, and the
// caller must restore its own x87 control word and any other state that
// module code may have left changed.
#pragma once

#include <cstdint>
#include <string>

namespace panelhost {

struct Fault {
    std::uint32_t code = 0;     // the exception code, e.g. 0xC0000005
    std::uint32_t address = 0;  // the faulting instruction
    // For an access violation: 0 read, 1 write, 8 execute, and the address
    // that was accessed.
    std::uint32_t access = 0;
    std::uint32_t target = 0;
};

// Calls routine(argument). Returns true when it returned normally, false
// when it faulted, with the fault described in fault. routine must not let
// a C++ exception escape: none may cross the assembly frame.
bool call_protected(void (*routine)(void*) noexcept, void* argument, Fault& fault);

template <typename Call>
bool call_protected(Call& call, Fault& fault)
{
    return call_protected([](void* argument) noexcept { (*static_cast<Call*>(argument))(); },
                          const_cast<void*>(static_cast<const void*>(&call)),
                          fault);
}

// "exception 0xc0000005 (access violation writing 0x00000000)"
std::string fault_description(const Fault& fault);

}  // namespace panelhost
