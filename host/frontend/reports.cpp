#include "frontend/reports.h"

#include <windows.h>

#include <cstdio>

#include "simulator/system_text.h"

#include "program/panel.h"

namespace panelhost {

std::vector<std::string> placement_memory_report(const Panel& panel)
{
    std::vector<std::string> lines;
    std::size_t total = 0;
    for (std::size_t i = 0; i < panel.placements().size(); ++i) {
        const PanelPlacement& placement = panel.placements()[i];
        std::size_t bitmaps = 0;
        const std::size_t bytes = panel.placement_memory(i, bitmaps);
        total += bytes;
        const std::string place = placement.where.empty() ? placement.path : placement.where;
        char line[160];
        std::snprintf(line,
                      sizeof line,
                      ": %zu KiB, of it %zu KiB scaled bitmaps",
                      (bytes + 1023) / 1024,
                      (bitmaps + 1023) / 1024);
        lines.push_back("memory of " + place + " (" + std::to_string(placement.width) + " x " +
                        std::to_string(placement.height) + ")" + line);
    }
    lines.push_back("memory of the placements' drawing: " + std::to_string((total + 1023) / 1024) + " KiB");
    return lines;
}

// Makes folder and every folder on its way; returns false after saying why.
bool make_folders(const std::string& folder)
{
    for (std::size_t at = 0; at != std::string::npos;) {
        at = folder.find_first_of("\\/", at + 1);
        const std::string part = folder.substr(0, at);
        if (part.empty() || part.back() == ':') continue;
        if (!CreateDirectoryW(to_wide(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD error = GetLastError();
            say_error("cannot make the folder " + part + ": " + system_message(error));
            return false;
        }
    }
    return true;
}

// Writes text to path exactly, with plain line ends.
bool write_text(const std::string& path, const std::string& text)
{
    FILE* file = _wfopen(to_wide(path).c_str(), L"wb");
    if (!file) {
        say_error("cannot write " + path);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        say_error("cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace panelhost
