/*
 * Converts text between UTF-8 and UTF-16, words the system's error codes, and writes text so that
 * a message line or a command line can carry it. Error texts are fetched wide and brought to
 * UTF-8; messages are checked one character at a time before they are printed. Nothing is kept
 * between calls, so the functions can be used in any order.
 */
#include "simulator/system_text.h"

#include <windows.h>

#include <cstdio>

namespace panelhost {

std::wstring to_wide(const std::string& utf8)
{
    // The system call treats a length of 0 as an error, so the empty text is answered here.
    if (utf8.empty()) return {};
    // The first call only measures, the second fills. The size is given outright, so no terminator
    // is counted and a zero byte inside the text is carried over.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string to_utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string system_message(unsigned long code, const std::string& file)
{
    // The inserts are filled in here, not by the system: a text may name
    // more of them than there are arguments to give.
    wchar_t buffer[512] = {};
    // When the system has no text for the code, the buffer keeps its zeros, the text comes out
    // empty and code 5, say, would read "error 5".
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr,
                   code,
                   0,
                   buffer,
                   sizeof buffer / sizeof buffer[0],
                   nullptr);
    std::string text = to_utf8(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return "error " + std::to_string(code);
    // The search goes on after the name put in, so a file name that itself holds "%1" is not
    // replaced again without end.
    for (auto at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + file.size()))
        text.replace(at, 2, file);
    return text;
}

namespace {

// The length of the well-formed UTF-8 character at text[at] that is no
// control character, or 0.
std::size_t printable_character(const std::string& text, std::size_t at)
{
    // Past the end it gives 0, which is no continuation byte, so a character cut short is refused
    // without a length check.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return 0;
    // Keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3 A9
    // that is 3, then 3 << 6 | 0x29 = 0xE9.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // The lowest code each length may carry, indexed by length: E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool well_formed = code >= lowest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return well_formed && !(code >= 0x80 && code <= 0x9F) ? length : 0;  // 0x80 to 0x9F: control characters
}

}  // namespace

std::string printable(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = printable_character(text, at); length != 0) {
            shown.append(text, at, length);
            at += length;
            continue;
        }
        // Only one byte is given up; the next is tried as a fresh start, so a good character after
        // a bad byte survives.
        const unsigned char c = static_cast<unsigned char>(text[at++]);
        shown += {'\\', 'x', digits[c >> 4], digits[c & 15]};
    }
    return shown;
}

std::string command_line_argument(const std::string& argument)
{
    // The quote and the backslash are single bytes in UTF-8, and no byte
    // of a longer character is either.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until what follows is known: one before a quote becomes three
        // and the quote, one before a letter stays one.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote comes next, so a trailing run is doubled or it would escape that quote.
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

void say_error(const std::string& message)
{
    std::fprintf(stderr, "panelhost: %s\n", printable(message).c_str());
    std::fflush(stderr);
}

}  // namespace panelhost
