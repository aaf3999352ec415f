// The heat and anti-ice switch panel: five rocker switches side by side,
// SRF, PROP HEAT, WSLD HEAT, ICE LIGHT and PITOT HEAT over STALL HEAT. The
// first four are the gauge's own: a click flips the module's variable and
// plays the click, the windshield switch also notifies the host, and none
// of them touches the host's state. The fifth is the host's pitot heat: the
// host performs the toggle key event for its area, its picture follows host
// variable 13, and it clicks whenever that becomes 0 or 1, whoever changed it.
//
// The background draws every switch off; each switch's icon draws it on
// over its column, or nothing.
#include <cstdint>

#include "gauge_click.h"
#include "identifiers.h"
#include "layout.h"
#include "module.h"
#include "mouse_rects.h"
#include "standard_routines.h"
#include "x87_standard.h"

using namespace gaugekit;

namespace {

// The columns of the strip, left to right, as the layout lists them.
enum Column : int { srf_column, prop_heat_column, wsld_heat_column, ice_light_column, pitot_heat_column };
static_assert(pitot_heat_column + 1 == deiceswitches::switch_count);

// What the windshield switch tells the host on every click; the meaning is
// the host's.
constexpr std::uint32_t wsld_heat_notice = 44;

// Module state, from module load to unload: install, kill and install again
// find the switches as they were left. The own switches' states, by column.
constinit std::int32_t own_switch_on[pitot_heat_column] = {0, 0, 0, 0};
// The pitot heat latches: each set by the evaluation that saw pitot heat at
// its value (0 or 1) and cleared by the one that sees the other, so that a
// change clicks once.
constinit std::int32_t pitot_off_clicked = 0;
constinit std::int32_t pitot_on_clicked = 0;
constinit clicksound::GaugeClick click_sound;

void click() { click_sound.play(); }

// An own switch's click: flips its state and plays the click; the
// windshield switch then notifies the host.
template <Column column>
std::int32_t __stdcall toggle(MousePosition*, std::uint32_t)
{
    std::int32_t& on = own_switch_on[column];
    on = on == 0 ? 1 : 0;
    click();
    if constexpr (column == wsld_heat_column) services().panel_notify(wsld_heat_notice);
    return 0;
}

// An own switch's one image (on) when its state is 1; none otherwise, so
// the background's off picture shows.
template <Column column>
double __stdcall own_switch_icon(ModuleVar*)
{
    return own_switch_on[column] == 1 ? 0.0 : -1.0;
}

// The host's pitot heat as the switch reads it: exactly 0, exactly 1, or
// any other value.
enum PitotHeat : std::int32_t { pitot_heat_off, pitot_heat_on, pitot_heat_other };

// Compared under the standard x87 word: a signalling NaN raises the invalid
// operation, which the host may have unmasked.
PitotHeat pitot_heat_of(ModuleVar& source)
{
    if (source.value == 0.0) return pitot_heat_off;
    if (source.value == 1.0) return pitot_heat_on;
    return pitot_heat_other;
}

// Only exactly 0 and 1 click; any value but 0 shows the on image.
double __stdcall pitot_heat_icon(ModuleVar* source)
{
    const PitotHeat pitot_heat = in_standard_x87(*source, pitot_heat_of);
    if (pitot_heat == pitot_heat_off && pitot_off_clicked == 0) {
        click();
        pitot_off_clicked = 1;
        pitot_on_clicked = 0;
    }
    if (pitot_heat == pitot_heat_on && pitot_on_clicked == 0) {
        click();
        pitot_on_clicked = 1;
        pitot_off_clicked = 0;
    }
    return pitot_heat == pitot_heat_off ? -1.0 : 0.0;
}

// A switch's click area is its column.
constexpr MouseRect switch_area(Column column, MouseCallback callback, std::uint32_t event_id = 0)
{
    const layout::Box& box = deiceswitches::switch_columns[column];
    return mouse_rect::child(box.x, box.y, box.width, box.height, mouse_bits::click, callback, event_id);
}

// The pitot heat area names the host's key event and no callback: the host
// performs it without calling the module.
constinit MouseRect mouse_list[] = {
    mouse_rect::whole_gauge(),
    switch_area(srf_column, toggle<srf_column>),
    switch_area(prop_heat_column, toggle<prop_heat_column>),
    switch_area(wsld_heat_column, toggle<wsld_heat_column>),
    switch_area(ice_light_column, toggle<ice_light_column>),
    switch_area(pitot_heat_column, nullptr, key_event::pitot_heat_toggle),
    mouse_rect::end_of_parent,
    mouse_rect::end_of_list,
};

using Routines = StandardRoutines<gauge_header, mouse_list>;

constinit FailureRecord switch_failures[] = {
    {.key = failure::key, .action = failure::display_action},
    {.key = failure::end_of_list, .action = 0},
};

// A switch's on picture over its column.
constexpr IconElement switch_icon(Column column, std::int32_t source, ValueCallback callback)
{
    const layout::Box& box = deiceswitches::switch_columns[column];
    return {.header = {.type = element_icon,
                       .resource_id = deiceswitches::switch_on[column].id,
                       .position = {box.x, box.y},
                       .gauge = &gauge_header,
                       .failures = switch_failures,
                       .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
            .source = {.id = source},
            .callback = callback,
            .icon_count = 1};
}

// The own switches answer from module state and bind no host variable.
constexpr std::int32_t no_host_variable = 0;

constinit IconElement srf_switch = switch_icon(srf_column, no_host_variable, own_switch_icon<srf_column>);
constinit IconElement prop_heat_switch =
    switch_icon(prop_heat_column, no_host_variable, own_switch_icon<prop_heat_column>);
constinit IconElement wsld_heat_switch =
    switch_icon(wsld_heat_column, no_host_variable, own_switch_icon<wsld_heat_column>);
constinit IconElement ice_light_switch =
    switch_icon(ice_light_column, no_host_variable, own_switch_icon<ice_light_column>);
constinit IconElement pitot_heat_switch = switch_icon(pitot_heat_column, host_var::pitot_heat, pitot_heat_icon);

constinit ElementHeader* switches[] = {
    &srf_switch.header,
    &prop_heat_switch.header,
    &wsld_heat_switch.header,
    &ice_light_switch.header,
    &pitot_heat_switch.header,
    nullptr,
};

// Marked as following a value like the switches over it.
constinit StaticImageElement background = {
    .header = {.type = element_static_image,
               .resource_id = deiceswitches::strip_off.id,
               .position = {0, 0},
               .gauge = &gauge_header,
               .next_list = switches,
               .draw_flags = draw_bits::bitmap | draw_bits::follows_value},
};

constinit ElementHeader* root_element = &background.header;

}  // namespace

constinit GaugeHeader gauge_header =
    clicksound::with_click<Routines, click_sound>(Routines::header("QVTR_TARNA5_THAWBRD", &root_element, 100));
