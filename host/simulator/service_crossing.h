// The way from module code into a service of the host, and back.
//
// Module code may call a service with any floating-point state and any
// flags: x87 exceptions unmasked or one left raised (the host's next x87
// instruction would fault), MXCSR's exceptions unmasked, the direction
// flag set (the host's copies would run backwards). The host's code runs
// under none of it: on the way in, where the module's x87 control word is
// not the host's (the one in force when the host called the module), a
// flag stands that the host's word unmasks or the x87 stack's top is off
// its empty place, the module's x87 state is saved whole and the unit
// reset (fnsave) under the host's word; where MXCSR's setting is not the
// host's, the host's is loaded; a set direction flag is cleared. On the
// way out each is put back as the module had it, a raised flag and all.
//
// Where nothing differs, as nearly always, only the reads are paid. Flags
// raised under a word that masks them are then left as they stand, the
// module's and the host's alike, as the simulator leaves them: saving and
// restoring the x87 environment at every service would cost more than the
// rest of the host's work in an update-only frame (9.5 us a frame against
// 6.4), and such a flag faults only in code that unmasks it without
// clearing the flags first.
#pragma once

#include <cstdint>

#include "simulator/protected_call.h"

namespace panelhost {

// The module's side of the crossing, kept while the host serves it.
struct ModuleSide {
    std::uint16_t control, status;
    std::uint32_t mxcsr;
    std::uint32_t flags;
    bool x87_saved, mxcsr_set;
    std::uint8_t x87[108];  // as fnsave writes it, where x87_saved
};

constexpr std::uint32_t direction_flag = 0x400;
constexpr std::uint16_t x87_stack_top = 0x3800;
constexpr std::uint32_t mxcsr_flags = 0x3F;

inline void enter_host(ModuleSide& side)
{
    __asm__ volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2\n\tpushfl\n\tpopl %3"
                     : "=m"(side.control), "=m"(side.status), "=m"(side.mxcsr), "=r"(side.flags)
                     :
                     : "memory");
    if (side.flags & direction_flag) __asm__ volatile("cld" ::: "memory");
    const HostWords host = host_words();
    side.x87_saved = side.control != host.control || (side.status & x87_stack_top) != 0 ||
                     (side.status & ~host.control & x87_exception_bits) != 0;
    if (side.x87_saved) __asm__ volatile("fnsave %0\n\tfldcw %1" : "=m"(side.x87) : "m"(host.control) : "memory");
    side.mxcsr_set = ((side.mxcsr ^ host.mxcsr) & ~mxcsr_flags) != 0;
    if (side.mxcsr_set) __asm__ volatile("ldmxcsr %0" : : "m"(host.mxcsr) : "memory");
}

inline void leave_host(const ModuleSide& side)
{
    if (side.mxcsr_set) __asm__ volatile("ldmxcsr %0" : : "m"(side.mxcsr) : "memory");
    if (side.x87_saved) __asm__ volatile("frstor %0" : : "m"(side.x87) : "memory");
    if (side.flags & direction_flag) __asm__ volatile("std" ::: "memory");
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
