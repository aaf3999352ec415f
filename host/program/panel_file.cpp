/*
 * Turns the text of a panel file into windows with placed gauges, and collects an error for every
 * line it cannot use and a warning for doubtful numbering. parse_panel_file takes its lines from
 * plain_lines, strips comments, and walks them once, with the current section as the state between
 * lines; parse_placement and outside_folder judge a single value. Only after the walk are unused
 * windows dropped, numbering gaps looked for and gauges put in number order. Messages are built by
 * line_error, whose form sort_by_line later takes apart to order them. No file is opened here: the
 * file name serves messages only.
 */
#include "program/panel_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>

#include "program/numbers.h"

namespace panelhost {

namespace {

// The line without a comment: // anywhere, or ; at its start.
std::string without_comment(const std::string& line)
{
    // With no "//" in the line, find gives npos and substr keeps it whole. Trimming comes before
    // the ';' test, so a ';' after leading blanks still starts a comment, while one later in the
    // line stays part of the value.
    std::string text = line.substr(0, line.find("//"));
    text = trimmed(text);
    return !text.empty() && text[0] == ';' ? "" : text;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(trimmed(part));
    // getline gives no last part after a closing separator, so it is added here: "A, 1," yields
    // three fields, the last empty, and not two. An empty text yields no fields at all.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

bool is_window_section(const std::string& name)
{
    // Seven characters are the least, "window" and one digit, so the substr(6) that
    // parse_panel_file takes of an accepted name is never empty.
    if (name.size() < 7 || !same_name(name.substr(0, 6), "window")) return false;
    for (std::size_t i = 6; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// "gaugeNN" with one digit or more (up to nine); anything else starting
// with "gauge" is a misspelt placement, not another setting.
enum class GaugeKey { none, gauge, malformed };
GaugeKey gauge_key(const std::string& key)
{
    if (key.size() < 5 || !same_name(key.substr(0, 5), "gauge")) return GaugeKey::none;
    // Five letters and nine digits make 14 characters. The cap keeps the number at 999999999 or
    // less, which fits an int, so the std::stoi in parse_panel_file cannot overflow.
    if (key.size() == 5 || key.size() > 14) return GaugeKey::malformed;
    for (std::size_t i = 5; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return GaugeKey::malformed;
    return GaugeKey::gauge;
}

std::string gauge_key_of(int number)
{
    // At least two digits are written: 5 gives gauge05, 123 gives gauge123. A key's number has up
    // to nine digits, so the longest text takes 15 bytes with its end.
    char key[16];
    std::snprintf(key, sizeof key, "gauge%02d", number);
    return key;
}

// How name, a file the panel names, would reach out of the folder it is
// taken in (what, "the gauges folder"), or "": a name is a file in that
// folder or in a folder below it.
std::string outside_folder(const std::string& name, const std::string& what)
{
    std::string how;
    // Either slash counts, and the drive test needs no slash after the colon: "C:x.bmp" is refused
    // as well as "C:\x.bmp". Setting bit 0x20 turns an upper-case letter into its lower case, so
    // one range covers both.
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        how = "an absolute path";
    else if (name.size() >= 2 && name[1] == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z'))
        how = "a drive";
    // Looks at each part between slashes and stops at the first that climbs. In "img\..\x.bmp" the
    // parts are "img" (0 to 3), then ".." (4 to 6), which is refused even though the path would
    // end up inside the folder again. "a..b" passes, as it holds more than dots and blanks.
    for (std::size_t start = 0; how.empty() && start <= name.size();) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        // A part of dots and blanks alone, two dots among them, counts as
        // '..': the system may drop a part's trailing dots and blanks.
        const std::string part = name.substr(start, end - start);
        if (part.find("..") != std::string::npos && part.find_first_not_of(". ") == std::string::npos) how = "'..'";
        start = end + 1;
    }
    if (how.empty()) return "";
    return "'" + excerpt(name) + "' lies outside " + what + " (it is named with " + how +
           "); a panel file names what lies in that folder or in a folder inside it";
}

// NAME, x, y[, w[, h]]; returns "" or what is wrong.
std::string parse_placement(const std::string& value, PanelGaugeLine& gauge)
{
    const std::vector<std::string> fields = split(value, ',');
    if (fields.size() < 3 || fields.size() > 5)
        return "a gauge is placed as NAME, x, y[, w[, h]], not '" + excerpt(value) + "'";
    const std::string& name = fields[0];
    if (name.empty()) return "the gauge has no name";
    // The first '!' divides the name: "TachDial!Halvenor.RPM.2" gives module TachDial and gauge
    // Halvenor.RPM.2. Without one, the whole name goes to module and gauge stays empty.
    const auto bang = name.find('!');
    gauge.module = trimmed(name.substr(0, bang));
    if (bang != std::string::npos) {
        gauge.gauge = trimmed(name.substr(bang + 1));
        if (gauge.module.empty() || gauge.gauge.empty())
            return "module!gauge_name needs both names, not '" + excerpt(name) + "'";
    }
    // Only the module half is checked, since it is the one that names a file; the gauge half is a
    // name inside that module.
    if (const std::string outside = outside_folder(gauge.module, "the gauges folder"); !outside.empty()) return outside;
    // Sizes not given stay 0, which PanelGaugeLine reads as the gauge's own size or the width's
    // share. The lowest size accepted below is 1, so a written 0 cannot be mistaken for one left
    // out.
    long long numbers[4] = {};
    static const char* const what[] = {"x", "y", "w", "h"};
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // Fields 1 and 2 are the position, which may be negative, so that a gauge can start left
        // of or above its window; fields 3 and 4 are the size, up to the same 8192 as
        // max_panel_side in panel.h.
        const bool size = i >= 3;
        const long long low = size ? 1 : -100000, high = size ? 8192 : 100000;
        if (!parse_whole(fields[i], low, high, numbers[i - 1]))
            return std::string(what[i - 1]) + " must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + excerpt(fields[i]) + "'";
    }
    gauge.x = int(numbers[0]), gauge.y = int(numbers[1]);
    gauge.width = int(numbers[2]), gauge.height = int(numbers[3]);
    return "";
}

// The warnings of one window's gauges, in file order, about numbering the
// simulator may read otherwise than meant.
void number_warnings(const std::string& file, const PanelWindow& window, std::vector<std::pair<int, std::string>>& out)
{
    std::map<int, const PanelGaugeLine*> first_of;  // number, its first line
    const PanelGaugeLine* highest = nullptr;
    for (const auto& gauge : window.gauges) {
        auto warn = [&](const std::string& what) {
            out.emplace_back(gauge.line, line_error(file, gauge.line, gauge.key + ": " + what));
        };
        const std::string written = gauge_key_of(gauge.number);
        if (gauge.key.size() != 7)
            warn("gauge numbers are written in two digits, " + written + " (the simulator may read it otherwise)");
        // Two gauges share a number here only when spelt differently, such as gauge5 and gauge05,
        // because the parser already refuses the same key twice. The first line stays in the map,
        // so later ones are compared with it.
        if (const auto seen = first_of.find(gauge.number); seen != first_of.end())
            warn("the same number as " + seen->second->key + " on line " + std::to_string(seen->second->line));
        else
            first_of[gauge.number] = &gauge;
        if (highest && gauge.number < highest->number)
            warn("comes after " + highest->key + " (line " + std::to_string(highest->line) +
                 "), but the simulator reads a window's gauges in number order and they are drawn so");
        // The highest number so far is kept, not the previous one: after 00, 05, 01, 02 both 01
        // and 02 are reported as coming after 05. An equal number is no matter of order and gets
        // only the warning above.
        if (!highest || gauge.number > highest->number) highest = &gauge;
    }
    int expected = 0;
    // The map gives the numbers in rising order. With 00 and 03, expected is 1 at 03, so its line
    // is told that gauge01 to gauge02 are missing; with 00 and 02 only gauge01 is named.
    for (const auto& [number, gauge] : first_of) {
        if (number > expected)
            out.emplace_back(
                gauge->line,
                line_error(file,
                           gauge->line,
                           gauge->key + ": [" + excerpt(window.section) + "] has no " + gauge_key_of(expected) +
                               (number - expected > 1 ? " to " + gauge_key_of(number - 1) : "") +
                               " (the simulator numbers a window's gauges from 00 without a gap)"));
        expected = number + 1;
    }
}

}  // namespace

std::string excerpt(const std::string& text)
{
    constexpr std::size_t longest = 60;
    if (text.size() <= longest) return text;
    // Lengths are bytes. The cut starts at 57 to leave room for the dots, and moves back while it
    // stands on a UTF-8 continuation byte: if a two-byte character starts at 56, the cut becomes
    // 56 and the result has 59 bytes.
    std::size_t cut = longest - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

namespace {

// The one message for a text that is not plain text of bytes, or "".
std::string not_plain_text(const std::string& file, const std::string& text)
{
    const bool marked = text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0;
    // A plain character stored low byte first is followed by a zero byte, as '[' is by 0x5B 0x00,
    // so the second byte gives such a text away.
    const bool wide = text.size() >= 2 && text[0] != '\0' && text[1] == '\0';  // UTF-16 without its mark
    if (!marked && !wide) return "";
    return line_error(file, 1, "the file is written in UTF-16; save it as plain text (ANSI or UTF-8)");
}

// What is wrong with a line that holds a control character, or "".
std::string control_character(const std::string& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        // As a signed char, a byte from 0x80 up would be negative and count as below 0x20, so
        // every accented letter would be refused.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // A carriage return is let through because getline splits at the line feed alone and
        // leaves it at the end of a Windows line.
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
            char what[96];
            std::snprintf(
                what, sizeof what, "a control character (byte 0x%02X) at column %zu: the line is not read", c, i + 1);
            return what;
        }
    }
    return "";
}

}  // namespace

// Returns true even when some lines were left out for control characters, so a caller that must
// know has to compare the size of errors before and after. errors is added to, while lines starts
// empty.
bool plain_lines(const std::string& file, const std::string& text, std::vector<TextLine>& lines,
                 std::vector<std::string>& errors)
{
    lines.clear();
    if (const std::string wrong = not_plain_text(file, text); !wrong.empty()) {
        errors.push_back(wrong);
        return false;
    }
    std::istringstream stream(text);
    std::string raw;
    for (int number = 1; std::getline(stream, raw); ++number) {
        // Left in place, the mark would stand before the line's first character, and a
        // "[Window00]" there would not be seen as a section.
        if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        if (const std::string control = control_character(raw); !control.empty()) {
            errors.push_back(line_error(file, number, control));
            // The loop still counts the line left out, so the lines after it keep their true
            // numbers.
            continue;
        }
        lines.push_back({number, std::move(raw)});
    }
    return true;
}

// Sorts by file, then line: "a:9: ", "b:2: ", "a:3: " get the keys (0, 9), (1, 2), (0, 3) and come
// out as a:3, a:9, b:2.
void sort_by_line(std::vector<std::string>& problems)
{
    // Each message's file (by its first appearance) and line; one without a
    // line stays after the message before it.
    std::vector<std::string> files;
    struct Keyed {
        std::size_t file;
        long long line;
        std::string text;
    };
    std::vector<Keyed> keyed;
    std::size_t file = 0;
    long long line = 0;
    for (const auto& text : problems) {
        for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
            const std::size_t end = text.find(':', colon + 1);
            long long number = 0;
            if (end != std::string::npos &&
                parse_whole(text.substr(colon + 1, end - colon - 1), 1, INT32_MAX, number)) {
                const std::string name = text.substr(0, colon);
                file = std::size_t(std::find(files.begin(), files.end(), name) - files.begin());
                if (file == files.size()) files.push_back(name);
                line = number;
                break;
            }
        }
        // Where no line was found, file and line still hold the values of the message before, and
        // the stable sort then keeps the two together. Ahead of any numbered message they are 0
        // and 0, which sorts first.
        keyed.push_back({file, line, text});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) problems[i] = std::move(keyed[i].text);
}

// sort_by_line finds the file and line by the two colons around the number, so a change of this
// form must be made there too.
std::string line_error(const std::string& file, int line, const std::string& what)
{
    return file + ":" + std::to_string(line) + ": " + what;
}

bool parse_panel_file(const std::string& file, const std::string& text, PanelFile& out,
                      std::vector<std::string>& errors)
{
    // errors may already hold messages from elsewhere; success is judged by what is added from
    // here on.
    const std::size_t errors_before = errors.size();
    out = {};
    std::vector<TextLine> lines;
    if (!plain_lines(file, text, lines, errors)) return false;
    int number = 0;
    // Points at the last element of out.windows and is set again after each push_back, which may
    // move the elements. It is null outside a window section.
    PanelWindow* window = nullptr;
    bool in_window = false;
    bool skipping = false;                                            // the lines of a section given twice
    std::map<std::string, int> sections_seen;                         // upper-cased name, line
    std::map<std::string, int> keys_seen;                             // in the current window
    std::map<long long, std::pair<std::string, int>> window_numbers;  // each [WindowNN]'s name and line
    auto wrong = [&](const std::string& what) { errors.push_back(line_error(file, number, what)); };
    for (const TextLine& raw : lines) {
        number = raw.number;
        const std::string line = without_comment(raw.text);
        if (line.empty()) continue;
        if (line[0] == '[') {
            // A lone "[" is refused here too, so the size() - 2 below cannot go under zero. The
            // section in force stays as it was.
            if (line.back() != ']') {
                wrong("a section is written [NAME], not '" + excerpt(line) + "'");
                continue;
            }
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            std::string key;
            // Upper-casing makes [window00] and [WINDOW00] one section. Only the letters a to z
            // are changed.
            for (char c : name) key += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            if (const auto seen = sections_seen.find(key); seen != sections_seen.end()) {
                wrong("section [" + excerpt(name) + "] appears twice (first on line " + std::to_string(seen->second) +
                      "); its lines are not read");
                in_window = false, window = nullptr, skipping = true;
                continue;
            }
            sections_seen[key] = number;
            in_window = is_window_section(name);
            skipping = false;
            keys_seen.clear();
            window = nullptr;
            if (in_window) {
                long long window_number = 0;
                // [Window0] and [Window00] are two sections with one number; emplace keeps the
                // first. A number above 999999999 takes no part in the search for gaps, but its
                // window is read all the same.
                if (parse_whole(name.substr(6), 0, 999999999, window_number))
                    window_numbers.emplace(window_number, std::make_pair(name, number));
                out.windows.push_back({number, name, "", 0, {}});
                window = &out.windows.back();
            }
            continue;
        }
        if (skipping) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            wrong("a setting is written KEY=VALUE, not '" + excerpt(line) + "'");
            continue;
        }
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        if (key.empty()) {
            wrong("a setting needs a key before '='");
            continue;
        }
        // Judged before the section is looked at, so a misspelt gauge key is an error in whatever
        // section it stands, unless that section's lines are being skipped.
        const GaugeKey kind = gauge_key(key);
        if (kind == GaugeKey::malformed) {
            wrong("'" + excerpt(key) + "' is no gauge key: gauges are placed by gauge00, gauge01, ...");
            continue;
        }
        const bool is_file = same_name(key, "file");
        if (kind == GaugeKey::none && !is_file) continue;  // another window setting, or another section's
        // Before the first section both file= and a gauge are errors. In a section that is no
        // window only a gauge is, as file= may be that section's own setting.
        if (sections_seen.empty() || (!in_window && kind == GaugeKey::gauge)) {
            wrong("'" + excerpt(key) + "' outside a [WindowNN] section");
            continue;
        }
        if (!in_window) continue;  // file= of another section
        std::string upper;
        for (char c : key) upper += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (const auto seen = keys_seen.find(upper); seen != keys_seen.end()) {
            wrong("'" + key + "' is given twice in [" + excerpt(window->section) + "] (first on line " +
                  std::to_string(seen->second) + ")");
            continue;
        }
        // Noted before the value is checked, so a second gauge00 counts as given twice even when
        // the first could not be used.
        keys_seen[upper] = number;
        if (is_file) {
            if (value.empty()) {
                wrong("file= names no background bitmap");
                continue;
            }
            if (const std::string outside = outside_folder(value, "the panel file's folder"); !outside.empty()) {
                wrong("file=: " + outside);
                continue;
            }
            window->background = value;
            window->background_line = number;
            continue;
        }
        PanelGaugeLine gauge;
        gauge.line = number;
        gauge.key = key;
        gauge.number = std::stoi(key.substr(5));
        if (const std::string problem = parse_placement(value, gauge); !problem.empty()) {
            wrong(key + ": " + problem);
            continue;
        }
        window->gauges.push_back(gauge);
    }
    std::vector<PanelWindow> used;
    // window pointed into this vector, so it is thinned only after the last line. window_numbers
    // is kept apart: a window dropped here still fills its place in the numbering.
    for (auto& w : out.windows)
        if (!w.gauges.empty() || !w.background.empty()) used.push_back(std::move(w));
    out.windows = std::move(used);
    std::vector<std::pair<int, std::string>> warnings;
    for (auto& w : out.windows) {
        number_warnings(file, w, warnings);
        // Must follow number_warnings, which needs file order. The stable sort leaves gauge5 and
        // gauge05 in the order they were written.
        std::stable_sort(w.gauges.begin(), w.gauges.end(), [](const PanelGaugeLine& a, const PanelGaugeLine& b) {
            return a.number < b.number;
        });
    }
    // The simulator numbers a panel's windows as a window's gauges.
    long long expected = 0;
    for (const auto& [window_number, section] : window_numbers) {
        if (window_number > expected) {
            char missing[64];
            std::snprintf(missing,
                          sizeof missing,
                          window_number - expected > 1 ? "[Window%02lld] to [Window%02lld]" : "[Window%02lld]",
                          expected,
                          window_number - 1);
            warnings.emplace_back(section.second,
                                  line_error(file,
                                             section.second,
                                             "[" + excerpt(section.first) + "]: the file has no " + missing +
                                                 " (the simulator numbers a panel's windows from 00 without a gap)"));
        }
        expected = window_number + 1;
    }
    // Warnings were gathered window by window, with the gaps last; this puts them in line order,
    // and those of one line stay as they were added.
    std::stable_sort(warnings.begin(), warnings.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, warning] : warnings) out.warnings.push_back(std::move(warning));
    bool any_gauge = false;
    for (const auto& w : out.windows) any_gauge |= !w.gauges.empty();
    if (errors.size() == errors_before && !any_gauge)
        errors.push_back(line_error(file, number == 0 ? 1 : number, "no [WindowNN] section places a gauge"));
    // On false, out still holds what could be used, except for a text that is not plain, which
    // leaves it empty.
    return errors.size() == errors_before;
}

}  // namespace panelhost
