/*
 * Builds a gauge's Markdown page by loading its module into a PanelHost, starting it, running one
 * frame and then combining two sources. Sizes, variables, mouse areas and failure keys are read
 * from the loaded gauge's records and the host's bindings; click effects and the key events of
 * callbacks are found by pressing the areas and watching what follows. The presses change the
 * module's state, so click_effects has to run before key_events_sent, which also clears the host's
 * log as it goes. Each table is appended to one string, and the gauge is killed once the last
 * table has been read from it.
 */
#include "program/describe.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "identifiers.h"
#include "program/host_names.h"
#include "program/panel.h"
#include "program/vocabulary.h"
#include "simulator/panel_host.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// The longest result is "0x" with eight digits and the terminator, 11 characters, so the
// 16-character buffer never truncates.
std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// An element as the page names it: its place in the tree and its type.
std::string element_label(const HostElement& element)
{
    // Drops everything up to the first space of the full name. Without a space find returns npos,
    // and npos + 1 wraps to 0, so the whole name is kept.
    const std::string name = element_name(element.path, element.record);
    return name.substr(name.find(' ') + 1);
}

// An empty list gives an empty string, which leaves a blank table cell.
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Counts from 1 where index counts from 0, the same number the mouse area table prints, so "area
// 3" means one record on the whole page.
std::string area_label(const MouseArea& area) { return "area " + std::to_string(area.index + 1); }

// The host variables bound to the gauge: each element's sources, then the
// stand-alone bindings, with who reads each. Id 0 binds nothing.
std::map<std::int32_t, std::vector<std::string>> variables_read(const Gauge& gauge, const PanelHost& host)
{
    std::map<std::int32_t, std::vector<std::string>> readers;
    auto add = [&](const ModuleVar& var, const std::string& who) {
        if (var.id == 0) return;
        auto& list = readers[var.id];
        // A reader is named once per variable, even if a text element reads the same one through
        // several sources or the module binds it several times on its own.
        if (std::find(list.begin(), list.end(), who) == list.end()) list.push_back(who);
    };
    for (const auto& element : gauge.elements()) {
        ElementHeader* record = element->record;
        const std::string who = element_label(*element);
        // The type field tells which larger record the header begins, so each cast is valid only
        // under its own case. A new element type with a source needs a case here, or its variables
        // are missing from the page.
        switch (record->type) {
        case element_needle: add(reinterpret_cast<NeedleElement*>(record)->source, who); break;
        case element_icon: add(reinterpret_cast<IconElement*>(record)->source, who); break;
        case element_slider: {
            auto* slider = reinterpret_cast<SliderElement*>(record);
            add(slider->x_source, who + ", x");
            add(slider->y_source, who + ", y");
            break;
        }
        case element_string:
            for (const ModuleVar& source : reinterpret_cast<StringElement*>(record)->sources) add(source, who);
            break;
        default: break;
        }
    }
    for (const ModuleVar* var : host.bound_variables()) add(*var, "stand-alone binding (initialize_var, lookup_var)");
    return readers;
}

struct SentEvent {
    std::set<std::string> areas;
    // The range starts inverted, so the first value sets both ends: 5 gives low 5 and high 5. An
    // event noted only without values keeps low above high, which describe_gauge uses to tell that
    // no value was seen.
    std::uint32_t low = UINT32_MAX, high = 0;
};

// Presses every clickable area as a pilot would and keeps the key events
// that follow: a click in the middle of a click area, a drag from the top
// of a drag area down to its bottom edge, row by row. Areas that name a key event
// are read from the list; the host performs those without the module.
std::map<std::uint32_t, SentEvent> key_events_sent(Gauge& gauge, PanelHost& host)
{
    std::map<std::uint32_t, SentEvent> sent;
    // Merges by event id, so several areas that send the same event share one entry and one range
    // of values.
    auto note = [&](std::uint32_t id, std::uint32_t value, const MouseArea& area, bool with_value) {
        SentEvent& event = sent[id];
        event.areas.insert(area_label(area));
        if (with_value) event.low = std::min(event.low, value), event.high = std::max(event.high, value);
    };
    // A copy of the list, so that the presses below cannot change it under the loop.
    const std::vector<MouseArea> areas = gauge.mouse_areas();
    for (const MouseArea& area : areas) {
        if (!area.is_child || area.rect->mouse_flags == 0) continue;
        // An area with both an event id and a callback does not stop here: it is pressed below,
        // and what the host logged is noted with its values.
        if (area.rect->event_id != 0 && !area.rect->callback) {
            note(area.rect->event_id, 0, area, false);
            continue;
        }
        if (!area.rect->callback || area.width <= 0 || area.height <= 0) continue;
        // Emptied before each press, so that the events read afterwards are credited to this area
        // alone.
        host.clear_log();
        const int middle_x = area.x + area.width / 2;
        // Drag is tested first, so an area with both the drag and the click flag is dragged and
        // not clicked.
        if (area.rect->mouse_flags & mouse_bits::drag) {
            gauge.press(middle_x, area.y);
            // The bottom edge is included: y 10 with height 3 moves through 10, 11, 12 and 13.
            // Going row by row lets the callback pass through its intermediate values, from which
            // the smallest and largest are kept.
            for (int y = area.y; y <= area.y + area.height; ++y) gauge.move(middle_x, y);
            gauge.release();
        } else {
            gauge.click(middle_x, area.y + area.height / 2);
        }
        for (const KeyEvent& event : host.key_events()) note(event.event_id, event.value, area, true);
    }
    return sent;
}

// What the gauge shows that a click can change: each icon's picture and
// each text, by element.
struct Shown {
    std::string element;
    // Tells which of the next two fields counts; the other one is only a filler.
    bool icon;
    double picture;
    std::string text;
};

// Other element types are left out, so a click that only moves a needle or a slider does not count
// as a change. The order is the gauge's element order, which changes relies on to pair two
// snapshots.
std::vector<Shown> what_shows(const Gauge& gauge)
{
    std::vector<Shown> shown;
    for (const auto& element : gauge.elements()) {
        if (element->record->type == element_icon)
            shown.push_back({element_label(*element), true, element->shown, ""});
        else if (element->record->type == element_string)
            shown.push_back({element_label(*element), false, 0, element->text});
    }
    return shown;
}

// A module's text (code page 1252, as the gauges write them) as the page's
// UTF-8.
std::string page_text(const std::string& text)
{
    // Code page 1252 uses one byte per character, so one wide character per byte is room enough;
    // the resize then trims to the count actually written. Empty text makes the call return 0 and
    // stays empty.
    std::wstring wide(text.size(), L'\0');
    wide.resize(
        std::size_t(MultiByteToWideChar(1252, 0, text.data(), int(text.size()), wide.data(), int(wide.size()))));
    return to_utf8(wide);
}

// "root.next_list[0] (icon) shows picture 1 (was 0), ..." of what differs.
std::string changes(const std::vector<Shown>& before, const std::vector<Shown>& after)
{
    std::vector<std::string> said;
    // Entries are paired by position, so both lists must come from the same gauge. The shorter
    // list sets the limit.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const Shown &was = before[i], &now = after[i];
        // A negative index stands for no picture; otherwise the fraction is cut off, so 2.0 reads
        // "picture 2".
        auto picture = [](double index) {
            return index < 0 ? std::string("no picture") : "picture " + std::to_string(int(index));
        };
        if (was.icon && was.picture != now.picture)
            said.push_back(now.element + " shows " + picture(now.picture) + " (was " + picture(was.picture) + ")");
        if (!was.icon && was.text != now.text) said.push_back(now.element + " reads \"" + page_text(now.text) + "\"");
    }
    return joined(said);
}

// Unlike the pressing in key_events_sent, this also accepts an area that only names a key event,
// since the host's handling of it may change what shows.
bool is_click_area(const MouseArea& area)
{
    return area.is_child && (area.rect->mouse_flags & mouse_bits::click) &&
           (area.rect->callback || area.rect->event_id);
}

// The frame after the click gives the gauge the chance to redraw before what_shows reads its
// pictures and texts.
void click_middle(Gauge& gauge, const MouseArea& area)
{
    gauge.click(area.x + area.width / 2, area.y + area.height / 2);
    gauge.frame();
}

// What a click on each click area changes of what the gauge shows, by area
// index. A click that selects what shows already changes nothing, so each
// area is clicked after another one whose click it undoes: the first other
// area, in the list's order, after which it changes something; the text
// says which. Variables stay as the host left them (0 unless set).
std::map<int, std::string> click_effects(Gauge& gauge)
{
    std::vector<MouseArea> clickable;
    for (const MouseArea& area : gauge.mouse_areas())
        if (is_click_area(area) && area.width > 0 && area.height > 0) clickable.push_back(area);
    std::map<int, std::string> effects;
    for (const MouseArea& area : clickable) {
        // Stays as the answer when no other area leads to a visible difference.
        std::string effect = "changes nothing it shows";
        // The gauge is not reset between trials, so each one starts from the state the last one
        // left. With 4 areas there are at most 4 x 3 = 12 trials of two clicks each.
        for (const MouseArea& other : clickable) {
            if (other.index == area.index) continue;
            click_middle(gauge, other);
            // Taken after the other area's click, so that only the second click's changes are
            // reported.
            const std::vector<Shown> before = what_shows(gauge);
            click_middle(gauge, area);
            const std::string changed = changes(before, what_shows(gauge));
            if (changed.empty()) continue;
            effect = "after a click on " + area_label(other) + ": " + changed;
            break;
        }
        effects[area.index] = effect;
    }
    return effects;
}

std::string flags_text(std::uint32_t flags)
{
    std::vector<std::string> names;
    if (flags & mouse_bits::drag) names.push_back("drag");
    if (flags & mouse_bits::click) names.push_back("click");
    // Bits without a name here are shown together as one hex number rather than dropped, and the
    // full value follows in brackets. No flags at all give an empty cell.
    const std::uint32_t other = flags & ~(mouse_bits::drag | mouse_bits::click);
    if (other) names.push_back(hex(other));
    return names.empty() ? "" : joined(names) + " (" + hex(flags) + ")";
}

// Id 0 means no tooltip and gives an empty cell. An id without a text still shows its number, and
// the null pointer never reaches the string.
std::string tooltip_cell(std::uint32_t help_id)
{
    if (help_id == 0) return "";
    const char* text = tooltip_text(help_id);
    return hex(help_id) + " \"" + (text ? text : "unknown to this host") + "\"";
}

}  // namespace

std::string module_stem(const std::string& path)
{
    // Both kinds of slash end a folder. With none, npos + 1 wraps to 0 and the whole path is the
    // name. Only the last extension goes: "a.b.gau" gives "a.b", and a name without a dot stays
    // whole.
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.find_last_of('.'));
}

std::string describe_gauge(const std::string& path)
{
    PanelHost host;
    Gauge& gauge = host.load(path);
    // Started and drawn once before anything is read, so that the tables describe a running gauge
    // with its first pictures and bindings in place.
    gauge.start();
    gauge.frame();

    const std::string file = path.substr(path.find_last_of("\\/") + 1);
    const std::string name = gauge.header().name;
    // The first element supplies the face, so the gauge must have at least one element.
    const ImageRecord& face = gauge.elements().front()->image_record;
    const gaugekit::PixelPoint face_at = gauge.elements().front()->record->position;
    const GaugeExtent extent = extent_of(gauge);
    std::string page;
    // Called without text it adds a blank line, which Markdown needs to set tables and paragraphs
    // apart.
    auto line = [&](const std::string& text = "") { page += text + "\n"; };

    line("# " + file + ": " + name);
    line();
    line("Made by `panelhost --describe " + file + "` from the module itself.");
    line();
    line("| | |");
    line("|---|---|");
    line("| Gauge name | `" + name + "` |");
    line("| File | `" + file + "` |");
    line("| Size on the panel | " + std::to_string(extent.width) + " x " + std::to_string(extent.height) +
         " pixels: the gauge's extent, which the host places at x, y and checks against its window |");
    line("| Face | " + std::to_string(face.width) + " x " + std::to_string(face.height) +
         " pixels (the background bitmap), its corner at " + std::to_string(face_at.x) + ", " +
         std::to_string(face_at.y) + " |");
    line("| size_mm | " + std::to_string(gauge.header().size_mm) + " |");
    line("| In a panel file | `gaugeNN=" + module_stem(file) + ", x, y` or `gaugeNN=" + module_stem(file) + "!" + name +
         ", x, y` |");
    line();

    line("## Host variables it reads");
    line();
    line("| Id | Name | Units it expects | Read by |");
    line("|---|---|---|---|");
    // The map is ordered by id, and so are the rows. A variable this host has no information on
    // still gets its row.
    for (const auto& [id, readers] : variables_read(gauge, host)) {
        const VariableInfo* info = variable_info(id);
        line("| " + std::to_string(id) + " | " + variable_name(id) + " | " +
             (info ? info->units : "unknown to this host") + " | " + joined(readers) + " |");
    }
    line();

    // Before the key events are found: from the module's own first state.
    const std::map<int, std::string> effects = click_effects(gauge);
    const std::map<std::uint32_t, SentEvent> sent = key_events_sent(gauge, host);
    line("## Key events it sends");
    line();
    if (sent.empty()) {
        line("None.");
    } else {
        line("| Id | Name | Meaning | Sent from | Values sent |");
        line("|---|---|---|---|---|");
        for (const auto& [id, event] : sent) {
            const KeyEventInfo* info = key_event_info(id);
            // The inverted range has to be tested first. After that, 0 and 0 print as "0", and 0
            // and 16383 as "0 to 16383".
            const std::string values = event.low > event.high ? "none (performed by the host)"
                                       : event.low == event.high
                                           ? std::to_string(event.low)
                                           : std::to_string(event.low) + " to " + std::to_string(event.high);
            line("| " + std::to_string(id) + " (" + hex(id) + ") | " + key_event_name(id) + " | " +
                 (info ? info->meaning : "unknown to this host") + " | " +
                 joined({event.areas.begin(), event.areas.end()}) + " | " + values + " |");
        }
    }
    line();

    line("## Mouse areas");
    line();
    line("Boxes in gauge pixels from the gauge's top-left corner, as the host lays the list out; an outermost");
    line("area of 0 x 0 covers the whole gauge. Areas are numbered by their record in the module's mouse list:");
    line("the records that end a parent's children take numbers too, and are not listed.");
    line();
    line("| Area | Kind | Box (x, y, width x height) | Cursor | Tooltip | Acts on | Action |");
    line("|---|---|---|---|---|---|---|");
    // Parents are listed too, although only child areas are ever pressed.
    for (const MouseArea& area : gauge.mouse_areas()) {
        const MouseRect& rect = *area.rect;
        const char* cursor = cursor_name(rect.cursor);
        std::string action;
        // An area may have both a callback and a key event, and then both are named, parted by a
        // comma.
        if (rect.callback) action = "the module's callback";
        if (rect.event_id)
            action += (action.empty() ? "" : ", ") + std::string("key event ") + std::to_string(rect.event_id);
        line("| " + std::to_string(area.index + 1) + " | " + (area.is_child ? "child" : "parent") + " | " +
             std::to_string(area.x) + ", " + std::to_string(area.y) + ", " + std::to_string(area.width) + " x " +
             std::to_string(area.height) + " | " + (cursor ? cursor : std::to_string(rect.cursor)) + " | " +
             tooltip_cell(rect.help_id) + " | " + flags_text(rect.mouse_flags) + " | " + action + " |");
    }
    line();

    // Without a click area of positive size the section is left out, heading included.
    if (!effects.empty()) {
        line("## What a click does");
        line();
        line("What a click in the middle of each click area changes of what the gauge shows, from the module's");
        line("first state and with every host variable at 0. Each area is clicked after another one, the first");
        line("after which its click changes something: a click that selects what shows already changes nothing.");
        line();
        line("| Area | What it changes |");
        line("|---|---|");
        for (const auto& [index, effect] : effects) line("| " + std::to_string(index + 1) + " | " + effect + " |");
        line();
    }

    line("## Failure keys");
    line();
    // Keyed by failure key and action together, so one key used with two actions gets two rows,
    // sorted by key and then by action.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::string>> failures;
    // An element's failure list ends at the record with key 0; a null pointer means it has no
    // list.
    for (const auto& element : gauge.elements())
        for (const FailureRecord* failure = element->record->failures; failure && failure->key != 0; ++failure)
            failures[{failure->key, failure->action}].push_back(element_label(*element));
    if (failures.empty()) {
        line("None: no element fails.");
    } else {
        line("| Key | Action | Elements | What this host does |");
        line("|---|---|---|---|");
        // Any action other than display_action is reported as freezing the element.
        for (const auto& [failure, elements] : failures)
            line("| " + std::to_string(failure.first) + " | " + std::to_string(failure.second) + " | " +
                 joined(elements) + " | " +
                 (failure.second == failure::display_action ? "blanks the element" : "freezes the element") + " |");
    }
    // Comes after the last use of the gauge's elements, whose records the tables above read
    // directly.
    gauge.kill();
    return page;
}

}  // namespace panelhost
