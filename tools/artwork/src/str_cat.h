#pragma once

#include <sstream>
#include <string>

// Joins its arguments as text (the compiler here has no std::format).
template <typename... Parts>
std::string str_cat(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}
