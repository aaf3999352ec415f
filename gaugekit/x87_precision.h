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

// Stores the control word and reads it back as it was stored, 16 bits: a
// wider load of a 16-bit store waits for the store to reach the cache.
inline unsigned x87_stored_control(unsigned short& stored)
{
    unsigned word;
    __asm__ volatile("fnstcw %0\n\tmovzwl %0, %1" : "=m"(stored), "=r"(word));
    return word;
}

inline bool x87_at_double(unsigned control) { return (control & x87_precision_mask) == x87_precision_double; }

inline unsigned short x87_double_control(unsigned control)
{
    return static_cast<unsigned short>((control & ~unsigned(x87_precision_mask)) | x87_precision_double);
}

template <typename Convert>
inline double at_double_precision(double value, Convert convert)
{
    unsigned short host_control;
    const unsigned control = x87_stored_control(host_control);
    // A host that already runs at double precision needs no switch.
    if (x87_at_double(control)) return convert(value);
    const unsigned short ours = x87_double_control(control);
    __asm__ volatile("fldcw %1" : "+t"(value) : "m"(ours));
    double result = convert(value);
    __asm__ volatile("fldcw %1" : "+t"(result) : "m"(host_control));
    return result;
}

// The same for a conversion of several values: inputs is the record that
// holds them, read in place (tied to the switch to double precision as a
// whole, so that nothing is read from it before the switch), and the result
// may be any plain record (stored, and so rounded to double, before the
// switch back).
template <typename Inputs, typename Convert>
inline auto at_double_precision(Inputs& inputs, Convert convert)
{
    unsigned short host_control;
    const unsigned control = x87_stored_control(host_control);
    if (x87_at_double(control)) return convert(inputs);
    const unsigned short ours = x87_double_control(control);
    __asm__ volatile("fldcw %1" : "+m"(inputs) : "m"(ours));
    auto result = convert(inputs);
    __asm__ volatile("fldcw %1" : "+m"(result) : "m"(host_control));
    return result;
}

}  // namespace gaugekit
