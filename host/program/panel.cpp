/*
 * Turns a panel file into loaded, placed gauges and keeps one composed picture of them up to date.
 * read_panel reads the file, finds a module for its gauge lines and reads the window backgrounds,
 * gathering problems as it goes. A Panel then loads the modules, and start() fixes sizes,
 * positions, the base picture and the views, so it must come before picture() and the mouse calls.
 * After that frame() runs the gauges and picture() redraws the rectangles whose draw plans
 * changed. Placements may share a gauge, and failed_gauges_ decides which gauges are still called.
 */
#include "program/panel.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

#include "program/numbers.h"
#include "simulator/module_file.h"
#include "simulator/scaling.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

constexpr std::uint32_t panel_colour = 0xFF3C4248;
// Pixels left between gauges laid side by side, between windows, and beyond the last gauge in a
// window that has no background.
constexpr int gap = 16;

std::string folder_of(const std::string& path)
{
    // The slash stays on the result, so a file name can be put straight behind it: "panels/a.cfg"
    // gives "panels/", and a bare "a.cfg" gives "".
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string with_slash(const std::string& folder)
{
    // An empty folder stays empty and so means the current one; a slash added to it would name the
    // root instead.
    return folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
}

bool file_exists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    // A folder whose name ends in .gau must not pass for a module, hence the test of the directory
    // bit.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name of the gauge each module holds, read from its file: no code of
// a module the panel does not name runs. A module that cannot be used has
// no entry.
struct ModuleGauge {
    // problem is empty when the file could be read. Otherwise it holds the reason and gauge_name
    // is empty, and resolve_panel passes over the entry.
    std::string path, gauge_name, problem;
};

ModuleGauge gauge_name_of(const std::string& path)
{
    try {
        // Without a slash in path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // path is the name.
        const std::string name = path.substr(path.find_last_of("/\\") + 1);
        return {path, read_module_file_at(name, path).gauge_name, ""};
    } catch (const HostError& error) {
        return {path, "", error.what()};
    }
}

// A stopped gauge's mark over its box, inside clip: a red frame and both
// diagonals, three pixels wide.
void cross_out(Image& picture, Rect box, Rect clip)
{
    constexpr std::uint32_t red = 0xFFE01818;
    // Only the loop is cut to clip; the lines are measured from the full box, so a partial redraw
    // meets the pixels drawn before without a break.
    const Rect area = intersection(box, clip);
    const double w = box.width(), h = box.height(), diagonal = std::sqrt(w * w + h * h);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const double px = x - box.left + 0.5, py = y - box.top + 0.5;
            // px and py are pixel centres, so 0.5 and 1.5 pass and the frame covers two pixels a
            // side. Below, the cross product divided by the diagonal's length is the distance from
            // that diagonal, so 1.5 * diagonal allows 1.5 pixels to either side of it.
            const bool edge = px < 2 || py < 2 || px > w - 2 || py > h - 2;
            const bool on_diagonal =
                std::abs(py * w - px * h) <= 1.5 * diagonal || std::abs(py * w - (w - px) * h) <= 1.5 * diagonal;
            if (edge || on_diagonal) picture.at(x, y) = red;
        }
    }
}

// The size of an open file; -1 when the system cannot say.
long long size_of(HANDLE file)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

// "it holds N bytes, above the limit of L bytes (M MiB) for what".
std::string above_limit(long long size, long long limit, const std::string& what)
{
    return "it holds " + std::to_string(size) + " bytes, above the limit of " + std::to_string(limit) + " bytes (" +
           std::to_string(limit >> 20) + " MiB) for " + what;
}

// The most bytes a background bitmap file may hold: the largest picture a
// panel holds, at four bytes a pixel, behind its headers and palette.
constexpr long long max_bitmap_file_bytes = 4 * max_panel_pixels + (1 << 20);

// Why a bitmap file of size bytes that starts with header (its file and
// info headers, as much of them as it has) is refused before its pixels
// are read, or "".
std::string bitmap_refused(long long size, const std::vector<std::uint8_t>& header)
{
    if (size > max_bitmap_file_bytes) return above_limit(size, max_bitmap_file_bytes, "a background bitmap");
    if (header.size() < 14 || header[0] != 'B' || header[1] != 'M')
        return "no Windows bitmap (it does not start with 'BM')";
    // Width and height are the four-byte fields at 18 and 22, so 26 bytes are needed before
    // number() may read them.
    if (header.size() < 26) return "";  // too short: decoding says so
    // Reads four bytes, lowest first. The top byte is made unsigned before its shift, as a set
    // high bit would not fit a signed int.
    auto number = [&](std::size_t at) {
        return std::int32_t(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                            std::uint32_t(header[at + 3]) << 24);
    };
    // A bitmap stored top row first has a negative height. It is widened before abs because the
    // lowest 32-bit value has no positive counterpart in 32 bits.
    const long long width = number(18), height = std::abs(static_cast<long long>(number(22)));
    if (width <= 0 || height <= 0 || panel_holds(width, height)) return "";  // any other fault: decoding says it
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, above " + panel_limit() +
           " that a panel holds";
}

// The Windows device a file name names ("NUL" for nul.cfg), which opens
// the device instead of a file in any folder; "" for a file's name.
std::string device_named(const std::string& path)
{
    std::string stem = path.substr(path.find_last_of("\\/") + 1);
    // Cut at the first dot, not the last, so "nul.tar.cfg" also gives "nul"; the spaces dropped
    // next make "nul .cfg" count as well.
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == device) return stem;
    // COM1 to COM9 and LPT1 to LPT9 match; COM0 and COM10 are ordinary file names here.
    const bool numbered = stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
                          stem[3] >= '1' && stem[3] <= '9';
    return numbered ? stem : "";
}

}  // namespace

bool panel_holds(long long width, long long height)
{
    // The sides are tested first, so the product is not formed for a width or height above the
    // side limit.
    return width <= max_panel_side && height <= max_panel_side && width * height <= max_panel_pixels;
}

std::string panel_limit()
{
    return "the limit of " + std::to_string(max_panel_side) + " pixels a side and " + std::to_string(max_panel_pixels) +
           " pixels in all";
}

// The gauge's size is where its first element's first image ends, so it needs at least one element
// holding at least one image. The floor of 1 keeps start() from dividing by zero when it scales a
// height.
GaugeExtent extent_of(const Gauge& gauge)
{
    // The frame each draw makes is that size.
    const HostElement& root = *gauge.elements().front();
    const Image& background = root.images.front();
    return {std::max(1, root.record->position.x + background.width),
            std::max(1, root.record->position.y + background.height)};
}

std::vector<std::string> modules_in(const std::string& folder)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(to_wide(folder + "*.gau").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do found.push_back(folder + to_utf8(entry.cFileName));
    while (FindNextFileW(search, &entry));
    FindClose(search);
    // The search returns names in whatever order the file system keeps. Sorting makes the choice
    // between two modules holding the same gauge name repeatable; it goes by byte value, so
    // capitals come before small letters.
    std::sort(found.begin(), found.end());
    return found;
}

// Gives a placement for each gauge line whose module is found and a problem for each other line. A
// line is matched first as a module file, then, if it names no gauge of its own, as the name of a
// gauge inside one of the folder's modules.
std::vector<PanelPlacement> resolve_panel(const std::string& panel_path, const PanelFile& file,
                                          const std::string& gauges_folder, std::vector<std::string>& problems)
{
    // With no gauges folder given, the modules are looked for beside the panel file.
    const std::string folder = with_slash(gauges_folder.empty() ? folder_of(panel_path) : gauges_folder);
    const std::string folder_named = folder.empty() ? "./" : folder;
    std::vector<PanelPlacement> placements;
    // The optional tells "not read yet" from "read, and the folder holds none", so even an empty
    // folder is searched once at most. Lines that name their module file directly cost no search.
    std::optional<std::vector<ModuleGauge>> everything;  // every module of the folder, read when needed
    auto all_modules = [&]() -> const std::vector<ModuleGauge>& {
        if (!everything) {
            everything.emplace();
            for (const auto& path : modules_in(folder)) everything->push_back(gauge_name_of(path));
        }
        return *everything;
    };
    for (std::size_t w = 0; w < file.windows.size(); ++w) {
        for (const auto& line : file.windows[w].gauges) {
            const std::string where = line_error(panel_path, line.line, line.key);
            PanelPlacement placement{.where = where,
                                     .gauge_name = line.gauge,
                                     .window = int(w),
                                     .x = line.x,
                                     .y = line.y,
                                     .width = line.width,
                                     .height = line.height};
            const std::string& module = line.module;
            const std::string named = excerpt(module);
            // "Altimeter" becomes "Altimeter.gau" while "Altimeter.GAU" stays as it is. A bare
            // ".gau" is too short to count as having an extension and gets a second one.
            const bool has_extension = module.size() > 4 && same_name(module.substr(module.size() - 4), ".gau");
            const std::string candidate = folder + module + (has_extension ? "" : ".gau");
            if (file_exists(candidate)) {
                placement.path = candidate;
            } else if (line.gauge.empty()) {
                // No module of that name: a gauge of that name in any module,
                // the first in file name order when more than one holds it,
                // whether or not an earlier line placed it already.
                for (const auto& found : all_modules()) {
                    if (found.problem.empty() && same_name(found.gauge_name, module)) {
                        placement.path = found.path;
                        break;
                    }
                }
                if (placement.path.empty()) {
                    problems.push_back(where + ": no module " + named + (has_extension ? "" : ".gau") + " in " +
                                       folder_named + ", and no gauge called '" + named + "' in its modules");
                    continue;
                }
                // The line's module field turned out to be a gauge name, so it is kept as one; the
                // Panel constructor compares it with the name in the loaded module's header.
                placement.gauge_name = module;
            } else {
                problems.push_back(where + ": no module " + named + (has_extension ? "" : ".gau") + " in " +
                                   folder_named);
                continue;
            }
            // Lines with a problem have left the loop body by now, so every placement handed on
            // has a path.
            placements.push_back(placement);
        }
    }
    return placements;
}

// Reads in two steps: up to 26 bytes of header, which bitmap_refused judges, then the rest. It
// returns the decoded picture or throws a PanelError with one problem that starts with where.
Image read_bitmap_file(const std::string& path, const std::string& where)
{
    const std::string named = excerpt(path);
    HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken before the message is built, since a later system call may replace the last error.
        const DWORD error = GetLastError();
        throw PanelError(
            {where + ": cannot read the background bitmap " + named + ": " + system_message(error, named)});
    }
    // Its headers first: a bitmap too large is refused before anything of
    // its size is allocated.
    const long long size = size_of(file);
    // A size of -1 becomes 0 bytes and a large file gives 26; a shorter file is read whole here.
    std::vector<std::uint8_t> bytes(std::size_t(std::clamp(size, 0LL, 26LL)));
    DWORD read = 0, rest = 0;
    bool ok = size >= 0 && ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size();
    std::string why = ok ? bitmap_refused(size, bytes) : "";
    if (ok && why.empty()) {
        bytes.resize(std::size_t(size));
        // The file position stands after the header, so this read goes on behind the bytes already
        // held.
        ok = ReadFile(file, bytes.data() + read, DWORD(bytes.size() - read), &rest, nullptr) &&
             read + rest == bytes.size();
    }
    CloseHandle(file);
    if (!ok) why = "the file could not be read whole";
    Image image;
    // The decoder is given the bitmap without its 14-byte file header. bitmap_refused has turned
    // away anything shorter, so the subtraction cannot wrap below zero.
    if (why.empty() && decode_bitmap_resource(bytes.data() + 14, bytes.size() - 14, image, why)) return image;
    throw PanelError({where + ": the background bitmap " + named + " cannot be used: " + why});
}

bool is_panel_file(const std::string& path)
{
    return path.size() > 4 && same_name(path.substr(path.size() - 4), ".cfg");
}

std::optional<std::string> read_text_file(const std::string& path, std::vector<std::string>& problems)
{
    // Checked before opening, because opening such a name would reach the device, whose content is
    // no file's text.
    if (const std::string device = device_named(path); !device.empty()) {
        problems.push_back(path + ": cannot be read: " + device +
                           " is the name of a Windows device, whatever follows its dot: give the file another name");
        return std::nullopt;
    }
    HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        problems.push_back(path + ": cannot be read: " + system_message(error, path));
        return std::nullopt;
    }
    const long long size = size_of(file);
    // An unknown size, -1, passes this test and ends below as a file that cannot be read whole.
    if (size > max_text_file_bytes) {
        CloseHandle(file);
        problems.push_back(path +
                           ": cannot be read: " + above_limit(size, max_text_file_bytes, "a panel file or a scenario"));
        return std::nullopt;
    }
    std::string text(std::size_t(std::max(size, 0LL)), '\0');
    DWORD read = 0;
    const bool ok = size >= 0 && ReadFile(file, text.data(), DWORD(text.size()), &read, nullptr) && read == text.size();
    CloseHandle(file);
    if (!ok) {
        problems.push_back(path + ": cannot be read whole");
        return std::nullopt;
    }
    return text;
}

// Runs the stages up to, but not including, loading module code. A file that cannot be read leaves
// placements and backgrounds as the caller passed them; after any other problem they hold what
// could be used, so the caller has to look at problems before building a Panel.
void read_panel(const std::string& panel_path, const std::string& gauges_folder,
                std::vector<PanelPlacement>& placements, std::vector<std::optional<Image>>& backgrounds,
                std::vector<std::string>& problems, std::vector<std::string>& warnings)
{
    const auto text = read_text_file(panel_path, problems);
    if (!text) return;
    // The lines it can read go on to the next stages even when others are
    // wrong, so that one report holds every problem of the file.
    PanelFile file;
    parse_panel_file(panel_path, *text, file, problems);
    warnings.insert(warnings.end(), file.warnings.begin(), file.warnings.end());
    placements = resolve_panel(panel_path, file, gauges_folder, problems);
    const std::string panel_folder = panel_path.substr(0, panel_path.find_last_of("\\/") + 1);
    for (const auto& window : file.windows) {
        // One entry is added per window, even when it names no background or its bitmap fails,
        // because placements refer to windows by index. If an entry were left out, later windows
        // would get the wrong picture.
        backgrounds.emplace_back();
        if (window.background.empty()) continue;
        try {
            backgrounds.back() =
                read_bitmap_file(panel_folder + window.background,
                                 line_error(panel_path, window.background_line, "file=" + excerpt(window.background)));
        } catch (const PanelError& error) {
            problems.insert(problems.end(), error.problems.begin(), error.problems.end());
        }
    }
}

// Loads the modules but calls no gauge's start(). Pointers into placements_ are taken here and in
// press(), so the vector must not grow or shrink once the panel is built.
Panel::Panel(PanelHost& host, std::vector<PanelPlacement> placements, std::vector<std::optional<Image>> backgrounds,
             bool side_by_side)
    : host_(host), placements_(std::move(placements)), side_by_side_(side_by_side)
{
    for (auto& background : backgrounds) windows_.push_back({std::move(background), 0, 0, 0});
    // Placements made without a panel file still need a window to index, so there is at least one.
    if (windows_.empty()) windows_.emplace_back();
    // A module placed more than once is loaded once: each of its
    // placements draws the one gauge. A run of more modules than the host
    // takes is refused before any loads.
    std::vector<const PanelPlacement*> first_placed(placements_.size());
    std::size_t modules = 0;
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        // Finds the earliest placement with the same path, ignoring case. For a.gau, b.gau, A.GAU
        // the entries point to the first, the second and again the first, so modules counts 2.
        // Only placements that are first for their path are compared.
        for (std::size_t k = 0; k < i && !first_placed[i]; ++k)
            if (first_placed[k] == &placements_[k] && same_name(placements_[k].path, placements_[i].path))
                first_placed[i] = &placements_[k];
        if (first_placed[i]) continue;
        first_placed[i] = &placements_[i];
        try {
            // The check gets the number of modules counted before this one, hence the increment
            // after use.
            PanelHost::check_module_limit(modules++, placements_[i].path);
        } catch (const HostError& error) {
            const std::string& where = placements_[i].where;
            throw PanelError({(where.empty() ? "" : where + ": ") + error.what()});
        }
    }
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        PanelPlacement& placement = placements_[i];
        const std::string prefix = placement.where.empty() ? "" : placement.where + ": ";
        try {
            // For a first placement this reads its own pointer, still null, so the module is
            // loaded. A repeat takes over the loaded gauge; if the first load failed, the repeat
            // tries again and reports under its own line.
            placement.gauge = first_placed[i]->gauge;
            if (!placement.gauge) {
                placement.gauge = &host_.load(placement.path);
                gauges_.push_back(placement.gauge);
            }
            const char* name = placement.gauge->header().name;
            // A header may have no name, which fails the test when the line asked for one. A line
            // without a gauge name accepts whatever the module holds.
            if (!placement.gauge_name.empty() && !(name && same_name(name, placement.gauge_name)))
                problems.push_back(prefix + placement.gauge->module_name() + " holds no gauge called '" +
                                   excerpt(placement.gauge_name) + "' (its gauge is '" + excerpt(name ? name : "") +
                                   "')");
        } catch (const HostError& error) {
            problems.push_back(prefix + error.what());
        }
    }
    // Thrown after the loop, so one error lists what is wrong with all the placements.
    if (!problems.empty()) throw PanelError(problems);
}

// Starts the gauges, then derives the layout from the sizes their elements have by then.
// Everything that depends on those sizes, from boxes to the base picture, is set up here in that
// order.
void Panel::start()
{
    std::vector<std::string> problems;
    for (Gauge* gauge : gauges_) {
        try {
            gauge->start();
        } catch (const HostError& error) {
            problems.push_back(where_placed(*gauge) + error.what());
        }
    }
    if (!problems.empty()) throw PanelError(problems);
    // bindings_ runs parallel to gauges_: entry g lists the bound variables whose memory lies
    // inside module g's image. holds_stale_bindings relies on the shared index.
    bindings_.assign(gauges_.size(), {});
    for (const gaugekit::ModuleVar* var : host_.bound_variables())
        for (std::size_t g = 0; g < gauges_.size(); ++g)
            if (gauges_[g]->image().holds(var, sizeof *var)) bindings_[g].push_back(var);
    for (auto& placement : placements_) {
        const GaugeExtent extent = extent_of(*placement.gauge);
        placement.own_width = extent.width, placement.own_height = extent.height;
        // No width means the gauge's own size, and a height given alone is ignored. A width
        // without a height keeps the proportions: a 200 x 100 gauge placed 300 wide becomes 300 *
        // 100 / 200 = 150 high.
        if (placement.width == 0)
            placement.width = placement.own_width, placement.height = placement.own_height;
        else if (placement.height == 0)
            placement.height =
                std::max(1, int(std::lround(double(placement.width) * placement.own_height / placement.own_width)));
    }
    if (side_by_side_) {
        // Rows wrapping at a panel's width.
        constexpr int max_width = 1400;
        int x = gap, y = gap, row_height = 0;
        for (auto& placement : placements_) {
            // The test x > gap keeps the first gauge of a row where it is, however wide, so no row
            // stays empty. With widths 600, 600 and 300 the third would end at 1248 + 300 + 16 =
            // 1564, above 1400, and starts a new row at x = 16.
            if (x > gap && x + placement.width + gap > max_width) x = gap, y += row_height + gap, row_height = 0;
            placement.x = x, placement.y = y;
            x += placement.width + gap;
            row_height = std::max(row_height, placement.height);
        }
    }
    int left = 0;
    for (std::size_t w = 0; w < windows_.size(); ++w) {
        PanelWindowPicture& window = windows_[w];
        // A background fixes the window's size, even if gauges reach past it; check_windows
        // reports those. Without one, the window grows to hold the far edge of each of its gauges,
        // and stays 0 x 0 if it has none.
        if (window.background) {
            window.width = window.background->width, window.height = window.background->height;
        } else {
            for (const auto& placement : placements_) {
                if (placement.window != int(w)) continue;
                window.width = std::max(window.width, placement.x + placement.width + gap);
                window.height = std::max(window.height, placement.y + placement.height + gap);
            }
        }
        window.left = left;
        // Added in 64 bits, and checked before left moves on, so a huge placement is refused here
        // before the picture is allocated.
        const std::int64_t right = std::int64_t(left) + window.width, bottom = std::max(height_, window.height);
        if (!panel_holds(right, bottom))
            throw HostError("the panel would be " + std::to_string(right) + " x " + std::to_string(bottom) +
                            " pixels or more, above " + panel_limit());
        left += window.width + gap;
        height_ = std::max(height_, window.height);
    }
    // Each window added a gap behind itself; the last one's is taken off again.
    width_ = left - gap;

    // What lies under the gauges: each window's background as it is (its
    // pure black is the window's own colour, not a hole), the panel's
    // colour around and between them.
    base_ = Image(width_, height_, panel_colour);
    for (const PanelWindowPicture& window : windows_) {
        if (window.background)
            blit_opaque(base_, *window.background, window.left, 0);
        else
            blit_opaque(base_, Image(window.width, window.height, panel_colour), window.left, 0);
    }
    // The picture starts as the bare base. The views are emptied with it, so the next picture()
    // finds none and draws every box whole.
    picture_ = base_;
    views_.clear();
    views_.resize(placements_.size());
    changed_.reserve(64);
}

// Gives the place of the first placement that shows the gauge, ready to stand before a message. A
// gauge placed several times is reported under that one line.
std::string Panel::where_placed(const Gauge& gauge) const
{
    for (const auto& placement : placements_)
        if (placement.gauge == &gauge) return placement.where.empty() ? "" : placement.where + ": ";
    return "";
}

void Panel::check_windows(std::vector<std::string>& problems, std::vector<std::string>& warnings) const
{
    for (const auto& placement : placements_) {
        // A placement without a line in a file has nowhere to point a message at, so it is not
        // judged.
        if (placement.where.empty()) continue;
        const PanelWindowPicture& window = windows_[placement.window];
        const int right = placement.x + placement.width, bottom = placement.y + placement.height;
        const bool inside = placement.x >= 0 && placement.y >= 0 && right <= window.width && bottom <= window.height;
        if (inside) continue;
        // In a window 400 wide, a gauge 50 wide at x = 390 ends at 440 and is a warning; at x =
        // 400 it shares no pixel with the window and is a problem.
        const bool off = right <= 0 || bottom <= 0 || placement.x >= window.width || placement.y >= window.height;
        const std::string where = placement.where + ": at " + std::to_string(placement.x) + ", " +
                                  std::to_string(placement.y) + " its " + std::to_string(placement.width) + " x " +
                                  std::to_string(placement.height) + " pixels ";
        const std::string window_size =
            "its window (" + std::to_string(window.width) + " x " + std::to_string(window.height) + ")";
        if (off)
            problems.push_back(where + "lie wholly off " + window_size + ": the simulator shows nothing of it");
        else
            warnings.push_back(where + "reach beyond " + window_size + ": the simulator cuts it at the edge");
    }
}

// Compares the value stored in the module's own variable with the one the host holds now; a single
// difference is enough.
bool Panel::holds_stale_bindings(std::size_t gauge) const
{
    // Bit for bit, so that a value that is not a number, kept, is no change.
    for (const gaugekit::ModuleVar* var : bindings_[gauge])
        if (std::bit_cast<std::uint64_t>(var->value) != std::bit_cast<std::uint64_t>(host_.variable(var->id)))
            return true;
    return false;
}

void Panel::frame()
{
    for (std::size_t g = 0; g < gauges_.size(); ++g) {
        Gauge* gauge = gauges_[g];
        if (failed(gauge)) continue;
        try {
            // The answer is taken before the first call and decides on the second: a gauge whose
            // bound values differed from the host's runs twice in this round, the others once.
            const bool stale = holds_stale_bindings(g);
            gauge->frame();
            if (stale && !failed(gauge)) gauge->frame();
        } catch (const HostError& error) {
            gauge_failed(*gauge, error);
        }
    }
}

// Errors are not caught here, so one goes straight to the caller and the gauges after it are not
// reached. Stopped gauges and those not installed are passed over.
void Panel::kill()
{
    for (Gauge* gauge : gauges_)
        if (gauge->installed() && !failed(gauge)) gauge->kill();
}

bool Panel::failed(const Gauge* gauge) const
{
    return std::find(failed_gauges_.begin(), failed_gauges_.end(), gauge) != failed_gauges_.end();
}

// Called from the catch blocks around gauge calls. Without stop_failed_ the error goes on to the
// caller with the placement's line in front; with it, the gauge is recorded as stopped and the
// rest of the panel runs on.
void Panel::gauge_failed(const Gauge& gauge, const HostError& error)
{
    const std::string failure = where_placed(gauge) + error.what();
    if (!stop_failed_) throw HostError(error.check(), failure);
    failed_gauges_.push_back(&gauge);
    failures_.push_back(failure);
    // Forgetting the press keeps move() and release() from calling into the stopped gauge.
    if (pressed_ && pressed_->gauge == &gauge) pressed_ = nullptr;
}

// The box in panel pixels: the placement's position is relative to its window, and windows stand
// in one row, so only x is shifted.
Rect Panel::placement_box(std::size_t i) const
{
    const PanelPlacement& placement = placements_[i];
    const int left = windows_[std::size_t(placement.window)].left + placement.x;
    return {left, placement.y, left + placement.width, placement.y + placement.height};
}

Rect Panel::window_rect(int window) const
{
    const PanelWindowPicture& w = windows_[std::size_t(window)];
    return intersection({w.left, 0, w.left + w.width, w.height}, {0, 0, width_, height_});
}

void Panel::add_change(Rect rect)
{
    // Cut to the picture first, so later blits stay inside it and a change wholly outside is
    // dropped.
    rect = intersection(rect, {0, 0, width_, height_});
    if (rect.empty()) return;
    // Rectangles that overlap become one, so that no pixel is drawn twice.
    for (std::size_t i = 0; i < changed_.size();) {
        if (intersection(changed_[i], rect).empty()) {
            ++i;
            continue;
        }
        rect = bounding(rect, changed_[i]);
        // The last entry fills the gap; the order of changed_ does not matter.
        changed_[i] = changed_.back();
        changed_.pop_back();
        // The grown rectangle may now touch entries passed before, so the search starts over: 0 to
        // 10 joined with 8 to 20 also reaches an entry at 12 to 14. Each join removes an entry, so
        // this ends.
        i = 0;
    }
    changed_.push_back(rect);
}

// Works in two passes: the first compares each gauge's plan with the one last shown and collects
// changed rectangles, the second redraws those. The order matters, since a change in one gauge can
// uncover or cover part of another. The returned reference is to the panel's own picture, which
// the next call alters.
const Image& Panel::picture()
{
    // Cleared at the start, not the end, so after the call it still lists what was redrawn.
    changed_.clear();
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        const PanelPlacement& placement = placements_[i];
        PlacedView& placed = views_[i];
        const Gauge& gauge = *placement.gauge;
        const DrawPlan& plan = gauge.plan();
        const Rect box = placement_box(i);
        if (failed(&gauge)) {
            // Its last picture stays, crossed out.
            if (!placed.crossed_out) add_change(intersection(box, window_rect(placement.window)));
            // Set once the box has been queued, so later calls do not draw the same cross again
            // unless something else changes there.
            placed.crossed_out = true;
            continue;
        }
        // Elements are compared by index below, so the old and new plan must belong to the same
        // installation and have the same number of them.
        const bool same_view = placed.view && placed.installation == gauge.installation() &&
                               placed.shown.width == plan.width && placed.shown.height == plan.height &&
                               placed.shown.elements.size() == plan.elements.size();
        if (!same_view) {
            // A gauge drawn for the first time, installed anew or of
            // another size: its view is made again and its box drawn whole.
            add_change(intersection(box, window_rect(placement.window)));
            placed.view.reset();
            placed.shown = plan;
            // An empty plan gets no view, so the next call comes through this branch again until
            // there is something to draw.
            if (!plan.elements.empty()) {
                placed.view = std::make_unique<GaugeView>(gauge.elements(), plan.width, plan.height, box);
                placed.installation = gauge.installation();
            }
            continue;
        }
        // Only the elements drawn otherwise than last time: where each was
        // and where it is now.
        const Rect window = window_rect(placement.window);
        for (std::size_t k = 0; k < plan.elements.size(); ++k) {
            if (plan.elements[k] == placed.shown.elements[k]) continue;
            // Both places are needed: redrawing the old one removes what was there, redrawing the
            // new one shows the element where it now is.
            add_change(intersection(placed.view->extent(k, placed.shown.elements[k]), window));
            add_change(intersection(placed.view->extent(k, plan.elements[k]), window));
        }
        placed.shown.elements = plan.elements;
    }
    // Each changed rectangle drawn again from what lies under it up.
    for (const Rect& rect : changed_) {
        // Back to the base first; then all placements touching the rectangle are painted in list
        // order, so a later one ends up on top, as gauge_at assumes.
        blit_opaque(picture_, base_, 0, 0, rect);
        for (std::size_t i = 0; i < placements_.size(); ++i) {
            PlacedView& placed = views_[i];
            // Limited to the placement's own window, so a gauge reaching past its edge does not
            // spill into the gap or the next window.
            const Rect clip = intersection(rect, window_rect(placements_[i].window));
            if (placed.view && !intersection(clip, placed.view->box()).empty())
                placed.view->paint(picture_, placed.shown, clip);
            // Painted after the view, so the mark lies over the gauge's last picture but still
            // under gauges placed later.
            if (placed.crossed_out) cross_out(picture_, placement_box(i), clip);
        }
    }
    return picture_;
}

std::size_t Panel::placement_memory(std::size_t i, std::size_t& bitmaps) const
{
    const PlacedView& placed = views_[i];
    bitmaps = placed.view ? placed.view->bitmap_memory() : 0;
    // Capacity, not size, because that is what the vector has allocated. Without a view both the
    // total's view share and bitmaps are 0.
    return (placed.view ? placed.view->memory() : 0) + placed.shown.elements.capacity() * sizeof(ElementDraw) +
           sizeof placed;
}

// Turns a panel pixel into a pixel of the gauge at its own size. With anywhere set, a point
// outside the box is mapped too and may come out negative or beyond the gauge's size.
std::optional<std::pair<int, int>> Panel::in_gauge(const PanelPlacement& placement, int x, int y, bool anywhere) const
{
    const PanelWindowPicture& window = windows_[placement.window];
    int gx = x - window.left - placement.x, gy = y - placement.y;
    if (!anywhere && (gx < 0 || gy < 0 || gx >= placement.width || gy >= placement.height)) return std::nullopt;
    // The gauge's own pixel under the panel pixel's centre.
    auto map = [](int v, int box, int size) { return int(std::floor((v + 0.5) * size / box)); };
    // In a box 300 wide over a gauge 200 wide, pixel 150 gives 150.5 * 200 / 300 = 100.3, so 100.
    // Rounding down matters left of the box: pixel -1 gives -0.33 and so -1, where plain
    // truncation would land on 0, inside the gauge.
    return std::make_pair(map(gx, placement.width, placement.own_width),
                          map(gy, placement.height, placement.own_height));
}

const PanelPlacement* Panel::gauge_at(int x, int y, int& gauge_x, int& gauge_y) const
{
    // Searched from the last placement back, since later ones are drawn on top. With no hit,
    // gauge_x and gauge_y are left as they were.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        if (const auto point = in_gauge(*it, x, y, false)) {
            gauge_x = point->first;
            gauge_y = point->second;
            return &*it;
        }
    }
    return nullptr;
}

void Panel::press(int x, int y)
{
    // Ends a press still held, so the earlier gauge gets its release before another is pressed.
    release();
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        if (const auto point = in_gauge(*it, x, y, false)) {
            if (failed(it->gauge)) return;  // a stopped gauge takes no press, and covers what lies under it
            // Set before the call, so that gauge_failed can clear it again if the press itself
            // stops the gauge.
            pressed_ = &*it;
            try {
                it->gauge->press(point->first, point->second);
            } catch (const HostError& error) {
                gauge_failed(*it->gauge, error);
            }
            return;
        }
    }
}

void Panel::move(int x, int y)
{
    if (!pressed_) return;
    // A drag goes on outside the box of the gauge where it began. With anywhere true in_gauge
    // gives a point in every case, so point may be used unchecked.
    const auto point = in_gauge(*pressed_, x, y, true);
    try {
        pressed_->gauge->move(point->first, point->second);
    } catch (const HostError& error) {
        gauge_failed(*pressed_->gauge, error);
    }
}

void Panel::release()
{
    PanelPlacement* pressed = pressed_;
    // Cleared before the gauge is called, so an error passed on to the caller leaves no press
    // behind and a second release() does nothing.
    pressed_ = nullptr;
    if (!pressed) return;
    try {
        pressed->gauge->release();
    } catch (const HostError& error) {
        gauge_failed(*pressed->gauge, error);
    }
}

}  // namespace panelhost
