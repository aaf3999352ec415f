/*
 * Turns ids into what the reference pages and the live window show, with null for an unknown id.
 * The variables' units are worked out once, while the program's statics are initialised, and kept
 * in variables; key events and tooltips are searched in gaugekit's own tables. Nothing changes
 * these tables afterwards.
 */
#include "program/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "identifiers.h"
#include "program/numbers.h"

namespace panelhost {

namespace {

// The shortest text that reads back as the same double; a whole number
// with all its digits.
std::string number_text(double value)
{
    char text[32];
    // Whole numbers below 1e15 are exact in a double and fit text with their sign; NaN and
    // infinity fail this test and go to decimal_text.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    return decimal_text(value);
}

// "raw: degrees C = raw * 5 / 598", or the unit alone for a value read as
// it stands.
std::string units_text(const gaugekit::HostVariable& row)
{
    if (row.raw.is_one()) return row.unit;
    std::string text = std::string("raw: ") + row.unit + " = raw";
    // A factor of 1 is left out: multiplier 1 with divisor 256 reads "= raw / 256".
    if (row.raw.multiplier != 1) text += " * " + number_text(row.raw.multiplier);
    if (row.raw.divisor != 1) text += " / " + number_text(row.raw.divisor);
    return text;
}

const std::vector<VariableInfo> variables = [] {
    std::vector<VariableInfo> info;
    gaugekit::for_each_host_variable([&](const gaugekit::HostVariable& row, std::int32_t id, int) {
        info.push_back({id, units_text(row)});
    });
    return info;
}();

template <typename Table, typename Id>
auto find(const Table& table, Id id) -> decltype(&*std::begin(table))
{
    // The first row wins if an id occurs twice. The pointer leads into table, so table must
    // outlive it.
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const auto& row) { return row.id == id; });
    return found == std::end(table) ? nullptr : &*found;
}

}  // namespace

const VariableInfo* variable_info(std::int32_t id) { return find(variables, id); }

const KeyEventInfo* key_event_info(std::uint32_t id) { return find(gaugekit::key_events, id); }

const char* tooltip_text(std::uint32_t help_id)
{
    for (const gaugekit::HostTooltip& tooltip : gaugekit::tooltips)
        if (tooltip.id == help_id) return tooltip.text;
    return nullptr;
}

const char* cursor_name(std::int32_t cursor)
{
    if (cursor == gaugekit::cursor::none) return "none";
    if (cursor == gaugekit::cursor::hand) return "hand";
    return nullptr;
}

}  // namespace panelhost
