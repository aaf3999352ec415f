// The code a module runs, instruction by instruction, against the original
// Pentium: the decoder says which instruction set each instruction belongs
// to, and only the sets of the 8086 to the Pentium and the x87 unit pass.
#include <Zydis/Zydis.h>

#include "simulator/host_error.h"
#include "simulator/module_file.h"
#include "validation/file_checks.h"

namespace panelhost {

namespace {

// Lists what passes instead of what fails, so an instruction set not named here, such as MMX or
// SSE, is reported, and so is one that a later decoder adds.
bool on_the_pentium(ZydisISASet set)
{
    switch (set) {
    case ZYDIS_ISA_SET_I86:
    case ZYDIS_ISA_SET_I186:
    case ZYDIS_ISA_SET_I286REAL:
    case ZYDIS_ISA_SET_I286PROTECTED:
    case ZYDIS_ISA_SET_I386:
    case ZYDIS_ISA_SET_I486REAL:
    case ZYDIS_ISA_SET_I486:
    case ZYDIS_ISA_SET_PENTIUMREAL:
    case ZYDIS_ISA_SET_X87: return true;
    default: return false;
    }
}

std::string instruction_text(const ZydisFormatter& formatter, const ZydisDecodedInstruction& instruction,
                             const ZydisDecodedOperand* operands, std::uint32_t address)
{
    char text[256];
    // Given the address, the formatter prints relative jumps and calls with their absolute
    // targets. If formatting fails, the bare mnemonic still names the instruction in the finding.
    if (ZYAN_FAILED(ZydisFormatterFormatInstruction(&formatter,
                                                    &instruction,
                                                    operands,
                                                    instruction.operand_count_visible,
                                                    text,
                                                    sizeof text,
                                                    address,
                                                    nullptr)))
        return ZydisMnemonicGetString(instruction.mnemonic);
    return text;
}

}  // namespace

// Sweeps each executable section from its first byte to its last without following jumps, so
// routines that nothing calls are checked too. Each offending instruction gives its own finding,
// repeats included.
void check_instructions(const std::string& module_name, const ModuleFile& file, const std::uint8_t* bytes,
                        std::vector<Finding>& found)
{
    ZydisDecoder decoder;
    ZydisFormatter formatter;
    if (ZYAN_FAILED(ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32)) ||
        ZYAN_FAILED(ZydisFormatterInit(&formatter, ZYDIS_FORMATTER_STYLE_ATT)))
        throw HostError("the instruction decoder cannot be set up");
    for (const FileSection& section : file.sections) {
        if (!section.executable()) continue;
        // raw_offset counts from the start of the file, not of the loaded image. No bounds are
        // checked here, so the section's range must lie within bytes.
        const std::uint8_t* code = bytes + section.raw_offset;
        for (std::uint32_t at = 0; at < section.raw_size;) {
            ZydisDecodedInstruction instruction;
            ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
            // The decoder is told how many bytes remain, so an instruction cut off by the
            // section's end fails to decode instead of being read past it.
            if (ZYAN_FAILED(
                    ZydisDecoderDecodeFull(&decoder, code + at, section.raw_size - at, &instruction, operands))) {
                ++at;  // not code: padding or data between routines
                continue;
            }
            if (!on_the_pentium(instruction.meta.isa_set)) {
                // The address the code has when loaded at its preferred base: base 0x6a000000,
                // section start 0x1000 and offset 0x234 give 0x6a001234.
                const std::uint32_t address = file.image_base + section.start + at;
                const std::string place = "section " + section.name + " at " + address_text(address);
                found.push_back({Check::module_instructions,
                                 place,
                                 module_name + ": " + place + ": " +
                                     instruction_text(formatter, instruction, operands, address) +
                                     ": not a Pentium instruction (instruction set " +
                                     ZydisISASetGetString(instruction.meta.isa_set) + ")"});
            }
            // Passing and reported instructions both advance by their decoded length, so the next
            // decode starts on the following instruction and not inside this one.
            at += instruction.length;
        }
    }
}

}  // namespace panelhost
