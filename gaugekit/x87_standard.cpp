#include "x87_standard.h"

#include <cstdint>

namespace gaugekit {

namespace {

// The x87 environment as fnstenv stores it in 32-bit protected mode.
struct X87Environment {
    std::uint16_t control, unused_control;
    std::uint16_t status, unused_status;
    std::uint32_t tags, instruction_offset, instruction_selector, operand_offset, operand_selector;
};
static_assert(sizeof(X87Environment) == 28);

// In the status word beside the flags: the stack fault that comes with an
// invalid operation, the error summary and the busy bit that stand for an
// unmasked flag.
constexpr std::uint16_t x87_stack_fault = 0x0040;
constexpr std::uint16_t x87_error_summary = 0x0080;
constexpr std::uint16_t x87_busy = 0x8000;
constexpr std::uint16_t x87_invalid_operation = 0x0001;

}  // namespace

// The status word can be written only as part of the whole environment:
// stored, its flags edited, loaded back with the registers' tags as they
// were.
void x87_clear_flags_unmasked_by(unsigned short host_control)
{
    X87Environment environment;
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    const std::uint16_t unmasked = std::uint16_t(~host_control & x87_exception_bits);
    std::uint16_t cleared = std::uint16_t(unmasked | x87_error_summary | x87_busy);
    if (unmasked & x87_invalid_operation) cleared |= x87_stack_fault;
    environment.status = std::uint16_t(environment.status & ~cleared);
    __asm__ volatile("fldenv %0" : : "m"(environment));
}

}  // namespace gaugekit
