// What the host keeps for each element of an installed gauge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records.h"
#include "simulator/image.h"
#include "simulator/running_gauge.h"
#include "simulator/text_box.h"

namespace panelhost {

// The record a static image's image_record points at. The modules rely on
// width at byte 4 and height at byte 8.
struct ImageRecord {
    std::uint32_t resource_id;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t reserved[5];
};

struct HostElement {
    gaugekit::ElementHeader* record = nullptr;
    std::string path;             // "root", "root.next_list[0]", ...
    std::vector<Image> images;    // icons: one per index; bitmap elements: one
    std::vector<Sprite> sprites;  // the images converted for drawing at their own size, made at install
    ImageRecord image_record{};
    // Where the host keeps the variable each of the element's sources last
    // named (a text has three, a slider two, the rest one): looked up again
    // only when the module names another.
    struct VariableSlot {
        bool known = false;
        std::int32_t id = 0;
        double* slot = nullptr;
    };
    VariableSlot variable_slots[3];
    CallName callback_names[2];  // its callbacks' (a slider's y callback second)
    double shown = 0.0;          // result of the last update: needle value, icon index, slider y value
    double shown_x = 0.0;        // slider x value
    std::string text;            // text elements: the last text written
    TextBuffer text_buffer{};
    std::string drawn_text;           // text elements: the text as last drawn,
    TextStyle drawn_style;            // in this style,
    std::uint32_t text_revision = 0;  // counting each change of either
};

}  // namespace panelhost
