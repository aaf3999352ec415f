// Numbers as a person writes them on a command line or in a panel or
// scenario file: base 10, read whole, nothing after them.
#pragma once

#include <string>

namespace panelhost {

// A whole number in base 10 with an optional sign, from low to high.
bool parse_whole(const std::string& text, long long low, long long high, long long& out);

// A decimal number as written by hand (a sign, digits with a point, an
// exponent), finite: no hexadecimal, no infinity or not-a-number.
bool parse_decimal(const std::string& text, double& out);

// The shortest decimal text that parse_decimal reads back as value: "1.5"
// (value finite).
std::string decimal_text(double value);

// text without the blanks (spaces and tabs) at either end.
std::string trimmed(const std::string& text);

// a and b equal without regard to ASCII case, as the file system and the
// simulator's names compare.
bool same_name(const std::string& a, const std::string& b);

}  // namespace panelhost
