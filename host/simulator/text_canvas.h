// A text box, for the gauges' text fields, drawn as the platform's text
// drawing draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "records.h"
#include "simulator/gdi_canvas.h"
#include "simulator/glyph_set.h"
#include "simulator/text_box.h"

namespace panelhost {

// A text box at one size (the record's box, or that box scaled to where the
// gauge is placed): its device context, bitmap and font are made once and
// kept from one text to the next. With the font comes its glyph set, with
// which a single line in the usual placements is drawn without a call of
// the platform; any other text goes to the platform's DrawTextA.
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
    // The font of the last text (an HFONT), and whether that text was
    // drawn from the font's glyph set rather than by the platform.
    void* font() const { return font_; }
    bool drew_from_glyphs() const { return drew_from_glyphs_; }
    // The bitmap, and this canvas's share of its glyph set.
    std::size_t memory() const;

private:
    int width_, height_;
    GdiCanvas canvas_;
    std::uint32_t* bits_ = nullptr;
    void* font_ = nullptr;  // HFONT, for the style it was made for
    TextStyle font_style_;
    std::shared_ptr<const GlyphSet> glyphs_;  // of font_
    bool drew_from_glyphs_ = false;
};

}  // namespace panelhost
