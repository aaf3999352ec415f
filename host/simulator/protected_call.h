// Runs module code inside an exception frame of the host's, so that a fault
// in it (an access violation, an illegal instruction, a division by zero,
// any exception the module raises and does not handle, the system's
// exception for a routine it does not implement) comes back to the host as
// a description instead of ending the process.
//
// The frame is a structured exception frame set up by a small assembly
// routine. A fault whose instruction lies in the host's own image is a
// fault of the host, not of the module, and is left to the process's
// last-chance handler. On a fault the module's stack is abandoned where it
// stood: the x87 unit is reset, the direction flag cleared and MXCSR set
// back as it was before the call, and the caller must restore its own x87 control word and any other state that
// module code may have left changed.
//
// Inside the frame the host calls each routine of the module through
// module_call, another small assembly routine. It gives the routine the
// module's x87 control word with no exception flag of the host's standing
// where that word unmasks it, and trusts nothing the routine leaves: it
// restores the stack pointer and the registers the host keeps from its own
// copies, clears the direction flag, clears the x87 exceptions, empties the
// x87 stack and puts back the x87 control word and MXCSR of before the
// call; what it found changed, or left raised, is reported.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>

#include "simulator/x87_control.h"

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

// One call into module code, as the assembly routine sees it; the layout
// is the routine's (offsets checked in protected_call.cpp).
struct ModuleCallFrame {
    const void* routine;
    const std::uint32_t* arguments;  // pushed last first, as __stdcall takes them
    std::uint32_t argument_words;
    std::uint32_t returns_double;
    std::uint32_t saved_esp;
    ModuleCallFrame* outer;
    std::uint32_t eax;
    std::int32_t stack_error;  // bytes the routine left the stack pointer off by
    double st0;
    std::uint16_t control_left, status_left;  // the x87 words the routine left
    std::uint32_t mxcsr_left;
    std::uint16_t control_set, control_entry;  // set for the routine; in force before it
    std::uint32_t mxcsr_entry;
};

// What a module's routine left wrong, for the code that watches the call.
struct CallAnomalies {
    std::int32_t stack_error = 0;
    std::uint16_t control_set = 0, control_left = 0;
    std::uint32_t mxcsr_entry = 0, mxcsr_left = 0;
    std::uint16_t status_left = 0;
    bool stack_off() const { return stack_error != 0; }
    bool x87_changed() const { return control_left != control_set || mxcsr_left != mxcsr_entry; }
    // The x87 exception flags left raised that the word the routine was
    // given unmasks: its caller's next x87 instruction would fault.
    std::uint16_t x87_pending() const { return std::uint16_t(status_left & ~control_set & x87_exception_bits); }
};

// What a routine left wrong, as a problem of its module: fatal where the
// stack pointer is off or an x87 flag stands that the caller's next x87
// instruction would meet; otherwise the setting the host set back.
struct CallProblem {
    bool fatal;
    std::string text;
};
CallProblem call_problem(const CallAnomalies& anomalies);

// Collects the anomalies of the module calls made while it lives (the
// innermost watch gets them); a module's routine that faults leaves the
// watches of its callbacks abandoned, which call_protected forgets.
class CallWatch;
extern CallWatch* innermost_watch;

class CallWatch {
public:
    CallWatch() : outer_(innermost_watch) { innermost_watch = this; }
    ~CallWatch() { innermost_watch = outer_; }
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;
    CallAnomalies anomalies;
    bool found = false;

private:
    CallWatch* outer_;
};

// The x87 control word module code runs with.
void set_module_control_word(std::uint16_t word);

// The x87 control word and MXCSR the host ran with when it called the
// module code that is running (a new thread's when none runs): what its
// services run with.
struct HostWords {
    std::uint16_t control;
    std::uint32_t mxcsr;
};
HostWords host_words();

void run_module_call(ModuleCallFrame& frame);

// A __stdcall routine of a module with its arguments, ready to be called
// (the words it points at are its own: it stays where it was made).
struct ModuleCall {
    template <typename Result, typename... Args>
    explicit ModuleCall(Result(__stdcall* routine)(Args...), Args... args)
    {
        constexpr std::size_t words = (0 + ... + ((sizeof(Args) + 3) / 4));
        static_assert(words <= std::size(decltype(arguments){}), "room for every routine the host calls");
        std::size_t at = 0;
        ((__builtin_memcpy(&arguments[at], &args, sizeof(Args)), at += (sizeof(Args) + 3) / 4), ...);
        frame.routine = reinterpret_cast<const void*>(routine);
        frame.arguments = arguments;
        frame.argument_words = words;
        frame.returns_double = std::is_floating_point_v<Result>;
    }
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

    // What the routine returned, once it has.
    template <typename Result>
    Result result() const
    {
        if constexpr (std::is_floating_point_v<Result>)
            return Result(frame.st0);
        else if constexpr (!std::is_void_v<Result>)
            return Result(frame.eax);
    }

    ModuleCallFrame frame{};
    std::uint32_t arguments[4] = {};
    bool returned = false;  // the routine returned, did not fault
};

// Calls a __stdcall routine of a module with its arguments, inside the
// current protected call.
template <typename Result, typename... Args>
Result module_call(Result(__stdcall* routine)(Args...), Args... args)
{
    ModuleCall call(routine, args...);
    run_module_call(call.frame);
    return call.result<Result>();
}

// call_protected and module_call in one, for a call of a module's routine
// and nothing else: returns false when it faulted, with the fault in
// fault. Either way the x87 control word and MXCSR are the caller's again.
bool call_module_protected(ModuleCall& call, Fault& fault);

// "exception 0xc0000005 (access violation writing 0x00000000)"
std::string fault_description(const Fault& fault);

}  // namespace panelhost
