// What the host's numbers mean to a person: the units of each host
// variable, the meaning of each key event, the tooltip text behind each help
// id and the name of each cursor, for the reference pages and the live
// window alike. The variables' units, the key events' meanings and the
// tooltips' texts are made from their rows in gaugekit/host_variables.h; the
// names stand in host_names.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_variables.h"

namespace panelhost {

struct VariableInfo {
    std::int32_t id;
    std::string units;  // the raw units, as the gauges' conversions read them
};

using KeyEventInfo = gaugekit::HostKeyEvent;

// Null for an id the host does not know.
const VariableInfo* variable_info(std::int32_t id);
const KeyEventInfo* key_event_info(std::uint32_t id);
// The tooltip text shown for help_id; null for none or an id the host does
// not know.
const char* tooltip_text(std::uint32_t help_id);
// "hand", "none", or null for a cursor id the host does not know.
const char* cursor_name(std::int32_t cursor);

}  // namespace panelhost
