#include "simulator/system_text.h"

#include <windows.h>

namespace panelhost {

std::wstring to_wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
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
    for (auto at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + file.size()))
        text.replace(at, 2, file);
    return text;
}

}  // namespace panelhost
