#pragma once

#include <stdexcept>
#include <string>

#include "simulator/check.h"

namespace panelhost {

// What the host reports about a module it cannot run: one clear message
// naming the module, the record and the field, and the check that refused
// it.
class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
    HostError(Check check, const std::string& message) : std::runtime_error(message), check_(check) {}

    Check check() const { return check_; }

private:
    Check check_ = Check::unnamed;
};

inline std::string address_text(unsigned long value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x00000000";
    for (int i = 9; i >= 2; --i, value >>= 4) text[i] = digits[value & 15];
    return text;
}

// "<module>: <record>: <problem>", the form of every message about a module.
inline std::string fault_text(const std::string& module, const std::string& record, const std::string& problem)
{
    return module + ": " + record + ": " + problem;
}

}  // namespace panelhost
