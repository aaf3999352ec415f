#include "simulator/protected_call.h"

#include <windows.h>

#include <malloc.h>

#include <cstddef>

#include "simulator/host_error.h"
#include "simulator/module_image.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the host's own image, from the linker

namespace panelhost {

namespace {

// The frame that panelhost_protected_call keeps on the stack. It begins
// with the system's exception registration record (previous record,
// handler), so the handler is given its address.
struct ProtectedFrame {
    ProtectedFrame* previous;
    void* handler;
    std::uint32_t saved_esp;  // after the routine's own pushes
    std::uint32_t resume_eip;
    std::uint32_t saved_ebp;
    Fault fault;
};

static_assert(sizeof(void*) == 4, "the frame is laid out for the 32-bit build");

// Read before the first protected call, so that the handler reads only
// these two words.
ModuleImage host_image;

bool in_host_image(const void* address) { return host_image.holds(address, 1); }

// Every exception that reaches the frame unhandled means the code went
// wrong: the module handles none it expects. That includes the system's
// exception for a routine it does not implement (0x80000100), which it
// raises as one that cannot be continued.
bool is_fault(DWORD) { return true; }

}  // namespace

CallWatch* innermost_watch = nullptr;

}  // namespace panelhost

extern "C" int __cdecl panelhost_protected_call(panelhost::ProtectedFrame* frame, void (*routine)(void*),
                                                void* argument);
extern "C" [[noreturn]] void __cdecl panelhost_resume(panelhost::ProtectedFrame* frame);
extern "C" void __cdecl panelhost_module_call(panelhost::ModuleCallFrame* frame);
extern "C" {
panelhost::ModuleCallFrame* panelhost_innermost_call = nullptr;
std::uint16_t panelhost_module_control_word = 0x037F;
}

// Called by the system for an exception raised below the frame and not
// handled there. Resumes in panelhost_protected_call as if the routine had
// returned, with eax holding the frame.
extern "C" EXCEPTION_DISPOSITION __cdecl panelhost_fault_handler(EXCEPTION_RECORD* record, void* establisher,
                                                                 CONTEXT* context, void*)
{
    using namespace panelhost;
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if (!is_fault(record->ExceptionCode) || in_host_image(record->ExceptionAddress)) return ExceptionContinueSearch;
    auto* frame = static_cast<ProtectedFrame*>(establisher);
    frame->fault = {};
    frame->fault.code = record->ExceptionCode;
    frame->fault.address = std::uint32_t(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        frame->fault.access = std::uint32_t(record->ExceptionInformation[0]);
        frame->fault.target = std::uint32_t(record->ExceptionInformation[1]);
    }
    // The system does not let such an exception continue, even elsewhere:
    // leave the dispatcher's stack for the frame's resume point directly.
    if (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) panelhost_resume(frame);
    context->Eip = frame->resume_eip;
    context->Esp = frame->saved_esp;
    context->Ebp = frame->saved_ebp;
    context->Eax = DWORD(reinterpret_cast<std::uintptr_t>(frame));
    context->EFlags &= ~0x400u;  // direction flag
    return ExceptionContinueExecution;
}

// int panelhost_protected_call(ProtectedFrame* frame, void (*routine)(void*), void* argument)
// Registers frame at the head of the thread's exception chain (fs:0), calls
// routine(argument) and unregisters it; returns 0. The handler resumes at
// label 1 after a fault, where the frame is unregistered and 1 returned.
asm(R"(
    .text
    .globl _panelhost_protected_call
    .def _panelhost_protected_call; .scl 2; .type 32; .endef
_panelhost_protected_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %eax
    movl %fs:0, %ecx
    movl %ecx, 0(%eax)
    movl $_panelhost_fault_handler, 4(%eax)
    movl %esp, 8(%eax)
    movl $1f, 12(%eax)
    movl %ebp, 16(%eax)
    movl %eax, %fs:0
    pushl 16(%ebp)
    call *12(%ebp)
    addl $4, %esp
    movl 8(%ebp), %eax
    movl 0(%eax), %ecx
    movl %ecx, %fs:0
    xorl %eax, %eax
    jmp 2f
1:
    movl 0(%eax), %ecx
    movl %ecx, %fs:0
    fninit
    cld
    movl $1, %eax
2:
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .globl _panelhost_resume
    .def _panelhost_resume; .scl 2; .type 32; .endef
_panelhost_resume:
    movl 4(%esp), %eax
    movl 8(%eax), %esp
    movl 16(%eax), %ebp
    jmp *12(%eax)
)");

// void panelhost_module_call(ModuleCallFrame* frame)
// Reads the words in force: a call made inside another (a callback from a
// service) takes the outer call's, since the service runs under them (the
// reads cost more than the rest of the way in). Pushes the arguments and
// calls the routine with the module's x87
// control word (loaded only where it is not the host's own), the flags
// cleared first where that word unmasks any exception (a flag the host
// raised would fault in the module). Whatever the routine leaves in the
// stack pointer, the registers the host keeps, the direction flag and the
// floating-point state, the host gets its own back: the stack pointer from
// the frame (found through panelhost_innermost_call, not through any
// register), the registers from the stack it points at; the x87 control
// word as it was before, reloaded where the routine left another (the
// flags cleared first) or left a flag standing that the host's word
// unmasks; the result of a routine that returns a double taken; the x87
// stack emptied, its registers freed and, where the routine left its top
// elsewhere than its result (or nothing) puts it, the unit reset; MXCSR's
// setting as it was, reloaded only where the routine changed it.
asm(R"(
    .text
    .globl _panelhost_module_call
    .def _panelhost_module_call; .scl 2; .type 32; .endef
_panelhost_module_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %eax
    movl _panelhost_innermost_call, %ecx
    movl %ecx, 20(%eax)
    movl %eax, _panelhost_innermost_call
    movl %esp, 16(%eax)
    testl %ecx, %ecx
    jz 10f
    movzwl 50(%ecx), %edx
    movw %dx, 50(%eax)
    movl 52(%ecx), %edx
    movl %edx, 52(%eax)
    jmp 11f
10:
    fnstcw 50(%eax)
    stmxcsr 52(%eax)
11:
    movzwl _panelhost_module_control_word, %ecx
    movw %cx, 48(%eax)
    movzwl 50(%eax), %edx
    cmpl %edx, %ecx
    je 4f
    notl %ecx
    testl $0x3f, %ecx
    jz 5f
    fnclex
5:
    fldcw 48(%eax)
4:
    movl 8(%eax), %ecx
    movl 4(%eax), %edx
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:
    call *0(%eax)
    movl _panelhost_innermost_call, %ecx
    movl %eax, 24(%ecx)
    movl %esp, %eax
    subl 16(%ecx), %eax
    movl %eax, 28(%ecx)
    movl 16(%ecx), %esp
    cld
    fnstsw 42(%ecx)
    fnstcw 40(%ecx)
    stmxcsr 44(%ecx)
    movzwl 40(%ecx), %eax
    movzwl 50(%ecx), %edx
    cmpl %edx, %eax
    jne 6f
    notl %edx
    andl $0x3f, %edx
    testw %dx, 42(%ecx)
    jz 7f
6:
    fnclex
    fldcw 50(%ecx)
7:
    movl 12(%ecx), %edx
    testl %edx, %edx
    je 3f
    fstpl 32(%ecx)
3:
    # Every register tagged empty at once: eight ffree cost about a tenth
    # of an update-only frame (27 calls a frame).
    emms
    negl %edx
    andl $0x3800, %edx
    movzwl 42(%ecx), %eax
    andl $0x3800, %eax
    cmpl %edx, %eax
    je 8f
    fninit
    fldcw 50(%ecx)
8:
    movl 44(%ecx), %eax
    xorl 52(%ecx), %eax
    testl $0xffffffc0, %eax
    jz 9f
    ldmxcsr 52(%ecx)
9:
    movl 20(%ecx), %eax
    movl %eax, _panelhost_innermost_call
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace panelhost {

static_assert(offsetof(ModuleCallFrame, routine) == 0 && offsetof(ModuleCallFrame, arguments) == 4 &&
                  offsetof(ModuleCallFrame, argument_words) == 8 && offsetof(ModuleCallFrame, returns_double) == 12 &&
                  offsetof(ModuleCallFrame, saved_esp) == 16 && offsetof(ModuleCallFrame, outer) == 20 &&
                  offsetof(ModuleCallFrame, eax) == 24 && offsetof(ModuleCallFrame, stack_error) == 28 &&
                  offsetof(ModuleCallFrame, st0) == 32 && offsetof(ModuleCallFrame, control_left) == 40 &&
                  offsetof(ModuleCallFrame, status_left) == 42 && offsetof(ModuleCallFrame, mxcsr_left) == 44 &&
                  offsetof(ModuleCallFrame, control_set) == 48 && offsetof(ModuleCallFrame, control_entry) == 50 &&
                  offsetof(ModuleCallFrame, mxcsr_entry) == 52,
              "the layout panelhost_module_call reads");

void set_module_control_word(std::uint16_t word) { panelhost_module_control_word = word; }

HostWords host_words()
{
    if (const ModuleCallFrame* call = panelhost_innermost_call) return {call->control_entry, call->mxcsr_entry};
    return {0x037F, 0x1F80};
}

namespace {

// What a routine left wrong, for the innermost watch.
void watch_call(ModuleCallFrame& frame)
{
    const bool stack_off = frame.stack_error != 0;
    // MXCSR's flags (its low six bits) are the host's own, raised by its
    // services inside the call; only its setting counts.
    frame.mxcsr_left = (frame.mxcsr_left & ~0x3Fu) | (frame.mxcsr_entry & 0x3Fu);
    const CallAnomalies anomalies = {frame.stack_error,
                                     frame.control_set,
                                     frame.control_left,
                                     frame.mxcsr_entry,
                                     frame.mxcsr_left,
                                     frame.status_left};
    if (!innermost_watch || (!stack_off && !anomalies.x87_changed() && !anomalies.x87_pending()) ||
        innermost_watch->found)
        return;
    innermost_watch->found = true;
    innermost_watch->anomalies = anomalies;
}

// Puts back, after a fault, what the abandoned code had set; the system's
// stack overflow exception used up the stack's guard page: set it again,
// so that the next overflow is one too.
void recover(const Fault& fault, ModuleCallFrame* innermost_call, CallWatch* watch, std::uint16_t module_control_word)
{
    panelhost_innermost_call = innermost_call;
    innermost_watch = watch;
    panelhost_module_control_word = module_control_word;
    if (fault.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
}

void read_host_image()
{
    if (host_image.size == 0) host_image = module_image_of(&__ImageBase);
}

}  // namespace

void run_module_call(ModuleCallFrame& frame)
{
    panelhost_module_call(&frame);
    watch_call(frame);
}

bool call_module_protected(ModuleCall& call, Fault& fault)
{
    read_host_image();
    ProtectedFrame frame;
    CallWatch* const watch = innermost_watch;
    const std::uint16_t module_control_word = panelhost_module_control_word;
    // The words in force before the call are the frame's, stored before
    // any module code ran.
    if (panelhost_protected_call(&frame, reinterpret_cast<void (*)(void*)>(&panelhost_module_call), &call.frame) == 0) {
        call.returned = true;
        watch_call(call.frame);
        return true;
    }
    __asm__ volatile("ldmxcsr %0\n\tfldcw %1" : : "m"(call.frame.mxcsr_entry), "m"(call.frame.control_entry));
    fault = frame.fault;
    recover(fault, call.frame.outer, watch, module_control_word);
    return false;
}

// A routine that returned with the stack pointer elsewhere has run over
// what it was given: the host has its own back, but the module's state is
// past trusting. One that left an x87 exception raised where the word it
// was given unmasks it would fault in the caller's next x87 instruction: a
// fault of the module's, as it would be in the simulator. One that changed
// the floating-point setting is set right.
CallProblem call_problem(const CallAnomalies& anomalies)
{
    if (anomalies.stack_off())
        return {true,
                "the module's code returned with the stack pointer " +
                    std::to_string(anomalies.stack_error < 0 ? -anomalies.stack_error : anomalies.stack_error) +
                    " bytes " + (anomalies.stack_error < 0 ? "below" : "above") +
                    " where it was: it popped the wrong amount or wrecked its frame"};
    if (const std::uint16_t pending = anomalies.x87_pending())
        return {true,
                "the module's code returned with the x87 exception flags " + x87_exception_names(pending) +
                    " raised, which the control word it ran with (" + address_text(anomalies.control_set) +
                    ") unmasks: the caller's next x87 instruction would fault"};
    std::string changed;
    if (anomalies.control_left != anomalies.control_set)
        changed = "the x87 control word " + address_text(anomalies.control_left) + " (it ran with " +
                  address_text(anomalies.control_set) + ")";
    if (anomalies.mxcsr_left != anomalies.mxcsr_entry)
        changed += (changed.empty() ? "" : " and ") + std::string("MXCSR ") + address_text(anomalies.mxcsr_left) +
                   " (it ran with " + address_text(anomalies.mxcsr_entry) + ")";
    return {false, "the module's code left " + changed + "; the host set it back"};
}

bool call_protected(void (*routine)(void*) noexcept, void* argument, Fault& fault)
{
    read_host_image();
    ProtectedFrame frame;
    ModuleCallFrame* const innermost_call = panelhost_innermost_call;
    CallWatch* const watch = innermost_watch;
    const std::uint16_t module_control_word = panelhost_module_control_word;
    // Stored, and read back only after a fault: a read of it right away
    // would wait for the store.
    std::uint32_t mxcsr_before;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr_before));
    const bool faulted = panelhost_protected_call(&frame, routine, argument) != 0;
    if (!faulted) return true;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_before));
    // The calls and watches of the abandoned code are gone.
    fault = frame.fault;
    recover(fault, innermost_call, watch, module_control_word);
    return false;
}

std::string fault_description(const Fault& fault)
{
    std::string text = "exception " + address_text(fault.code);
    switch (fault.code) {
    case EXCEPTION_ACCESS_VIOLATION:
        text += std::string(" (access violation ") +
                (fault.access == 1   ? "writing"
                 : fault.access == 8 ? "executing"
                                     : "reading") +
                " " + address_text(fault.target) + ")";
        break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: text += " (illegal instruction)"; break;
    case EXCEPTION_PRIV_INSTRUCTION: text += " (privileged instruction)"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: text += " (integer division by zero)"; break;
    case EXCEPTION_INT_OVERFLOW: text += " (integer overflow)"; break;
    case EXCEPTION_STACK_OVERFLOW: text += " (stack overflow)"; break;
    case EXCEPTION_BREAKPOINT: text += " (breakpoint)"; break;
    case 0x80000100u: text += " (a routine the system does not implement)"; break;
    default: break;
    }
    return text;
}

}  // namespace panelhost
