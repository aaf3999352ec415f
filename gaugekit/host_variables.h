// The host's variables that the gauges use, each written once: its id, its
// name, what it means and how its raw value reads; and the key events they
// send and the tooltips they show. The identifiers (identifiers.h), the
// host's names and vocabulary, the default flight's and the presets' raw
// values are all made from these rows.
// Everything here is constant: a module that uses a row only in constant
// expressions (an id, a factor, a static_assert) carries none of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gaugekit {

// For every engine variable, engine 2's id is engine 1's plus 35.
inline constexpr std::int32_t engine_2_offset = 35;

// A lever's full travel: 0 is closed (back), this full forward. A macro as
// well, so that the rows' words below say the number it is.
#define GAUGEKIT_LEVER_TRAVEL 16383
#define GAUGEKIT_TEXT_OF(number) #number
#define GAUGEKIT_TEXT(number) GAUGEKIT_TEXT_OF(number)
inline constexpr std::int32_t lever_full_travel = GAUGEKIT_LEVER_TRAVEL;

// How a raw value reads where one factor makes it: reading = raw *
// multiplier / divisor, in unit.
struct RawFactor {
    double multiplier = 1;
    double divisor = 1;

    constexpr bool is_one() const { return multiplier == 1 && divisor == 1; }
};

struct HostVariable {
    std::int32_t id;   // engine 1's, for a variable of each engine
    const char* name;  // as identifiers.h names it; for each engine without its _1 or _2
    bool each_engine;  // one variable per engine, named name_1 and name_2
    const char* meaning;
    // What a reading is in: with a factor the unit ("degrees C"), without
    // one the whole of what the value is ("US gallons", "switch, 0 off, 1 on").
    const char* unit;
    RawFactor raw = {};

    // The id of engine 1's or 2's variable of a row for each engine.
    constexpr std::int32_t engine_id(int engine) const { return engine == 2 ? id + engine_2_offset : id; }
};

inline constexpr HostVariable host_variables[] = {
    {.id = 1,
     .name = "text_field_source",
     .each_engine = false,
     .meaning = "the first source of each text field of the engine data monitor",
     .unit = "none: bound by text fields, never read"},
    {.id = 13, .name = "pitot_heat", .each_engine = false, .meaning = "pitot heat", .unit = "switch, 0 off, 1 on"},
    {.id = 128,
     .name = "throttle_lever",
     .each_engine = true,
     .meaning = "throttle lever",
     .unit = "lever position, 0 (closed, back) to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) " (full forward)"},
    {.id = 129,
     .name = "propeller_lever",
     .each_engine = true,
     .meaning = "propeller lever",
     .unit = "lever position, 0 (closed, back) to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) " (full forward)"},
    {.id = 130,
     .name = "mixture_lever",
     .each_engine = true,
     .meaning = "mixture lever",
     .unit = "lever position, 0 (closed, back) to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) " (full forward)"},
    {.id = 136,
     .name = "engine_speed_raw",
     .each_engine = true,
     .meaning = "engine speed",
     .unit = "raw: RPM = raw / (65535 / engine speed scale)"},
    {.id = 137, .name = "fuel_flow", .each_engine = true, .meaning = "fuel flow", .unit = "US gallons per hour"},
    {.id = 144,
     .name = "turbine_inlet_temperature",
     .each_engine = true,
     .meaning = "turbine inlet temperature",
     .unit = "degrees C",
     .raw = {.multiplier = 0.052490234}},
    {.id = 147,
     .name = "oil_temperature",
     .each_engine = true,
     .meaning = "oil temperature",
     .unit = "degrees C",
     .raw = {.multiplier = 5, .divisor = 598}},
    {.id = 148,
     .name = "oil_pressure",
     .each_engine = true,
     .meaning = "oil pressure",
     .unit = "psi",
     .raw = {.divisor = 298}},
    {.id = 152,
     .name = "manifold_pressure",
     .each_engine = true,
     .meaning = "manifold pressure",
     .unit = "inches of mercury",
     .raw = {.divisor = 1024}},
    {.id = 154,
     .name = "engine_speed_scale",
     .each_engine = true,
     .meaning = "engine speed scale",
     .unit = "RPM that a raw engine speed of 65535 stands for"},
    {.id = 170,
     .name = "tachometer_speed_2",
     .each_engine = false,
     .meaning = "engine 2's speed as the tachometer reads it",
     .unit = "RPM",
     .raw = {.multiplier = 2650, .divisor = 16384}},
    {.id = 292,
     .name = "tank_capacity_a",
     .each_engine = false,
     .meaning = "fuel tank A's capacity",
     .unit = "US gallons"},
    {.id = 294,
     .name = "tank_capacity_c",
     .each_engine = false,
     .meaning = "fuel tank C's capacity",
     .unit = "US gallons"},
    {.id = 298,
     .name = "tank_capacity_b",
     .each_engine = false,
     .meaning = "fuel tank B's capacity",
     .unit = "US gallons"},
    {.id = 300,
     .name = "tank_capacity_d",
     .each_engine = false,
     .meaning = "fuel tank D's capacity",
     .unit = "US gallons"},
    {.id = 303, .name = "fuel_quantity_b", .each_engine = false, .meaning = "fuel in tank B", .unit = "US gallons"},
    {.id = 304, .name = "fuel_quantity_a", .each_engine = false, .meaning = "fuel in tank A", .unit = "US gallons"},
    {.id = 350,
     .name = "outside_air_temperature",
     .each_engine = false,
     .meaning = "outside air temperature",
     .unit = "degrees C",
     .raw = {.multiplier = 256}},
    {.id = 352,
     .name = "battery_charge_current",
     .each_engine = false,
     .meaning = "battery charge current",
     .unit = "amperes",
     .raw = {.divisor = 655.35}},
};

// The key events the gauges send, or name for the host to perform, with
// what each does.
struct HostKeyEvent {
    std::uint32_t id;
    const char* name;  // as identifiers.h names it
    const char* meaning;
};

inline constexpr HostKeyEvent key_events[] = {
    {.id = 65820,
     .name = "throttle_1_set",
     .meaning = "sets engine 1's throttle lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
    {.id = 65821,
     .name = "throttle_2_set",
     .meaning = "sets engine 2's throttle lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
    {.id = 65858, .name = "pitot_heat_toggle", .meaning = "turns the pitot heat on or off (no value)"},
    {.id = 65919,
     .name = "mixture_1_set",
     .meaning = "sets engine 1's mixture lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
    {.id = 65920,
     .name = "mixture_2_set",
     .meaning = "sets engine 2's mixture lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
    {.id = 65923,
     .name = "propeller_1_set",
     .meaning = "sets engine 1's propeller lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
    {.id = 65924,
     .name = "propeller_2_set",
     .meaning = "sets engine 2's propeller lever to the value (0 to " GAUGEKIT_TEXT(GAUGEKIT_LEVER_TRAVEL) ")"},
};

// The tooltips of the gauges' mouse areas, by help id, with the text the
// host shows for each.
struct HostTooltip {
    std::uint32_t id;
    const char* name;  // as identifiers.h names it
    const char* text;
};

inline constexpr HostTooltip tooltips[] = {
    {.id = 0xA019, .name = "throttles", .text = "Throttles"},
    {.id = 0xA020, .name = "engine_speed", .text = "Engine speed (RPM)"},
    {.id = 0xA021, .name = "manifold_pressure", .text = "Manifold pressure (in Hg)"},
    {.id = 0xA022, .name = "oil_temperature", .text = "Oil temperature"},
    {.id = 0xA023, .name = "oil_pressure", .text = "Oil pressure"},
    {.id = 0xA024, .name = "propeller_levers", .text = "Propeller levers"},
    {.id = 0xA025, .name = "mixture_levers", .text = "Mixture levers"},
    {.id = 0xA031, .name = "fuel_flow", .text = "Fuel flow (gallons per hour)"},
};

namespace host_table {

constexpr bool same(const char* a, const char* b)
{
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Whether name is stem followed by suffix.
constexpr bool stem_and(const char* name, const char* stem, const char* suffix)
{
    while (*stem && *name == *stem) ++name, ++stem;
    return !*stem && same(name, suffix);
}

// Reached only where a name is not in its table: no constant expression
// calls it, so such a name does not compile.
inline void no_such_name() {}

}  // namespace host_table

// A host variable by the name identifiers.h gives it ("oil_temperature_2"):
// its row, and which engine's it is (0 for a variable of no engine).
struct HostVariableRef {
    const HostVariable& row;
    int engine;

    constexpr std::int32_t id() const { return row.engine_id(engine); }
};

consteval HostVariableRef host_variable(const char* name)
{
    for (const HostVariable& row : host_variables) {
        if (!row.each_engine && host_table::same(name, row.name)) return {row, 0};
        if (row.each_engine && host_table::stem_and(name, row.name, "_1")) return {row, 1};
        if (row.each_engine && host_table::stem_and(name, row.name, "_2")) return {row, 2};
    }
    host_table::no_such_name();
    return {host_variables[0], 0};
}

// The row of a host variable id, or null.
constexpr const HostVariable* host_variable_of(std::int32_t id)
{
    for (const HostVariable& row : host_variables)
        if (id == row.id || (row.each_engine && id == row.id + engine_2_offset)) return &row;
    return nullptr;
}

// Calls visit(row, id, engine) for every variable of the table: a row for
// each engine twice (engine 1, then 2), any other once (engine 0).
template <typename Visit>
constexpr void for_each_host_variable(Visit visit)
{
    for (const HostVariable& row : host_variables) {
        if (!row.each_engine) visit(row, row.id, 0);
        for (int engine = 1; row.each_engine && engine <= 2; ++engine) visit(row, row.engine_id(engine), engine);
    }
}

// The raw value of a host variable that reads as reading: the inverse of its
// factor, reading * divisor / multiplier (a variable the table does not
// know reads as it stands).
constexpr double raw_of(std::int32_t id, double reading)
{
    const HostVariable* row = host_variable_of(id);
    const RawFactor factor = row ? row->raw : RawFactor{};
    return reading * factor.divisor / factor.multiplier;
}

// Whether raw * multiplier / divisor reads a host variable as its row's
// factor does, compared crosswise (exact for whole numbers): for a gauge
// that applies the factor its own way to assert against the table.
constexpr bool has_factor(std::int32_t id, double multiplier, double divisor)
{
    const HostVariable* row = host_variable_of(id);
    return row && multiplier * row->raw.divisor == divisor * row->raw.multiplier;
}

// A row of key_events or tooltips by its name.
template <typename Row, std::size_t count>
consteval const Row& row_named(const Row (&table)[count], const char* name)
{
    for (const Row& row : table)
        if (host_table::same(name, row.name)) return row;
    host_table::no_such_name();
    return table[0];
}

// The host's levers, one row each: the key event that sets it, the
// variable that holds it and its full travel. In the order throttle,
// propeller, mixture of engine 1, then of engine 2.
struct HostLever {
    const char* name;  // as the host says it, "throttle 1"
    std::uint32_t event;
    std::int32_t variable;
    std::int32_t full_travel;
};

// A lever's row from its name and the names of its key event and variable.
consteval HostLever lever_row(const char* name, const char* event, const char* variable)
{
    return {name, row_named(key_events, event).id, host_variable(variable).id(), lever_full_travel};
}

inline constexpr HostLever levers[] = {
    lever_row("throttle 1", "throttle_1_set", "throttle_lever_1"),
    lever_row("propeller 1", "propeller_1_set", "propeller_lever_1"),
    lever_row("mixture 1", "mixture_1_set", "mixture_lever_1"),
    lever_row("throttle 2", "throttle_2_set", "throttle_lever_2"),
    lever_row("propeller 2", "propeller_2_set", "propeller_lever_2"),
    lever_row("mixture 2", "mixture_2_set", "mixture_lever_2"),
};
inline constexpr int levers_per_engine = 3;

// The row of the lever a key event sets, or null.
constexpr const HostLever* lever_set_by(std::uint32_t event)
{
    for (const HostLever& lever : levers)
        if (lever.event == event) return &lever;
    return nullptr;
}

}  // namespace gaugekit
