// The glyphs of one font, drawn once by the platform and kept as ink masks,
// so that a text in that font can be drawn again, pixel for pixel as the
// platform would draw it, without a call of the platform: its text calls
// take memory of the system now and then, which a live window must not.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace panelhost {

class GlyphSet {
public:
    static constexpr int first_byte = 32;

    // The set of the font made for this face, weight, character set and
    // cell height: one set for every canvas of that font, kept while any
    // of them holds it. Drawn with the platform's text drawing only the
    // first time.
    static std::shared_ptr<const GlyphSet> shared(const std::string& face, std::int32_t weight, std::int32_t charset,
                                                  int cell_height, HFONT font);

    // How many canvases hold set (the host keeps the last few sets made
    // besides).
    static long canvases(const std::shared_ptr<const GlyphSet>& set);

    // Draws every byte from first_byte to 255 in font. A byte drawn
    // otherwise between others than alone is left out; a font whose glyphs
    // drawn one by one would not give the platform's strings (shading,
    // kerning, glyphs that overlap drawn otherwise) leaves the set unusable.
    explicit GlyphSet(HFONT font);

    bool usable() const { return usable_; }
    // The font's cell height, as the platform places a line of it.
    int line_height() const { return line_height_; }
    // Whether every byte of text has a glyph here that draws as the
    // platform's.
    bool covers(std::string_view text) const;
    // The sum of the advances of text's bytes (each covered).
    int width_of(std::string_view text) const;
    // Sets the ink of text, its first cell's top left at (x, y), to colour
    // in rows of width pixels, clipped to width x height. Allocates nothing.
    void draw(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view text,
              std::uint32_t colour) const;
    std::size_t memory() const { return sizeof *this + ink_.capacity(); }

private:
    // A byte's ink: its box from the pen's cell top left, and its bits in
    // rows of w from bit `bit` of ink_.
    struct Glyph {
        std::int16_t x = 0, y = 0;
        std::uint16_t w = 0, h = 0;
        std::int32_t advance = 0;
        std::uint32_t bit = 0;
        bool checked = false;  // drawn as the platform draws it between others
    };
    const Glyph& glyph(char byte) const { return glyphs_[std::size_t(std::uint8_t(byte)) - first_byte]; }

    bool usable_ = false;
    int line_height_ = 0;
    std::array<Glyph, 256 - first_byte> glyphs_{};
    std::vector<std::uint8_t> ink_;
};

}  // namespace panelhost
