#pragma once

#include "panel_host.h"

namespace panelhost {

inline unsigned short x87_control_word()
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void set_x87_control_word(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

// All exceptions masked, round to nearest, the precision asked for.
inline unsigned short x87_control_word_for(X87Precision precision)
{
    switch (precision) {
    case X87Precision::single: return 0x007F;
    case X87Precision::double_: return 0x027F;
    case X87Precision::extended: break;
    }
    return 0x037F;
}

}  // namespace panelhost
