// The host's variables and key events by name: the names of identifiers.h,
// so that a command line or a scenario can say oil_temperature_1 for 147.
#pragma once

#include <cstdint>
#include <string>

namespace panelhost {

// A host variable written as its id (a 32-bit whole number in base 10) or as
// its name. Returns false after saying in why what is wrong.
bool parse_variable(const std::string& text, std::int32_t& id, std::string& why);

// A key event written as its id (a whole number from 0 to 4294967295) or as
// its name.
bool parse_key_event(const std::string& text, std::uint32_t& id, std::string& why);

// The name of a host variable id, or "" when it has none.
std::string variable_name(std::int32_t id);

// The name of a key event id, or "" when it has none.
std::string key_event_name(std::uint32_t id);

}  // namespace panelhost
