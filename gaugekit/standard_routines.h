// The seven gauge routines. The host calls them with nothing that names the
// gauge, so each deliverable instantiates them once for its own header and
// mouse list:
//
//     using Routines = gaugekit::StandardRoutines<gauge_header, mouse_list>;
//
// Each routine only forwards to the host's services; no result is examined.
// The root element is read through the header's elements field at the time
// of the call. Deliverables that do more compose their routines from the
// forward_* steps below and add their work at the fixed points between them.
#pragma once

#include <cstdint>

#include "identifiers.h"
#include "module.h"

namespace gaugekit {

inline ElementHeader* root_of(GaugeHeader& gauge) { return *gauge.elements; }

// The host's image record holds the image's ImageSize at byte 4.
inline ImageSize* image_size_of(ElementHeader* root)
{
    auto* image = reinterpret_cast<StaticImageElement*>(root);
    return reinterpret_cast<ImageSize*>(static_cast<char*>(image->image_record) + 4);
}

inline void forward_install_elements(GaugeHeader& gauge, std::uint32_t resource_handle)
{
    services().install_elements(root_of(gauge), resource_handle);
}

// Must follow forward_install_elements: the image record is the host's and
// exists only once it has installed the elements.
inline void forward_install_mouse_list(GaugeHeader& gauge, MouseRect* mouse_list)
{
    services().install_mouse_list(mouse_list, &gauge, image_size_of(root_of(gauge)));
    services().register_mouse_list(mouse_list, &gauge);
}

// The mouse list is withdrawn before the elements are released, so that no
// mouse callback can run against killed elements.
inline void forward_kill(GaugeHeader& gauge, MouseRect* mouse_list)
{
    services().unregister_mouse_list(mouse_list, &gauge);
    services().kill_elements(root_of(gauge));
}

template <GaugeHeader& gauge, MouseRect* mouse_list>
struct StandardRoutines {
    static void __stdcall query() { services().query_elements(root_of(gauge)); }

    static void __stdcall install(std::uint32_t resource_handle)
    {
        forward_install_elements(gauge, resource_handle);
        forward_install_mouse_list(gauge, mouse_list);
    }

    static void __stdcall initialize() { services().initialize_elements(root_of(gauge)); }

    static void __stdcall update() { services().update_elements(root_of(gauge)); }

    static void __stdcall generate(std::uint32_t phase) { services().generate_elements(root_of(gauge), phase); }

    static void __stdcall draw() { services().draw_elements(root_of(gauge)); }

    static void __stdcall kill() { forward_kill(gauge, mouse_list); }

    // The gauge's header with these routines in it. A gauge whose routines
    // do more replaces those in the record this returns.
    static constexpr GaugeHeader header(const char* name, ElementHeader** elements, std::uint32_t size_mm)
    {
        return {
            .version = gauge_header_version,
            .name = name,
            .elements = elements,
            .query = query,
            .install = install,
            .initialize = initialize,
            .update = update,
            .generate = generate,
            .draw = draw,
            .kill = kill,
            .reserved = 0,
            .size_mm = size_mm,
        };
    }
};

}  // namespace gaugekit
