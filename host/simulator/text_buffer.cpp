// The text buffer the host hands a text callback, what the host checks
// in it afterwards, and the style a text is drawn in. Needs nothing of the
// platform.
#include <array>
#include <cstring>

#include "simulator/text_box.h"

namespace panelhost {

namespace {

using gaugekit::StringElement;
using gaugekit::text_buffer_size;

constexpr char unwritten = '#';

// The bytes after the buffer, as the host sets them before each callback.
constexpr auto guard = [] {
    std::array<std::uint8_t, TextBuffer::guard_size> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(0xA5 ^ i);
    return bytes;
}();

}  // namespace

void prepare_text_buffer(StringElement& record, TextBuffer& buffer)
{
    std::memset(buffer.bytes, unwritten, sizeof buffer.bytes);
    std::memcpy(buffer.guard, guard.data(), sizeof buffer.guard);
    record.text = buffer.bytes;
}

// Checked after every text callback: the message is made only for a
// buffer at fault.
std::string text_buffer_problem(const TextBuffer& buffer)
{
    auto size = [] { return std::to_string(text_buffer_size) + "-byte text buffer"; };
    if (std::memcmp(buffer.guard, guard.data(), sizeof buffer.guard) != 0)
        for (std::size_t i = 0;; ++i)
            if (buffer.guard[i] != guard[i])
                return "the text callback wrote past its " + size() + " (byte " + std::to_string(text_buffer_size + i) +
                       " changed)";
    if (!std::memchr(buffer.bytes, '\0', sizeof buffer.bytes)) return "the text callback left no NUL in its " + size();
    return "";
}

void read_text(const TextBuffer& buffer, std::string& text)
{
    text.assign(buffer.bytes, strnlen(buffer.bytes, sizeof buffer.bytes - 1));
}

TextStyle TextStyle::of(const gaugekit::StringElement& record)
{
    TextStyle style;
    style.width = record.box_size.width, style.height = record.box_size.height;
    style.text_color = record.text_color, style.back_color = record.back_color;
    std::memcpy(style.font_name, record.font_name, sizeof style.font_name);
    style.font_weight = record.font_weight, style.font_charset = record.font_charset;
    style.text_format = record.text_format, style.max_chars = record.max_chars;
    return style;
}

}  // namespace panelhost
