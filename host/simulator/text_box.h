// The host's part in a text field: the text buffer it hands the module, and
// drawing the text into the field's box.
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

// The NUL-terminated text the callback wrote; never more than the buffer
// holds before its last byte.
std::string text_of(const TextBuffer& buffer);

// Draws text as the record asks, with the platform's text drawing: its font
// (face name, weight, character set) at the largest height at which the
// box holds max_chars characters, text_color on back_color, placed by
// text_format, into a picture of box_size. Empty for a box of no pixels or
// an implausible size.
Image text_box_picture(const gaugekit::StringElement& record, const std::string& text);

// Everything text_box_picture's result depends on, as one string: the same
// key means the same picture.
std::string text_box_key(const gaugekit::StringElement& record, const std::string& text);

}  // namespace panelhost
