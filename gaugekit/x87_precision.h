// The x87 unit rounds to whatever precision its control word says, and the
// host may have left it at extended (64-bit significand) or lowered it to
// single precision. The gauges' conversions are defined in double precision,
// so a callback sets double precision around its arithmetic and restores the
// host's setting before it returns.
//
// The operand constraints tie the value to the control-word switches: the
// arithmetic cannot be moved before the first or after the second.
#pragma once

namespace gaugekit {

inline constexpr unsigned short x87_precision_mask = 0x0300;
inline constexpr unsigned short x87_precision_double = 0x0200;

template <typename Convert>
inline double at_double_precision(double value, Convert convert)
{
    unsigned short host_control;
    __asm__ volatile("fnstcw %0" : "=m"(host_control));
    unsigned short ours = static_cast<unsigned short>((host_control & ~x87_precision_mask) | x87_precision_double);
    __asm__ volatile("fldcw %1" : "+t"(value) : "m"(ours));
    double result = convert(value);
    __asm__ volatile("fldcw %1" : "+t"(result) : "m"(host_control));
    return result;
}

// The same for a conversion of several values: inputs is a plain record of
// them (tied to the switch to double precision as a whole), and the result
// may be any plain record (stored, and so rounded to double, before the
// switch back).
template <typename Inputs, typename Convert>
inline auto at_double_precision(Inputs inputs, Convert convert)
{
    unsigned short host_control;
    __asm__ volatile("fnstcw %0" : "=m"(host_control));
    unsigned short ours = static_cast<unsigned short>((host_control & ~x87_precision_mask) | x87_precision_double);
    __asm__ volatile("fldcw %1" : "+m"(inputs) : "m"(ours));
    auto result = convert(inputs);
    __asm__ volatile("fldcw %1" : "+m"(result) : "m"(host_control));
    return result;
}

}  // namespace gaugekit
