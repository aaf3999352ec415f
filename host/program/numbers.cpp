/*
 * Turns hand-written text into numbers and back, and trims and compares names. Both parsers walk
 * the text by index and take it only when nothing is left over. They may have stored a value in
 * out before they return false, so a caller must look at the result first.
 */
#include "program/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace panelhost {

bool parse_whole(const std::string& text, long long low, long long high, long long& out)
{
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit, so magnitude is at most 10^14 before the next multiplication by
        // ten and cannot overflow; leading zeros cost nothing.
        if (magnitude > 100'000'000'000'000) return false;  // beyond any range asked for
    }
    out = text[0] == '-' ? -magnitude : magnitude;
    return out >= low && out <= high;
}

bool parse_decimal(const std::string& text, double& out)
{
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < text.size() && text[i] == '.')
        for (++i; digit(i); ++i) digits = true;
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i != text.size()) return false;
    // The form is checked above because strtod alone would also take "inf" or "0x1F". A
    // well-formed "1e999" becomes infinite here and is refused below.
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

std::string decimal_text(double value)
{
    char text[32];
    // Seventeen significant digits bring back any finite double, and fewer often do: 0.1 stops at
    // one digit, 1.25 at three.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace panelhost
