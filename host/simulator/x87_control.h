// The x87 control word around module code.
#pragma once

#include <string>
#include <vector>

#include "x87_standard.h"

namespace panelhost {

// The x87 setting a host leaves while module code runs. A host may leave
// any; the gauges must not depend on it.
enum class X87Precision { single, double_, extended };
enum class X87Rounding { nearest, down, up, toward_zero };

struct X87Mode {
    X87Precision precision = X87Precision::extended;
    X87Rounding rounding = X87Rounding::nearest;
    // Invalid operation, division by zero and overflow unmasked, as a
    // debugging build runs; every exception masked otherwise.
    bool exceptions_unmasked = false;

    friend bool operator==(const X87Mode&, const X87Mode&) = default;
};

// Every setting a host may leave: the four roundings at each of the three
// precisions, masked and then unmasked; the standard mode first.
inline std::vector<X87Mode> every_x87_mode()
{
    std::vector<X87Mode> all;
    for (bool unmasked : {false, true})
        for (X87Rounding rounding :
             {X87Rounding::nearest, X87Rounding::down, X87Rounding::up, X87Rounding::toward_zero})
            for (X87Precision precision : {X87Precision::double_, X87Precision::extended, X87Precision::single})
                all.push_back({precision, rounding, unmasked});
    return all;
}

using gaugekit::x87_exception_bits;

inline unsigned short x87_control_word()
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void set_x87_control_word(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

constexpr unsigned short x87_control_word_for(X87Mode mode)
{
    unsigned short word = 0x0040 | x87_exception_bits;  // bit 6 reads as set
    switch (mode.precision) {
    case X87Precision::single: break;
    case X87Precision::double_: word |= 0x0200; break;
    case X87Precision::extended: word |= 0x0300; break;
    }
    switch (mode.rounding) {
    case X87Rounding::nearest: break;
    case X87Rounding::down: word |= 0x0400; break;
    case X87Rounding::up: word |= 0x0800; break;
    case X87Rounding::toward_zero: word |= 0x0C00; break;
    }
    if (mode.exceptions_unmasked) word &= ~0x000Du;
    return word;
}
static_assert(x87_control_word_for({.precision = X87Precision::double_}) == gaugekit::x87_standard_control,
              "the standard mode is the word the gauges compute under");

// "invalid operation and division by zero", for the flags of bits.
inline std::string x87_exception_names(unsigned short bits)
{
    static const char* const names[] = {
        "invalid operation", "denormal operand", "division by zero", "overflow", "underflow", "precision"};
    std::string text;
    int left = __builtin_popcount(bits & x87_exception_bits);
    for (int bit = 0; bit < 6; ++bit) {
        if (!(bits & (1u << bit))) continue;
        text += names[bit];
        --left;
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

// "single precision, rounding down, exceptions unmasked"
inline std::string x87_mode_name(X87Mode mode)
{
    static const char* const precisions[] = {"single", "double", "extended"};
    static const char* const roundings[] = {"", ", rounding down", ", rounding up", ", rounding toward zero"};
    return std::string(precisions[int(mode.precision)]) + " precision" + roundings[int(mode.rounding)] +
           (mode.exceptions_unmasked ? ", exceptions unmasked" : "");
}

// Sets the control word for module code and gives the host its own back
// when it goes out of scope.
class X87Setting {
public:
    explicit X87Setting(X87Mode mode) : host_word_(x87_control_word())
    {
        set_x87_control_word(x87_control_word_for(mode));
    }
    ~X87Setting() { set_x87_control_word(host_word_); }
    X87Setting(const X87Setting&) = delete;
    X87Setting& operator=(const X87Setting&) = delete;

private:
    unsigned short host_word_;
};

}  // namespace panelhost
