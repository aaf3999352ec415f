// The x87 control word around module code.
#pragma once

namespace panelhost {

// The precision the host leaves in the x87 control word while module code
// runs. A host may leave any; the gauges must not depend on it.
enum class X87Precision { single, double_, extended };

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

// Sets the control word for module code and gives the host its own back
// when it goes out of scope.
class X87Setting {
public:
    explicit X87Setting(X87Precision precision) : host_word_(x87_control_word())
    {
        set_x87_control_word(x87_control_word_for(precision));
    }
    ~X87Setting() { set_x87_control_word(host_word_); }
    X87Setting(const X87Setting&) = delete;
    X87Setting& operator=(const X87Setting&) = delete;

private:
    unsigned short host_word_;
};

}  // namespace panelhost
