// The gauges' arithmetic is defined as IEEE double arithmetic rounded to
// nearest: what the x87 unit computes under its standard control word,
// double precision, round to nearest and every exception masked. A gauge
// runs inside a process whose other code owns the unit and may have left
// it otherwise: single precision (as 3D libraries set it), chop (for fast
// conversion to integers), unmasked exceptions (as debugging builds run).
// So each routine that computes with the unit does it under the standard
// word, and gives the host its own word back as it found it, with none of
// the exception flags its own arithmetic raised left standing where the
// host's word unmasks them: such a flag would fault at the host's next x87
// instruction.
//
// A host that already runs under the standard word is not switched: one
// store of the control word and one compare.
//
// The operand constraints tie the values to the switches: the arithmetic
// cannot be moved before the first or after the second.
#pragma once

namespace gaugekit {

inline constexpr unsigned short x87_standard_control = 0x027F;
// Invalid operation, denormal operand, division by zero, overflow,
// underflow and precision: the same bits flag an exception in the status
// word and mask it in the control word.
inline constexpr unsigned short x87_exception_bits = 0x003F;

// Clears the exception flags that host_control unmasks and keeps every
// other flag; the control word is left as it is. Out of line: it is needed
// only when a host unmasks an exception that the arithmetic raised.
void x87_clear_flags_unmasked_by(unsigned short host_control);

// Stores the host's control word; true when it is the standard one. The
// word is compared where it was stored, 16 bits: a wider load of a 16-bit
// store waits for the store to reach the cache.
inline bool x87_host_is_standard(unsigned short& host_control)
{
    bool standard;
    __asm__ volatile("fnstcw %1\n\tcmpw %2, %1" : "=@ccz"(standard), "=m"(host_control) : "i"(x87_standard_control));
    return standard;
}

// The switch to the standard word, before anything is read from inputs.
// The word is loaded from the stack: loaded from the module's constants,
// it measured sixty times an empty call at one address of one module on a
// processor of today, and as little as from the stack at any other.
template <typename Inputs>
inline void x87_enter_standard(Inputs& inputs)
{
    const unsigned short standard = x87_standard_control;
    __asm__ volatile("fldcw %1" : "+m"(inputs) : "m"(standard));
}

// The flags the arithmetic raised where the host's word unmasks them, once
// the results are made. Read only where the word unmasks an exception:
// reading them waits for every x87 operation before.
inline void x87_clear_raised_flags(const unsigned short& host_control)
{
    // Read as it was stored, 16 bits: a wider load of the stored word and
    // its neighbour waits for both stores to reach the cache.
    unsigned control;
    __asm__("movzwl %1, %0" : "=r"(control) : "m"(host_control));
    if ((control & x87_exception_bits) == x87_exception_bits) return;
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    if (status & ~control & x87_exception_bits) x87_clear_flags_unmasked_by(host_control);
}

// The switch back, once results are stored (and so rounded to double under
// the standard word).
template <typename Results>
inline void x87_leave_standard(Results& results, const unsigned short& host_control)
{
    __asm__ volatile("" : "+m"(results));
    x87_clear_raised_flags(host_control);
    __asm__ volatile("fldcw %1" : "+m"(results) : "m"(host_control));
}

// convert(value) under the standard word. The value and the result stay in
// the register, as where nothing is switched: the result has a double's
// significand, and a double's range too where convert holds it to a scale,
// as the gauges' conversions do.
template <typename Convert>
inline double in_standard_x87(double value, Convert convert)
{
    unsigned short host_control;
    if (x87_host_is_standard(host_control)) return convert(value);
    const unsigned short standard = x87_standard_control;
    __asm__ volatile("fldcw %1" : "+t"(value) : "m"(standard));
    double result = convert(value);
    __asm__ volatile("" : "+t"(result));
    x87_clear_raised_flags(host_control);
    __asm__ volatile("fldcw %1" : "+t"(result) : "m"(host_control));
    return result;
}

// The same for a conversion of several values: inputs is the record that
// holds them, read in place, and the result may be any plain record, made
// where the caller takes it (one return of one object: no copy of it).
template <typename Inputs, typename Convert>
inline auto in_standard_x87(Inputs& inputs, Convert convert)
{
    unsigned short host_control;
    const bool switched = !x87_host_is_standard(host_control);
    if (switched) x87_enter_standard(inputs);
    auto result = convert(inputs);
    if (switched) x87_leave_standard(result, host_control);
    return result;
}

}  // namespace gaugekit
