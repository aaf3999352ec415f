// A text box drawn by the platform's text drawing, for the gauges' text
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records.h"
#include "simulator/gdi_canvas.h"
#include "simulator/text_box.h"

namespace panelhost {

// A text box drawn by the platform's text drawing at one size (the
// record's box, or that box scaled to where the gauge is placed): its
// device context, bitmap and font are made once and kept from one text to
// the next.
class TextCanvas {
public:
    // Raises HostError when the system will not make them.
    TextCanvas(int width, int height);
    ~TextCanvas();
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    // Draws text as the record asks: its font (face name, weight, character
    // set) at the largest height at which the canvas holds max_chars
    // characters, text_color on back_color, placed by text_format.
    void draw(const gaugekit::StringElement& record, const std::string& text);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels drawn, every one opaque, in rows of width().
    const std::uint32_t* pixels() const { return bits_; }
    std::size_t memory() const { return std::size_t(width_) * height_ * 4; }

private:
    int width_, height_;
    GdiCanvas canvas_;
    std::uint32_t* bits_ = nullptr;
    void* font_ = nullptr;  // HFONT, for the style it was made for
    TextStyle font_style_;
};

}  // namespace panelhost
