// The host's part in a text field: the text buffer it hands the module, and
// the style a text box is drawn in.
#pragma once

#include <cstdint>
#include <string>

#include "records.h"
#include "simulator/image.h"

namespace panelhost {

// Exactly the text_buffer_size bytes a module may write, then a guard that
// it must leave as the host set it.
struct TextBuffer {
    static constexpr std::size_t guard_size = 32;

    char bytes[gaugekit::text_buffer_size];
    std::uint8_t guard[guard_size];
};

// Before the field's text callback runs: points the record's text at the
// buffer, filled with a non-NUL byte (so a callback must write its whole
// text every time), and sets the guard.
void prepare_text_buffer(gaugekit::StringElement& record, TextBuffer& buffer);

// After the callback: what it did wrong with the buffer (wrote past it, or
// left no NUL in it), or nothing.
std::string text_buffer_problem(const TextBuffer& buffer);

// The NUL-terminated text the callback wrote, put into text in the storage
// it has; never more than the buffer holds before its last byte.
void read_text(const TextBuffer& buffer, std::string& text);

// What a text box's picture depends on besides its text: the same style
// and text draw the same pixels.
struct TextStyle {
    std::int32_t width = 0, height = 0;
    std::uint32_t text_color = 0, back_color = 0;
    char font_name[32] = {};
    std::int32_t font_weight = 0, font_charset = 0;
    std::uint32_t text_format = 0;
    std::int32_t max_chars = 0;

    static TextStyle of(const gaugekit::StringElement& record);
    bool operator==(const TextStyle&) const = default;
};

}  // namespace panelhost
