/*
 * Turns typed text into the id of a host variable or key event, and an id back into its name. Both
 * parsers go through parse_named, which treats text that begins like a number as an id to check
 * against a range and looks up other text in a table; on failure it returns false with the reason
 * in why.
 */
#include "program/host_names.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "identifiers.h"
#include "program/numbers.h"
#include "program/panel_file.h"

namespace panelhost {

namespace {

template <typename Id>
struct Named {
    std::string name;
    Id id;
};

// Every host variable of the table by its name: each engine's twice.
const std::vector<Named<std::int32_t>> variables = [] {
    std::vector<Named<std::int32_t>> named;
    gaugekit::for_each_host_variable([&](const gaugekit::HostVariable& row, std::int32_t id, int engine) {
        std::string name = row.name;
        // Engine 0 marks a variable that belongs to no engine and keeps its plain name.
        if (engine) name += "_" + std::to_string(engine);
        named.push_back({name, id});
    });
    return named;
}();

bool starts_like_number(const std::string& text)
{
    // Empty text counts as a number, so it gets the message about the id's range.
    return text.empty() || ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+');
}

template <typename Id, typename Table>
bool parse_named(const std::string& text, const Table& table, long long low, long long high, const char* what,
                 const char* named_what, Id& id, std::string& why)
{
    // A malformed or out-of-range number is refused here and never tried as a name.
    if (starts_like_number(text)) {
        long long number = 0;
        if (parse_whole(text, low, high, number)) {
            id = Id(number);
            return true;
        }
        why = "the " + std::string(what) + " id must be a whole number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not '" + excerpt(text) + "'";
        return false;
    }
    for (const auto& entry : table) {
        if (same_name(text, entry.name)) {
            id = entry.id;
            return true;
        }
    }
    why = "no " + std::string(named_what) + " called '" + excerpt(text) + "': give its id or one of the host's names";
    return false;
}

}  // namespace

bool parse_variable(const std::string& text, std::int32_t& id, std::string& why)
{
    if (parse_named(text, variables, INT32_MIN, INT32_MAX, "variable", "host variable", id, why)) return true;
    // A key event's name where a variable's belongs: said as what it is.
    std::uint32_t event = 0;
    // Kept apart so that a failed second lookup leaves the variable's message in why.
    std::string not_event;
    if (!starts_like_number(text) && parse_key_event(text, event, not_event))
        why = "'" + excerpt(text) + "' is a key event, not a host variable: a scenario's step 'TIME key " +
              key_event_name(event) + " VALUE' sends it";
    return false;
}

bool parse_key_event(const std::string& text, std::uint32_t& id, std::string& why)
{
    return parse_named(text, gaugekit::key_events, 0, UINT32_MAX, "key event", "key event", id, why);
}

std::string variable_name(std::int32_t id)
{
    for (const auto& entry : variables)
        if (entry.id == id) return entry.name;
    // An unknown id gives an empty name, not an error.
    return "";
}

std::string key_event_name(std::uint32_t id)
{
    for (const auto& entry : gaugekit::key_events)
        if (entry.id == id) return entry.name;
    return "";
}

}  // namespace panelhost
