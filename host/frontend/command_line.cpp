/*
 * Turns the words given to the program into a CommandLine and writes its usage and help texts,
 * both from two tables, one of modes and one of options. read_command_line finds the mode in a
 * first pass, hands each remaining option to its row's read function in a second, and then checks
 * what was given as a whole. A refusal returns false with a message in problem, which usage_error
 * can print above the mode's usage. The option table is built on first use, and parsing, usage and
 * help all go through it, so a new row reaches all three.
 */
#include "frontend/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "program/host_names.h"
#include "program/numbers.h"
#include "program/panel.h"
#include "simulator/system_text.h"
#include "validation/checks.h"
#include "validation/report_files.h"
#include "validation/validation.h"

namespace panelhost {

namespace {

// One row per mode. word and operands are tested by their first character, so a row without them
// needs an empty string and not null; needs is tested as a pointer, so there null is the way to
// say nothing is needed.
struct ModeForm {
    Mode mode;
    const char* word;      // what chooses it on the command line; empty for the pictures
    const char* name;      // what messages call it
    char letter;           // its column in the help's list of options
    const char* operands;  // in its usage
    const char* needs;     // what it needs when no operand is given; null when it runs without one
    const char* what;      // in the help
};

// The order counts: the help lists modes and their letters in it, modes_named joins names in it,
// and form_of falls back on the first row.
const ModeForm mode_forms[] = {
    {Mode::pictures,
     "",
     "the pictures",
     'p',
     "[PANEL.cfg | GAUGE.gau...]",
     nullptr,
     "runs the panel and writes what it shows to PNGs"},
    {Mode::live,
     "--live",
     "--live",
     'l',
     "PANEL.cfg | GAUGE.gau...",
     "a panel file or gauge modules",
     "the panel in a window, with the mouse; Escape ends it"},
    {Mode::describe,
     "--describe",
     "--describe",
     'd',
     "GAUGE.gau...",
     "a gauge module",
     "the gauge's reference page; with --out every page and the panel lines"},
    {Mode::names,
     "--names",
     "--names",
     'n',
     "",
     nullptr,
     "every name --set and scenarios take, with its unit; with --out written to DIR/names.txt"},
    {Mode::validate,
     "--validate",
     "--validate",
     'v',
     "GAUGE.gau... | DIR...",
     nullptr,
     "checks modules (a folder: its .gau files) and reports each finding by its check's ID; exit 0 all passed, 1 a "
     "finding of error severity, 2 usage, 3 the validator failed, 4 nothing validated"},
    {Mode::compare,
     "--compare",
     "--compare",
     'c',
     "GAUGE.gau GAUGE.gau",
     "two gauge modules",
     "one run through two builds of a gauge; where they first differ, said and pictured in --out"},
};

// The reference points into the static table, so callers may keep it.
const ModeForm& form_of(Mode mode)
{
    for (const auto& form : mode_forms)
        if (form.mode == mode) return form;
    // Reached only for a Mode value that has no row above.
    return mode_forms[0];
}

// The width of the help and the usage texts.
constexpr std::size_t line_width = 100;

// The enumerator's own value is the shift, so the modes must stay distinct and below the number of
// bits in an unsigned.
constexpr unsigned bit(Mode mode) { return 1u << unsigned(mode); }
constexpr unsigned pictures = bit(Mode::pictures), live = bit(Mode::live), describe = bit(Mode::describe);
constexpr unsigned names = bit(Mode::names), validate = bit(Mode::validate), compare = bit(Mode::compare);
// Put together by hand: a mode added to the enum and mode_forms has to be added here too, or
// --help and --call-limit are refused in it.
constexpr unsigned every_mode = pictures | live | describe | names | validate | compare;

// The rows of the table use designated initializers, which C++ takes only in the order of
// declaration, so moving a field here means moving it in each row that sets it.
struct Option {
    const char* name;
    const char* value;  // the value's form in usage and help; null for a switch
    // A set of bit() values. The parser refuses the option in a mode outside it, and that mode's
    // usage leaves the option out.
    unsigned modes;
    bool repeats = false;           // may be given more than once, each adding to the last
    // Read by whole() as the limits and by described() as a note, so the help and the check cannot
    // drift apart.
    long long low = 0, high = 0;    // a whole number's range; both 0 for other values
    std::string help;               // one line, or lines joined by \n
    std::string default_text = "";  // what holds when it is not given, as the help says it
    // Returns false with problem set when it refuses the value. It is called without a null check,
    // so each row must give one. A plain function pointer takes only lambdas without captures,
    // hence the option passed in as an argument. A switch is handed an empty value, and returns
    // the assignment itself, which sets the flag and yields true.
    bool (*read)(const Option& option, const std::string& value, CommandLine& line, std::string& problem) = nullptr;
};

// Reads a number within the row's own low and high. A refusal for --rate ends in "needs a whole
// number from 1 to 1000, not '0'". The callers cast the result to narrower types and rely on these
// limits for that, so a wider range in a row may need a wider field in CommandLine.
bool whole(const Option& option, const std::string& text, long long& value, std::string& problem)
{
    if (parse_whole(text, option.low, option.high, value)) return true;
    problem = std::string(option.name) + " needs a whole number from " + std::to_string(option.low) + " to " +
              std::to_string(option.high) + ", not '" + text + "'";
    return false;
}

// A check's ID, as the table of checks has it.
bool check_id(const Option& option, const std::string& text, std::vector<std::string>& out, std::string& problem)
{
    // An unknown ID stops the parse, so a mistyped --only or --skip is reported rather than
    // carried into the run.
    if (!check_called(text)) {
        problem = std::string(option.name) + ": no check called '" + text + "'";
        return false;
    }
    out.push_back(text);
    return true;
}

// Refuses an empty value, which a shell passes on for "". The rest of the parsing takes an empty
// line.out as no --out given, so an empty name must not get through.
bool named(const Option& option, const std::string& text, const char* what, std::string& out, std::string& problem)
{
    if (text.empty()) {
        problem = std::string(option.name) + " needs " + what + ", not an empty name";
        return false;
    }
    out = text;
    return true;
}

// The help's words on an option: what it does, its range, its default.
std::string described(const Option& option)
{
    std::vector<std::string> notes;
    // Equal bounds mean the option has no range to show, as with the 0 and 0 of an option that
    // takes no whole number.
    if (option.low != option.high) notes.push_back(std::to_string(option.low) + " to " + std::to_string(option.high));
    if (!option.default_text.empty()) notes.push_back("default " + option.default_text);
    if (option.repeats) notes.push_back("may be given again");
    std::string text = option.help;
    // The first note opens the bracket, later ones follow a semicolon, and the return closes it
    // only if there was a note. --frames comes out as "run N frames (1 to 2147483647)".
    for (std::size_t i = 0; i < notes.size(); ++i) text += (i == 0 ? " (" : "; ") + notes[i];
    return notes.empty() ? text : text + ")";
}

// text in lines of at most width characters, broken at spaces, each after
// the first indented by indent.
std::string wrapped(const std::string& text, std::size_t width, std::size_t indent)
{
    // out holds the finished rows and row the one being filled. With width 5 and indent 2, "ab cd
    // ef" fills a row with "ab cd" (2 + 1 + 2 = 5), then "ef" would make 8, so the result is "ab
    // cd", a line break, two spaces and "ef".
    std::string out, row;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the space that would join the word on. An empty row takes any word, so one
        // longer than width gets a row to itself instead of being cut. The indent is not counted
        // in width; the caller subtracts it.
        if (!row.empty() && row.size() + 1 + word.size() > width) {
            out += row + "\n" + std::string(indent, ' ');
            row.clear();
        }
        row += (row.empty() ? "" : " ") + word;
        // Steps over the space. After the last word this lands past the end of text, which ends
        // the loop.
        at = end + 1;
    }
    return out + row;
}

// The table itself. Every mode's parsing, usage and help come from it.
const std::vector<Option>& options()
{
    // A CommandLine nobody has touched, from which the rows take the default numbers they show, so
    // the help follows a changed default by itself. It must stand before the table, whose
    // initializer reads it.
    static const CommandLine defaults;
    // Usage and help list the options in this order. Being local, the table is built at the first
    // call, so preset_names() is not run during the start-up of static objects, and pointers to
    // its rows stay valid from then on.
    static const std::vector<Option> table = {
        {.name = "--out",
         .value = "DIR",
         .modes = pictures | describe | names | compare,
         .help = "where the pictures go, or the reference pages and panel lines, or the names; made with every "
                 "folder on its way",
         .default_text = "pictures: .; --describe and --names print",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 return named(o, v, "a folder", line.out, problem);
             }},
        {.name = "--gauges",
         .value = "DIR",
         .modes = pictures | live,
         .help = "the folder a panel file's modules come from (they may lie in folders inside it)",
         .default_text = "the panel file's folder",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 return named(o, v, "a folder", line.gauges_folder, problem);
             }},
        {.name = "--rate",
         .value = "N",
         .modes = pictures | live | compare,
         .low = 1,
         .high = 1000,
         .help = "frames a second",
         .default_text = std::to_string(defaults.rate),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long rate = 0;
                 if (!whole(o, v, rate, problem)) return false;
                 line.rate = int(rate);
                 return true;
             }},
        {.name = "--frames",
         .value = "N",
         .modes = pictures | compare,
         .low = 1,
         .high = INT32_MAX,
         .help = "run N frames",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long frames = 0;
                 if (!whole(o, v, frames, problem)) return false;
                 line.frames = frames;
                 return true;
             }},
        {.name = "--seconds",
         .value = "S",
         .modes = pictures | live | compare,
         .help = "run S seconds of panel time, above 0 and up to 86400; --live closes the window then",
         .default_text = "pictures: the flight's length, or 2 frames; --live: until closed",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 double seconds = 0;
                 // Written as a negated "inside the range" so that a NaN, for which both
                 // comparisons are false, is refused as well.
                 if (!parse_decimal(v, seconds) || !(seconds > 0 && seconds <= 86400)) {
                     problem =
                         std::string(o.name) + " needs a number of seconds above 0 and up to 86400, not '" + v + "'";
                     return false;
                 }
                 line.seconds = seconds;
                 return true;
             }},
        {.name = "--preset",
         .value = "NAME",
         .modes = pictures | live | compare,
         .help = "hold the variables at a preset (" + preset_names() + ") instead of flying",
         .default_text = "a panel file flies; modules start from cruise",
         .read =
             [](const Option&, const std::string& v, CommandLine& line, std::string& problem) {
                 // Filled only to learn whether the preset exists. The line keeps the name, not
                 // these settings.
                 std::vector<VariableSetting> check;
                 if (!preset_variables(v, check)) {
                     problem = "no preset called '" + v + "': the presets are " + preset_names();
                     return false;
                 }
                 line.preset = v;
                 return true;
             }},
        {.name = "--set",
         .value = "VAR=VALUE",
         .modes = pictures | live | validate | compare,
         .repeats = true,
         .help = "hold a host variable, by id or name (oil_temperature_1=10166), at a raw value",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 // Splits at the first equals sign: oil_temperature_1=10166 gives the variable
                 // "oil_temperature_1" and the value "10166". A second equals sign would fall into
                 // the value and be judged there as part of the number.
                 const auto equals = v.find('=');
                 if (equals == std::string::npos) {
                     problem = std::string(o.name) + " needs VAR=VALUE, not '" + v + "'";
                     return false;
                 }
                 const std::string id_text = v.substr(0, equals), value_text = v.substr(equals + 1);
                 std::int32_t id = 0;
                 double value = 0;
                 std::string why;
                 if (!parse_variable(id_text, id, why)) {
                     problem = std::string(o.name) + " " + v + ": " + why;
                     return false;
                 }
                 if (!parse_decimal(value_text, value)) {
                     problem = std::string(o.name) + " " + v + ": the value must be a finite decimal number, not '" +
                               value_text + "'";
                     return false;
                 }
                 // Settings are kept in the order given, and naming a variable twice leaves both
                 // entries in the list.
                 line.settings.emplace_back(id, value);
                 return true;
             }},
        {.name = "--scenario",
         .value = "FILE",
         .modes = pictures | compare,
         .help = "timed steps: set, press, drag, release, click, key, fail, repair, snapshot",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 return named(o, v, "a file", line.scenario_file, problem);
             }},
        {.name = "--click",
         .value = "X,Y",
         .modes = pictures,
         .repeats = true,
         .help = "click at a panel position, or with modules at each gauge's own X,Y",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 const auto comma = v.find(',');
                 long long x = 0, y = 0;
                 // The test for a missing comma must come first: npos + 1 wraps to 0, and the
                 // whole text would then be taken as Y. "12,30" splits into 12 and 30, while
                 // "1,2,3" leaves "2,3" for Y, which is no whole number.
                 if (comma == std::string::npos || !parse_whole(v.substr(0, comma), INT32_MIN, INT32_MAX, x) ||
                     !parse_whole(v.substr(comma + 1), INT32_MIN, INT32_MAX, y)) {
                     problem = std::string(o.name) +
                               " needs X,Y, two whole numbers from -2147483648 to 2147483647, not '" + v + "'";
                     return false;
                 }
                 line.clicks.emplace_back(int(x), int(y));
                 return true;
             }},
        {.name = "--record",
         .value = nullptr,
         .modes = pictures,
         .help = "also write panel-animation.png (an animated PNG) and panel-frames.png",
         .read = [](const Option&, const std::string&, CommandLine& line, std::string&) { return line.record = true; }},
        {.name = "--call-limit",
         .value = "S",
         .modes = every_mode,
         .low = 1,
         .high = 3600,
         .help = "end the run when a call into a module has not returned after S seconds",
         .default_text = std::to_string(defaults.call_limit),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long seconds = 0;
                 if (!whole(o, v, seconds, problem)) return false;
                 line.call_limit = int(seconds);
                 return true;
             }},
        {.name = "--module-limit",
         .value = "N",
         .modes = pictures | live | describe | compare,
         .low = 1,
         .high = static_cast<long long>(max_loaded_modules),
         .help = "refuse a run of more than N modules",
         .default_text = std::to_string(max_loaded_modules),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long count = 0;
                 if (!whole(o, v, count, problem)) return false;
                 // The row's low of 1 rules out a negative count, which would turn into a huge one
                 // in this unsigned type.
                 line.module_limit = std::size_t(count);
                 return true;
             }},
        {.name = "--stats",
         .value = nullptr,
         .modes = pictures | live,
         .help = "print how long the frames took and how many missed their slot",
         .read = [](const Option&, const std::string&, CommandLine& line, std::string&) { return line.stats = true; }},
        {.name = "--zoom",
         .value = "N",
         .modes = pictures,
         .low = 1,
         .high = 16,
         .help = "write the pictures N times as large",
         .default_text = std::to_string(defaults.zoom),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long zoom = 0;
                 if (!whole(o, v, zoom, problem)) return false;
                 line.zoom = int(zoom);
                 return true;
             }},
        {.name = "--level",
         .value = "N",
         .modes = validate,
         .low = 1,
         .high = highest_level,
         .help = "the checks to run: 1, the file, no module code runs; 2, also loaded, its frame records; 3, also "
                 "one lifecycle at cruise (install, initialize, update, draw, kill)",
         .default_text = std::to_string(defaults.level),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long level = 0;
                 if (!whole(o, v, level, problem)) return false;
                 line.level = int(level);
                 return true;
             }},
        {.name = "--report",
         .value = "FILE",
         .modes = validate,
         .repeats = true,
         .help = "also write the result to FILE.json, to FILE.xml as JUnit (a test case per check and module) or to "
                 "FILE.html as a page; the findings' pictures and scenarios go into FILE-pictures/ and "
                 "FILE-scenarios/ beside it",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 // Held apart until its ending has been checked, so line.reports receives only
                 // paths that is_report_file accepts.
                 std::string path;
                 if (!named(o, v, "a file", path, problem)) return false;
                 if (!is_report_file(path)) {
                     problem = std::string(o.name) + " needs a file ending in .json, .xml or .html, not '" + v + "'";
                     return false;
                 }
                 line.reports.push_back(path);
                 return true;
             }},
        {.name = "--only",
         .value = "ID",
         .modes = validate,
         .repeats = true,
         .help = "run that check and the others given so",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 return check_id(o, v, line.only, problem);
             }},
        {.name = "--skip",
         .value = "ID",
         .modes = validate,
         .repeats = true,
         .help = "leave that check out",
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 return check_id(o, v, line.skip, problem);
             }},
        {.name = "--seed",
         .value = "N",
         .modes = validate,
         .low = 0,
         .high = UINT32_MAX,
         .help = "the seed of the validator's random choices, printed to replay a run",
         .default_text = "one chosen at level 5, else " + std::to_string(defaults.seed),
         .read =
             [](const Option& o, const std::string& v, CommandLine& line, std::string& problem) {
                 long long seed = 0;
                 if (!whole(o, v, seed, problem)) return false;
                 line.seed = static_cast<unsigned long long>(seed);
                 // The number alone cannot tell a seed that was typed from the default, since
                 // someone may type the default itself.
                 line.seed_given = true;
                 return true;
             }},
        {.name = "--strict",
         .value = nullptr,
         .modes = pictures | live | validate,
         .help = "every warning an error: a panel file the simulator may read otherwise than meant is refused; "
                 "--validate fails on a finding of warning severity",
         .read = [](const Option&, const std::string&, CommandLine& line, std::string&) { return line.strict = true; }},
        {.name = "--verbose",
         .value = nullptr,
         .modes = live,
         .help = "say each press, drag, release, cursor and tooltip as it is delivered or shown",
         .read =
             [](const Option&, const std::string&, CommandLine& line, std::string&) { return line.verbose = true; }},
        {.name = "--help",
         .value = nullptr,
         .modes = every_mode,
         .help = "this text (also -h)",
         .read = [](const Option&, const std::string&, CommandLine& line, std::string&) { return line.help = true; }},
    };
    return table;
}

const Option* option_called(const std::string& name)
{
    // Both spellings lead to the one row, so -h needs no entry of its own and does not show up as
    // a separate option in the usage.
    const std::string full = name == "-h" ? "--help" : name;
    // The whole word must match. Neither a shortened name nor a form such as --rate=30 is found; a
    // value is always the next word.
    for (const auto& option : options())
        if (full == option.name) return &option;
    return nullptr;
}

// "the pictures and --live", the modes that take an option.
std::string modes_named(unsigned modes)
{
    // Inside this function the local list hides the constant of the same name. For --rate the
    // result is "the pictures, --live and --compare": a comma before the middle name and "and"
    // before the last.
    std::vector<std::string> names;
    for (const auto& form : mode_forms)
        if (modes & bit(form.mode)) names.push_back(form.name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The option as usage and help both show it, such as "--out DIR", or the bare name for a switch.
std::string option_form(const Option& option)
{
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
}

}  // namespace

// args must not include the program's own name, which would be taken for a path. When this returns
// false, line may be partly filled and is not fit to run from, though line.mode holds the mode as
// far as it was found.
bool read_command_line(const std::vector<std::string>& args, CommandLine& line, std::string& problem)
{
    // Clears whatever an earlier call left, as several options add to lists instead of replacing
    // them.
    line = CommandLine{};
    // The mode first, wherever its word stands, so that every option is
    // read as that mode reads it.
    std::vector<std::string> rest;
    // Null until a mode word turns up; without one, line.mode keeps the default of CommandLine.
    const ModeForm* chosen = nullptr;
    for (const auto& arg : args) {
        const ModeForm* form = nullptr;
        // The empty word of the pictures is skipped, or an empty argument would choose that mode.
        // A mode word counts wherever it stands, even right after an option that takes a value, so
        // it cannot serve as such a value.
        for (const auto& candidate : mode_forms)
            if (*candidate.word && arg == candidate.word) form = &candidate;
        if (!form) {
            // Order is kept, because the second pass pairs an option with the word after it.
            rest.push_back(arg);
        } else if (chosen && chosen != form) {
            problem = std::string(chosen->word) + " and " + form->word + " are two modes: give one";
            return false;
        } else {
            chosen = form;
            line.mode = form->mode;
        }
    }
    const ModeForm& mode = form_of(line.mode);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        // rfind from position 0 is a "starts with" test. A word with a single dash, other than -h,
        // is therefore a path, while a bare "--" goes on to be refused as an unknown option.
        if (arg.rfind("--", 0) != 0 && arg != "-h") {
            line.paths.push_back(arg);
            continue;
        }
        const Option* option = option_called(arg);
        if (!option) {
            problem = "unknown option " + arg;
            return false;
        }
        // Checked before the value is taken, so an option in the wrong mode is reported as that
        // and not as lacking a value.
        if (!(option->modes & bit(line.mode))) {
            problem = arg + " is an option of " + modes_named(option->modes) + " only";
            return false;
        }
        std::string value;
        if (option->value) {
            if (i + 1 >= rest.size()) {
                problem = arg + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like and moves i past it: "--out --stats"
            // names a folder "--stats" and does not turn the statistics on.
            value = rest[++i];
        }
        if (!option->read(*option, value, line, problem)) return false;
        // Help ends the parse at once with success, so later words and the checks below are not
        // looked at. Earlier mistakes still count: "--help --bogus" succeeds, "--bogus --help"
        // does not.
        if (line.help) return true;
    }
    // This and the checks below wait for the end of the loop, since paths and options may come in
    // any order.
    if (line.paths.empty() && mode.needs) {
        problem = std::string(mode.word) + " needs " + mode.needs;
        return false;
    }
    // Neither option accepts zero, so one that was given cannot look like one that was not.
    if (line.frames && line.seconds) {
        problem = "--frames and --seconds both say how long to run: give one";
        return false;
    }
    // A single path passes whatever it is, and --describe is left out of this check.
    if (line.mode != Mode::describe && line.paths.size() > 1)
        for (const auto& path : line.paths)
            if (is_panel_file(path)) {
                problem = "a panel file runs on its own, without other gauges";
                return false;
            }
    if (line.mode == Mode::compare && line.paths.size() != 2) {
        problem = "--compare takes two gauge modules, the two builds to compare";
        return false;
    }
    if (line.mode == Mode::compare)
        for (const auto& path : line.paths)
            if (is_panel_file(path)) {
                problem = "--compare takes gauge modules, not a panel file";
                return false;
            }
    // An empty out means the page is printed, and printing is limited to one gauge. None at all
    // was already refused through the mode's needs.
    if (line.mode == Mode::describe && line.out.empty() && line.paths.size() > 1) {
        problem = "--describe prints one gauge; give --out DIR for several";
        return false;
    }
    return true;
}

// Shows only the options that the mode takes, in the table's order, with the operands last.
std::string usage_text(Mode mode)
{
    const ModeForm& form = form_of(mode);
    // The pictures have no word, so the space before it is left out too and the line starts with
    // plain "usage: panelhost".
    const std::string start = std::string("usage: panelhost") + (*form.word ? " " : "") + form.word;
    std::string text, row = start;
    // text collects finished rows and row is the one in progress. A part is never split: if it
    // does not fit with its space, it opens a new row.
    auto add = [&](const std::string& part) {
        if (row.size() + 1 + part.size() > line_width) {
            text += row + "\n";
            // Blanks as long as the start of the usage keep later rows under the first option. For
            // --live that is 23, the length of "usage: panelhost --live".
            row = std::string(start.size(), ' ');
        }
        row += " " + part;
    };
    for (const auto& option : options()) {
        if (!(option.modes & bit(mode))) continue;
        // Appended piece by piece: GCC 12 warns of an overlap (falsely) in
        // "[" + a temporary once this is inlined.
        std::string part = "[";
        part += option_form(option);
        // An option that repeats has its dots outside the bracket: "[--set VAR=VALUE]...".
        part += option.repeats ? "]..." : "]";
        add(part);
    }
    if (*form.operands) add(form.operands);
    // The last row is still pending here, as add moves a row into text only when the next part
    // overflows it.
    return text + row + "\n";
}

std::string help_text()
{
    // Pads text to width, and leaves at least one space after text that already fills the column,
    // so neighbouring columns cannot run together.
    auto column = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size() + 1), ' ');
        return text;
    };
    std::string text;
    // Only the first row finds text empty and gets "usage: "; the others get seven spaces, the
    // same width, so the program names line up.
    for (const auto& form : mode_forms)
        text += std::string(text.empty() ? "usage: " : "       ") + "panelhost " + form.word + (*form.word ? " " : "") +
                "[options]" + (*form.operands ? " " : "") + form.operands + "\n";
    for (const auto& form : mode_forms)
        text += column(std::string("  ") + (*form.word ? form.word : "(neither)"), 18) + form.what + "\n";
    // The letters in this text are typed out here and also stand in mode_forms, so a new or
    // changed letter has to be put in both places.
    text +=
        "  PANEL.cfg       a panel file: [Window00] with gaugeNN=NAME, x, y[, w, h] and file=BITMAP\n"
        "  GAUGE.gau...    gauge modules, side by side (for the pictures, by default: default.cfg\n"
        "                  beside the program, else every .gau there)\n"
        "options, and the modes that take each (p: the pictures, l: --live, d: --describe, n: --names,\n"
        "v: --validate, c: --compare):\n";
    // Both the column's width and the indent of wrapped rows. wrapped does not count the indent,
    // so it is given 100 - 28 = 72 characters.
    const std::size_t help_column = 28;
    for (const auto& option : options()) {
        std::string modes;
        // One character per mode, in the order of mode_forms, with a dash where the option does
        // not apply: --rate shows "pl---c".
        for (const auto& form : mode_forms) modes += option.modes & bit(form.mode) ? form.letter : '-';
        text += column(column("  " + option_form(option), 22) + modes, help_column) +
                wrapped(described(option), line_width - help_column, help_column) + "\n";
    }
    return text;
}

// Prints the problem and then the usage of this mode alone. It does not end the program: the
// caller gets 2, the status the help gives for a usage error, to pass on.
int usage_error(Mode mode, const std::string& problem)
{
    say_error(problem);
    // usage_text already ends its last row with a line break, so the format needs none before the
    // bracket.
    std::fprintf(stderr, "%s(panelhost --help says what each option does)\n", usage_text(mode).c_str());
    return 2;
}

}  // namespace panelhost
