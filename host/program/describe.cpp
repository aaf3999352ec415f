#include "program/describe.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "identifiers.h"
#include "program/host_names.h"
#include "program/vocabulary.h"
#include "simulator/panel_host.h"

namespace panelhost {

namespace {

using namespace gaugekit;

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// An element as the page names it: its place in the tree and its type.
std::string element_label(const HostElement& element)
{
    const std::string name = element_name(element.path, element.record);
    return name.substr(name.find(' ') + 1);
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string area_label(const MouseArea& area) { return "area " + std::to_string(area.index + 1); }

// The host variables bound to the gauge: each element's sources, then the
// stand-alone bindings, with who reads each. Id 0 binds nothing.
std::map<std::int32_t, std::vector<std::string>> variables_read(const Gauge& gauge, const PanelHost& host)
{
    std::map<std::int32_t, std::vector<std::string>> readers;
    auto add = [&](const ModuleVar& var, const std::string& who) {
        if (var.id == 0) return;
        auto& list = readers[var.id];
        if (std::find(list.begin(), list.end(), who) == list.end()) list.push_back(who);
    };
    for (const auto& element : gauge.elements()) {
        ElementHeader* record = element->record;
        const std::string who = element_label(*element);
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
    std::uint32_t low = UINT32_MAX, high = 0;
};

// Presses every clickable area as a pilot would and keeps the key events
// that follow: a click in the middle of a click area, a drag from the top
// of a drag area down to its bottom edge, row by row. Areas that name a key event
// are read from the list; the host performs those without the module.
std::map<std::uint32_t, SentEvent> key_events_sent(Gauge& gauge, PanelHost& host)
{
    std::map<std::uint32_t, SentEvent> sent;
    auto note = [&](std::uint32_t id, std::uint32_t value, const MouseArea& area, bool with_value) {
        SentEvent& event = sent[id];
        event.areas.insert(area_label(area));
        if (with_value) event.low = std::min(event.low, value), event.high = std::max(event.high, value);
    };
    const std::vector<MouseArea> areas = gauge.mouse_areas();
    for (const MouseArea& area : areas) {
        if (!area.is_child || area.rect->mouse_flags == 0) continue;
        if (area.rect->event_id != 0 && !area.rect->callback) {
            note(area.rect->event_id, 0, area, false);
            continue;
        }
        if (!area.rect->callback || area.width <= 0 || area.height <= 0) continue;
        host.clear_log();
        const int middle_x = area.x + area.width / 2;
        if (area.rect->mouse_flags & mouse_bits::drag) {
            gauge.press(middle_x, area.y);
            for (int y = area.y; y <= area.y + area.height; ++y) gauge.move(middle_x, y);
            gauge.release();
        } else {
            gauge.click(middle_x, area.y + area.height / 2);
        }
        for (const KeyEvent& event : host.key_events()) note(event.event_id, event.value, area, true);
    }
    return sent;
}

std::string flags_text(std::uint32_t flags)
{
    std::vector<std::string> names;
    if (flags & mouse_bits::drag) names.push_back("drag");
    if (flags & mouse_bits::click) names.push_back("click");
    const std::uint32_t other = flags & ~(mouse_bits::drag | mouse_bits::click);
    if (other) names.push_back(hex(other));
    return names.empty() ? "" : joined(names) + " (" + hex(flags) + ")";
}

std::string tooltip_cell(std::uint32_t help_id)
{
    if (help_id == 0) return "";
    const char* text = tooltip_text(help_id);
    return hex(help_id) + " \"" + (text ? text : "unknown to this host") + "\"";
}

}  // namespace

std::string module_stem(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.find_last_of('.'));
}

std::string describe_gauge(const std::string& path)
{
    PanelHost host;
    Gauge& gauge = host.load(path);
    gauge.start();
    gauge.frame();

    const std::string file = path.substr(path.find_last_of("\\/") + 1);
    const std::string name = gauge.header().name;
    const ImageRecord& size = gauge.elements().front()->image_record;
    std::string page;
    auto line = [&](const std::string& text = "") { page += text + "\n"; };

    line("# " + file + ": " + name);
    line();
    line("Made by `panelhost --describe " + file + "` from the module itself.");
    line();
    line("| | |");
    line("|---|---|");
    line("| Gauge name | `" + name + "` |");
    line("| File | `" + file + "` |");
    line("| Size in pixels | " + std::to_string(size.width) + " x " + std::to_string(size.height) + " |");
    line("| size_mm | " + std::to_string(gauge.header().size_mm) + " |");
    line("| In a panel file | `gaugeNN=" + module_stem(file) + ", x, y` or `gaugeNN=" + module_stem(file) + "!" + name +
         ", x, y` |");
    line();

    line("## Host variables it reads");
    line();
    line("| Id | Name | Units it expects | Read by |");
    line("|---|---|---|---|");
    for (const auto& [id, readers] : variables_read(gauge, host)) {
        const VariableInfo* info = variable_info(id);
        line("| " + std::to_string(id) + " | " + variable_name(id) + " | " +
             (info ? info->units : "unknown to this host") + " | " + joined(readers) + " |");
    }
    line();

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
    line("area of 0 x 0 covers the whole gauge.");
    line();
    line("| Area | Kind | Box (x, y, width x height) | Cursor | Tooltip | Acts on | Action |");
    line("|---|---|---|---|---|---|---|");
    for (const MouseArea& area : gauge.mouse_areas()) {
        const MouseRect& rect = *area.rect;
        const char* cursor = cursor_name(rect.cursor);
        std::string action;
        if (rect.callback) action = "the module's callback";
        if (rect.event_id)
            action += (action.empty() ? "" : ", ") + std::string("key event ") + std::to_string(rect.event_id);
        line("| " + std::to_string(area.index + 1) + " | " + (area.is_child ? "child" : "parent") + " | " +
             std::to_string(area.x) + ", " + std::to_string(area.y) + ", " + std::to_string(area.width) + " x " +
             std::to_string(area.height) + " | " + (cursor ? cursor : std::to_string(rect.cursor)) + " | " +
             tooltip_cell(rect.help_id) + " | " + flags_text(rect.mouse_flags) + " | " + action + " |");
    }
    line();

    line("## Failure keys");
    line();
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::string>> failures;
    for (const auto& element : gauge.elements())
        for (const FailureRecord* failure = element->record->failures; failure && failure->key != 0; ++failure)
            failures[{failure->key, failure->action}].push_back(element_label(*element));
    if (failures.empty()) {
        line("None: no element fails.");
    } else {
        line("| Key | Action | Elements | What this host does |");
        line("|---|---|---|---|");
        for (const auto& [failure, elements] : failures)
            line("| " + std::to_string(failure.first) + " | " + std::to_string(failure.second) + " | " +
                 joined(elements) + " | " +
                 (failure.second == failure::display_action ? "blanks the element" : "freezes the element") + " |");
    }
    gauge.kill();
    return page;
}

}  // namespace panelhost
