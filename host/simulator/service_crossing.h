// The way from module code into a service of the host, and back.
//
// Module code may call a service with any floating-point state and any
// flags: x87 exceptions unmasked or one left raised (the host's next x87
// instruction would fault), MXCSR's exceptions unmasked, the direction
// flag set (the host's copies would run backwards). The host's code runs
// under none of it: on the way in, the module's x87 state is saved whole
// and the unit reset (fnsave), its MXCSR and flags kept, the direction
// flag cleared and the host's x87 control word and MXCSR loaded (those in
// force when it called the module); on the way out the module's state is
// put back as it was, a raised flag and all, so that what it left is still
// its own to meet.
#pragma once

#include <cstdint>

#include "simulator/protected_call.h"

namespace panelhost {

// The module's side of the crossing, kept while the host serves it.
struct ModuleSide {
    std::uint8_t x87[108];  // as fnsave writes it
    std::uint32_t mxcsr;
    std::uint32_t flags;
};

inline void enter_host(ModuleSide& side)
{
    __asm__ volatile("pushfl\n\tpopl %0\n\tcld\n\tfnsave %1\n\tstmxcsr %2"
                     : "=r"(side.flags), "=m"(side.x87), "=m"(side.mxcsr)
                     :
                     : "memory");
    const HostWords host = host_words();
    __asm__ volatile("fldcw %0\n\tldmxcsr %1" : : "m"(host.control), "m"(host.mxcsr) : "memory");
}

inline void leave_host(const ModuleSide& side)
{
    __asm__ volatile("frstor %0\n\tldmxcsr %1\n\tpushl %2\n\tpopfl"
                     :
                     : "m"(side.x87), "m"(side.mxcsr), "r"(side.flags)
                     : "memory", "cc");
}

// crossing<service>: service, entered and left so.
template <auto service>
struct Crossing;

template <typename Result, typename... Args, Result(__stdcall* service)(Args...)>
struct Crossing<service> {
    static Result __stdcall enter(Args... args)
    {
        ModuleSide side;
        enter_host(side);
        const Result result = service(args...);
        leave_host(side);
        return result;
    }
};

template <auto service>
constexpr auto crossing = &Crossing<service>::enter;

}  // namespace panelhost
