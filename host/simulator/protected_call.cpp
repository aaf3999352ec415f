#include "simulator/protected_call.h"

#include <windows.h>

#include <malloc.h>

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

// The exceptions that mean the code went wrong: every error-class code
// (the hardware faults, and whatever a module raises and leaves
// unhandled) and the warning-class ones the processor raises.
bool is_fault(DWORD code)
{
    if ((code & 0xC0000000u) == 0xC0000000u) return true;
    switch (code) {
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
    case EXCEPTION_GUARD_PAGE: return true;
    }
    return false;
}

}  // namespace

}  // namespace panelhost

extern "C" int __cdecl panelhost_protected_call(panelhost::ProtectedFrame* frame, void (*routine)(void*),
                                                void* argument);

// Called by the system for an exception raised below the frame and not
// handled there. Resumes in panelhost_protected_call as if the routine had
// returned, with eax holding the frame.
extern "C" EXCEPTION_DISPOSITION __cdecl panelhost_fault_handler(EXCEPTION_RECORD* record, void* establisher,
                                                                 CONTEXT* context, void*)
{
    using namespace panelhost;
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND | EXCEPTION_NONCONTINUABLE))
        return ExceptionContinueSearch;
    if (!is_fault(record->ExceptionCode) || in_host_image(record->ExceptionAddress)) return ExceptionContinueSearch;
    auto* frame = static_cast<ProtectedFrame*>(establisher);
    frame->fault.code = record->ExceptionCode;
    frame->fault.address = std::uint32_t(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        frame->fault.access = std::uint32_t(record->ExceptionInformation[0]);
        frame->fault.target = std::uint32_t(record->ExceptionInformation[1]);
    }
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
)");

namespace panelhost {

bool call_protected(void (*routine)(void*) noexcept, void* argument, Fault& fault)
{
    if (host_image.size == 0) host_image = module_image_of(&__ImageBase);
    ProtectedFrame frame{};
    const bool faulted = panelhost_protected_call(&frame, routine, argument) != 0;
    if (!faulted) return true;
    fault = frame.fault;
    // The overflow used up the stack's guard page: set it again, so that
    // the next overflow is one too.
    if (fault.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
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
    default: break;
    }
    return text;
}

}  // namespace panelhost
