/*
 * Turns scenario text into a list of steps sorted by time, and gathers a message for each line it
 * has to refuse. Each line is cut at its comment and split into words; the time is read first,
 * then a table of actions picks how the remaining words are checked and which fields of the step
 * they fill. A refused line does not stop the reading, so one pass reports the problems of many
 * lines. Snapshot names are compared with each other only after the sort, once the accepted steps
 * are together.
 */
#include "program/scenario.h"

#include <algorithm>
#include <sstream>

#include "program/host_names.h"
#include "program/numbers.h"
#include "program/panel_file.h"

namespace panelhost {

namespace {

using Action = ScenarioStep::Action;

// One row ties the word in the file to its action and to the form quoted when the arguments are
// wrong, so a new action needs a row here as well as its case and argument count in parse_action.
struct ActionName {
    const char* name;
    Action action;
    const char* form;
};
const ActionName actions[] = {
    {"set", Action::set, "set VARIABLE VALUE"},
    {"press", Action::press, "press X,Y"},
    {"drag", Action::drag, "drag X,Y"},
    {"release", Action::release, "release"},
    {"click", Action::click, "click X,Y"},
    {"key", Action::key, "key EVENT [VALUE]"},
    {"fail", Action::fail, "fail SYSTEM"},
    {"repair", Action::repair, "repair SYSTEM"},
    {"snapshot", Action::snapshot, "snapshot NAME.png"},
};

// Writes to step only when both numbers parse, so a refused position leaves it as it was.
bool parse_position(const std::string& text, ScenarioStep& step)
{
    const auto comma = text.find(',');
    long long x = 0, y = 0;
    if (comma == std::string::npos || !parse_whole(trimmed(text.substr(0, comma)), -100000, 100000, x) ||
        !parse_whole(trimmed(text.substr(comma + 1)), -100000, 100000, y))
        return false;
    step.x = int(x), step.y = int(y);
    return true;
}

// Returns "" or what is wrong with the words after the time.
std::string parse_action(const std::vector<std::string>& words, ScenarioStep& step)
{
    const ActionName* found = nullptr;
    for (const auto& entry : actions)
        if (same_name(words[1], entry.name)) found = &entry;
    if (!found) {
        std::string known;
        for (const auto& entry : actions) known += std::string(known.empty() ? "" : ", ") + entry.name;
        return "no action called '" + excerpt(words[1]) + "' (the actions are " + known + ")";
    }
    step.action = found->action;
    // The caller must pass at least the time and the action word: with fewer, this unsigned
    // subtraction would wrap round.
    const std::size_t args = words.size() - 2;
    const bool optional_value = found->action == Action::key;
    const std::size_t wanted = found->action == Action::release                 ? 0
                               : found->action == Action::set || optional_value ? 2
                                                                                : 1;
    // This check lets the cases below index words[2] and words[3] freely. Words are split at
    // spaces, so "press 330, 260" has two arguments where one is wanted and is refused here,
    // before its position is read.
    if (args != wanted && !(optional_value && args == 1)) {
        std::string step_text;
        for (std::size_t i = 1; i < words.size(); ++i) step_text += (i == 1 ? "" : " ") + words[i];
        return std::string("written ") + found->form + ", not '" + excerpt(step_text) + "'" +
               (args > wanted ? " (words after a step need # before them to be a comment)" : "");
    }
    std::string why;
    switch (found->action) {
    case Action::set:
        if (!parse_variable(words[2], step.variable, why)) return why;
        if (!parse_decimal(words[3], step.value))
            return "the value must be a finite decimal number, not '" + excerpt(words[3]) + "'";
        break;
    case Action::press:
    case Action::drag:
    case Action::click:
        if (!parse_position(words[2], step))
            return std::string(found->form) + " needs two whole numbers from -100000 to 100000, not '" +
                   excerpt(words[2]) + "'";
        break;
    case Action::release: break;
    case Action::key: {
        // The range spans signed and unsigned 32-bit values; the cast below wraps negative ones,
        // so -1 is stored as 4294967295. A value left out stays 0.
        if (!parse_key_event(words[2], step.event, why)) return why;
        long long value = 0;
        if (args == 2 && !parse_whole(words[3], INT32_MIN, UINT32_MAX, value))
            return "the key event's value must be a whole number from -2147483648 to 4294967295, not '" +
                   excerpt(words[3]) + "'";
        step.event_value = std::uint32_t(value);
        break;
    }
    case Action::fail:
    case Action::repair: {
        long long key = 0;
        if (!parse_whole(words[2], INT32_MIN, INT32_MAX, key))
            return "the system must be a whole number (a failure key), not '" + excerpt(words[2]) + "'";
        step.variable = std::int32_t(key);
        break;
    }
    case Action::snapshot: {
        const std::string& name = words[2];
        // The length test comes first because size() - 4 would wrap on a shorter name; it also
        // refuses a bare ".png".
        const bool png = name.size() > 4 && same_name(name.substr(name.size() - 4), ".png");
        if (!png || name.find_first_of("/\\:") != std::string::npos || same_name(name, "panel.png"))
            return "a snapshot is a file name ending in .png, without a folder and other than panel.png, not '" +
                   excerpt(name) + "'";
        step.picture = name;
        break;
    }
    }
    return "";
}

}  // namespace

bool parse_scenario(const std::string& file, const std::string& text, std::vector<ScenarioStep>& out,
                    std::vector<std::string>& errors)
{
    // errors may already hold messages from the caller, so success is judged by whether the count
    // grew.
    const std::size_t errors_before = errors.size();
    out.clear();
    std::vector<TextLine> lines;
    if (!plain_lines(file, text, lines, errors)) return false;
    for (const TextLine& raw : lines) {
        const int number = raw.number;
        // A # ends the step even in the middle of a word; without one, find gives npos and substr
        // keeps the whole line.
        std::istringstream stream(raw.text.substr(0, raw.text.find('#')));
        std::vector<std::string> words;
        for (std::string word; stream >> word;) words.push_back(word);
        if (words.empty()) continue;
        ScenarioStep step;
        step.line = number;
        if (!parse_decimal(words[0], step.time) || step.time < 0) {
            errors.push_back(
                line_error(file,
                           number,
                           "a step starts with its time in seconds, a number from 0, not '" + excerpt(words[0]) + "'"));
            continue;
        }
        if (words.size() < 2) {
            errors.push_back(line_error(file, number, "the step at " + words[0] + " s says nothing to do"));
            continue;
        }
        if (const std::string problem = parse_action(words, step); !problem.empty()) {
            errors.push_back(line_error(file, number, problem));
            continue;
        }
        out.push_back(step);
    }
    // Stable, so that steps of equal time keep their file order.
    std::stable_sort(
        out.begin(), out.end(), [](const ScenarioStep& a, const ScenarioStep& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!out[i].picture.empty() && same_name(out[i].picture, out[j].picture))
                errors.push_back(line_error(
                    file,
                    out[i].line,
                    "snapshot " + out[i].picture + " is taken already on line " + std::to_string(out[j].line)));
    // On false, out still holds the steps that parsed, so callers must go by the result.
    return errors.size() == errors_before;
}

}  // namespace panelhost
