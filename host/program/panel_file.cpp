#include "program/panel_file.h"

#include <map>
#include <sstream>

#include "program/numbers.h"

namespace panelhost {

namespace {

// The line without a comment: // anywhere, or ; at its start.
std::string without_comment(const std::string& line)
{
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
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

bool is_window_section(const std::string& name)
{
    if (name.size() < 7 || !same_name(name.substr(0, 6), "window")) return false;
    for (std::size_t i = 6; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// "gaugeNN" with at least one digit; anything else starting with "gauge" is
// a misspelt placement, not another setting.
enum class GaugeKey { none, gauge, malformed };
GaugeKey gauge_key(const std::string& key)
{
    if (key.size() < 5 || !same_name(key.substr(0, 5), "gauge")) return GaugeKey::none;
    if (key.size() == 5) return GaugeKey::malformed;
    for (std::size_t i = 5; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return GaugeKey::malformed;
    return GaugeKey::gauge;
}

// NAME, x, y[, w, h]; returns "" or what is wrong.
std::string parse_placement(const std::string& value, PanelGaugeLine& gauge)
{
    const std::vector<std::string> fields = split(value, ',');
    if (fields.size() != 3 && fields.size() != 5)
        return "a gauge is placed as NAME, x, y or NAME, x, y, w, h, not '" + value + "'";
    const std::string& name = fields[0];
    if (name.empty()) return "the gauge has no name";
    const auto bang = name.find('!');
    gauge.module = trimmed(name.substr(0, bang));
    if (bang != std::string::npos) {
        gauge.gauge = trimmed(name.substr(bang + 1));
        if (gauge.module.empty() || gauge.gauge.empty())
            return "module!gauge_name needs both names, not '" + name + "'";
    }
    long long numbers[4] = {};
    static const char* const what[] = {"x", "y", "w", "h"};
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const bool size = i >= 3;
        const long long low = size ? 1 : -100000, high = size ? 8192 : 100000;
        if (!parse_whole(fields[i], low, high, numbers[i - 1]))
            return std::string(what[i - 1]) + " must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + fields[i] + "'";
    }
    gauge.x = int(numbers[0]), gauge.y = int(numbers[1]);
    gauge.width = int(numbers[2]), gauge.height = int(numbers[3]);
    return "";
}

}  // namespace

std::string line_error(const std::string& file, int line, const std::string& what)
{
    return file + ":" + std::to_string(line) + ": " + what;
}

bool parse_panel_file(const std::string& file, const std::string& text, PanelFile& out,
                      std::vector<std::string>& errors)
{
    const std::size_t errors_before = errors.size();
    out = {};
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    PanelWindow* window = nullptr;
    bool in_window = false;
    std::map<std::string, int> sections_seen;  // upper-cased name, line
    std::map<std::string, int> keys_seen;      // in the current window
    auto wrong = [&](const std::string& what) { errors.push_back(line_error(file, number, what)); };
    while (std::getline(lines, raw)) {
        ++number;
        if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        const std::string line = without_comment(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                wrong("a section is written [NAME], not '" + line + "'");
                continue;
            }
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            std::string key;
            for (char c : name) key += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            if (const auto seen = sections_seen.find(key); seen != sections_seen.end()) {
                wrong("section [" + name + "] appears twice (first on line " + std::to_string(seen->second) + ")");
                in_window = false, window = nullptr;
                continue;
            }
            sections_seen[key] = number;
            in_window = is_window_section(name);
            keys_seen.clear();
            window = nullptr;
            if (in_window) {
                out.windows.push_back({number, name, "", 0, {}});
                window = &out.windows.back();
            }
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            wrong("a setting is written KEY=VALUE, not '" + line + "'");
            continue;
        }
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        if (key.empty()) {
            wrong("a setting needs a key before '='");
            continue;
        }
        const GaugeKey kind = gauge_key(key);
        if (kind == GaugeKey::malformed) {
            wrong("'" + key + "' is no gauge key: gauges are placed by gauge00, gauge01, ...");
            continue;
        }
        const bool is_file = same_name(key, "file");
        if (kind == GaugeKey::none && !is_file) continue;  // another window setting, or another section's
        if (sections_seen.empty() || (!in_window && kind == GaugeKey::gauge)) {
            wrong("'" + key + "' outside a [WindowNN] section");
            continue;
        }
        if (!in_window) continue;  // file= of another section
        std::string upper;
        for (char c : key) upper += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (const auto seen = keys_seen.find(upper); seen != keys_seen.end()) {
            wrong("'" + key + "' is given twice in [" + window->section + "] (first on line " +
                  std::to_string(seen->second) + ")");
            continue;
        }
        keys_seen[upper] = number;
        if (is_file) {
            if (value.empty()) {
                wrong("file= names no background bitmap");
                continue;
            }
            window->background = value;
            window->background_line = number;
            continue;
        }
        PanelGaugeLine gauge;
        gauge.line = number;
        gauge.key = key;
        if (const std::string problem = parse_placement(value, gauge); !problem.empty()) {
            wrong(key + ": " + problem);
            continue;
        }
        window->gauges.push_back(gauge);
    }
    std::vector<PanelWindow> used;
    for (auto& w : out.windows)
        if (!w.gauges.empty() || !w.background.empty()) used.push_back(std::move(w));
    out.windows = std::move(used);
    bool any_gauge = false;
    for (const auto& w : out.windows) any_gauge |= !w.gauges.empty();
    if (errors.size() == errors_before && !any_gauge)
        errors.push_back(line_error(file, number == 0 ? 1 : number, "no [WindowNN] section places a gauge"));
    return errors.size() == errors_before;
}

}  // namespace panelhost
