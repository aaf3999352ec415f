/*
 * Produces what a run leaves behind: lines on drawing memory, folders, text files and a set of
 * pictures, and works out from the command line where these go and how many frames a run makes.
 * The functions that write to disk say their own errors and return false, so a caller has only to
 * stop. Folders come first: write_pictures expects its folder made and joins folder and file name
 * as they stand, which is why out_folder ends its result in a separator.
 */
#include "frontend/reports.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "program/flight.h"
#include "program/panel.h"
#include "program/panel_file.h"
#include "program/picture_set.h"
#include "simulator/system_text.h"

namespace panelhost {

// Sizes are rounded up to whole KiB, so 1 byte shows as 1. The last line rounds the sum of the
// bytes, not of the lines above it: two placements of 100 bytes show 1 KiB each and 1 KiB
// together.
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
        // Only the two numbers go through the fixed buffer; the place, of any length, is joined as
        // a string.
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
    // Searching from at + 1 passes over a leading separator. For C:/a/b the parts are C:, skipped
    // as a drive, then C:/a and C:/a/b; the last comes with at as npos, which ends the loop.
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
    // fclose stands first so that the file is closed even after a short write. It also flushes, so
    // a full disk may show only here.
    if (std::fclose(file) != 0 || !written) {
        say_error("cannot write " + path);
        return false;
    }
    return true;
}

bool write_pictures(const std::string& folder, const std::vector<Picture>& pictures)
{
    PictureSet set(folder);
    std::string why;
    if (!set.open(why)) {
        say_error(why);
        return false;
    }
    for (const auto& picture : pictures) {
        const std::vector<std::uint8_t> png =
            picture.bytes.empty() ? png_file(picture.image) : std::vector<std::uint8_t>();
        // Refers to one of the two vectors without copying it. If it is empty, png_file gave
        // nothing.
        const std::vector<std::uint8_t>& bytes = picture.bytes.empty() ? png : picture.bytes;
        if (bytes.empty())
            why = "cannot encode a picture of " + std::to_string(picture.image.width) + " x " +
                  std::to_string(picture.image.height);
        if (bytes.empty() || !set.add(picture.file, bytes, why)) {
            say_error("cannot write " + folder + excerpt(picture.file) + ": " + why);
            return false;
        }
    }
    if (!set.commit(why)) {
        say_error("cannot write " + why + "; no picture of the run is kept");
        return false;
    }
    // Printed only after the commit, so that no line tells of a picture when a later one failed.
    for (const auto& picture : pictures) {
        // A snapshot's name comes from a scenario file, in any bytes.
        std::printf("panelhost: wrote %s", printable(folder + picture.file).c_str());
        if (picture.image.width > 0) std::printf(" (%d x %d)", picture.image.width, picture.image.height);
        if (!picture.bytes.empty()) std::printf(", %zu bytes", picture.bytes.size());
        if (!picture.note.empty()) std::printf(", %s", picture.note.c_str());
        std::printf("\n");
    }
    std::fflush(stdout);  // before what the run says after it on the error output
    return true;
}

std::string out_folder(const CommandLine& line)
{
    // An empty --out becomes "./", so back() has a character to look at.
    const std::string out = line.out.empty() ? "." : line.out;
    return out.back() == '/' || out.back() == '\\' ? out : out + "/";
}

long long run_frames(const CommandLine& line, bool flies, const std::vector<ScenarioStep>& steps)
{
    // --frames wins and is taken as given; --seconds is rounded to the nearest frame, at least 1.
    // Otherwise the latest step counts, wherever it stands in steps: 10 s at a rate of 20 make 201
    // frames, and a length of 0 makes 2.
    double length = flies ? Flight::length_seconds : 0;
    for (const auto& step : steps) length = std::max(length, step.time);
    return line.frames    ? *line.frames
           : line.seconds ? std::max(1LL, (long long)(*line.seconds * line.rate + 0.5))
                          : std::max(2LL, (long long)(length * line.rate) + 1);
}

}  // namespace panelhost
