// What a gauge asks of the host that runs it: the whole of its view of the
// host, so that a gauge knows nothing of how the host keeps its panel.
#pragma once

#include <cstdint>
#include <string>

#include "panel_services.h"
#include "simulator/x87_control.h"

namespace panelhost {

class GaugeHost {
public:
    // The x87 setting module code runs with.
    virtual X87Mode module_x87_mode() const = 0;
    // Whether the system a failure record names has been failed.
    virtual bool system_failed(std::int32_t key) const = 0;
    // Whether any system has been failed: a frame with none reads no
    // element's failure list.
    virtual bool any_system_failed() const = 0;
    // Where the host keeps a variable; it lives as long as the host.
    virtual double& variable_slot(std::int32_t id) = 0;
    // A key event, as the running gauge sends it or as a mouse rectangle
    // names it.
    virtual void perform_key_event(std::uint32_t event_id, std::uint32_t value, bool from_mouse_rect) = 0;
    // Something the module did that the host set right, said once.
    virtual void warn(const std::string& message) = 0;
    // The services table, of which each module gets a copy of its own in
    // its ImportTable[0].
    virtual gaugekit::PanelServices& services_table() = 0;

protected:
    ~GaugeHost() = default;
};

}  // namespace panelhost
