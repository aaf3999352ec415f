#include "simulator/glyph_set.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>

#include "simulator/gdi_canvas.h"

namespace panelhost {

namespace {

constexpr std::uint32_t white = 0x00FFFFFFu;

// Strings whose pictures the set must give as the platform draws them: every
// byte beside its neighbours, and pairs a font would kern.
std::vector<std::string> check_strings()
{
    std::vector<std::string> strings;
    for (int start = GlyphSet::first_byte; start < 256; start += 32) {
        std::string chunk;
        for (int byte = start; byte < std::min(start + 32, 256); ++byte) chunk += char(byte);
        strings.push_back(chunk);
    }
    strings.push_back("AVAWAYLTTaToVaWaYaPAffifl11");
    strings.push_back("W.A.T.V. 0123456789 -+.,:%");
    return strings;
}

// Draws text white on black at (pad, pad) of canvas with the selected font;
// false when a pixel came out neither white nor black.
bool draw_by_platform(GdiCanvas& canvas, int width, int height, int pad, const std::string& text)
{
    GdiFlush();
    std::memset(canvas.bits(), 0, std::size_t(width) * height * 4);
    ExtTextOutA(canvas.dc(), pad, pad, 0, nullptr, text.data(), UINT(text.size()), nullptr);
    GdiFlush();
    const std::uint32_t* bits = canvas.bits();
    for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
        const std::uint32_t pixel = bits[i] & white;
        if (pixel != 0 && pixel != white) return false;
    }
    return true;
}

// The last few sets made stay while no canvas holds them: a gauge killed
// and installed again (as the validator's cycles do, 1,000 times) draws
// its texts with the set it had, not one drawn afresh with the platform's
// text calls (about 14 ms each time).
std::deque<std::shared_ptr<const GlyphSet>>& kept_sets()
{
    static std::deque<std::shared_ptr<const GlyphSet>> kept;
    return kept;
}

}  // namespace

long GlyphSet::canvases(const std::shared_ptr<const GlyphSet>& set)
{
    const auto& kept = kept_sets();
    return set.use_count() - long(std::count(kept.begin(), kept.end(), set));
}

std::shared_ptr<const GlyphSet> GlyphSet::shared(const std::string& face, std::int32_t weight, std::int32_t charset,
                                                 int cell_height, HFONT font)
{
    using Key = std::tuple<std::string, std::int32_t, std::int32_t, int>;
    static std::map<Key, std::weak_ptr<const GlyphSet>> sets;
    const Key key{face, weight, charset, cell_height};
    if (const auto found = sets.find(key); found != sets.end())
        if (auto set = found->second.lock()) return set;
    std::erase_if(sets, [](const auto& entry) { return entry.second.expired(); });
    auto set = std::make_shared<const GlyphSet>(font);
    sets[key] = set;
    std::deque<std::shared_ptr<const GlyphSet>>& kept = kept_sets();
    kept.push_back(set);
    if (kept.size() > 16) kept.pop_front();
    return set;
}

GlyphSet::GlyphSet(HFONT font)
{
    TEXTMETRICA metrics{};
    int max_advance = 0;
    {
        GdiCanvas probe(1, 1);
        if (!probe.ok()) return;
        HGDIOBJ previous = SelectObject(probe.dc(), font);
        bool measured = GetTextMetricsA(probe.dc(), &metrics);
        for (int byte = first_byte; byte < 256; ++byte) {
            const char c = char(byte);
            SIZE size{};
            measured = measured && GetTextExtentPoint32A(probe.dc(), &c, 1, &size) && size.cy == metrics.tmHeight &&
                       size.cx >= 0;
            glyphs_[std::size_t(byte - first_byte)].advance = size.cx;
            max_advance = std::max<int>(max_advance, size.cx);
        }
        SelectObject(probe.dc(), previous);
        if (!measured || metrics.tmHeight <= 0) return;
    }
    line_height_ = metrics.tmHeight;

    // Each byte alone in a cell with room for any overhang; ink that reaches
    // the cell's edge may have been cut, and the set is not used.
    const int pad = metrics.tmHeight + std::max<int>(metrics.tmMaxCharWidth, max_advance);
    const int cell_width = max_advance + 2 * pad, cell_height = metrics.tmHeight + 2 * pad;
    GdiCanvas cell(cell_width, cell_height);
    if (!cell.ok()) return;
    HGDIOBJ previous = SelectObject(cell.dc(), font);
    SetTextColor(cell.dc(), RGB(255, 255, 255));
    SetBkMode(cell.dc(), TRANSPARENT);
    bool sound = true;
    std::vector<bool> bits;
    for (int byte = first_byte; byte < 256 && sound; ++byte) {
        sound = draw_by_platform(cell, cell_width, cell_height, pad, std::string(1, char(byte)));
        const std::uint32_t* pixels = cell.bits();
        int left = cell_width, right = -1, top = cell_height, bottom = -1;
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x)
                if (pixels[y * cell_width + x] & white) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        Glyph& glyph = glyphs_[std::size_t(byte - first_byte)];
        glyph.bit = std::uint32_t(bits.size());
        if (right < 0) continue;
        sound = sound && left > 0 && top > 0 && right < cell_width - 1 && bottom < cell_height - 1;
        glyph.x = std::int16_t(left - pad), glyph.y = std::int16_t(top - pad);
        glyph.w = std::uint16_t(right - left + 1), glyph.h = std::uint16_t(bottom - top + 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) bits.push_back((pixels[y * cell_width + x] & white) != 0);
    }
    SelectObject(cell.dc(), previous);
    ink_.assign((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) ink_[i / 8] |= std::uint8_t(1u << (i % 8));
    if (!sound) return;

    // Each byte repeated between two others, then runs of the bytes that
    // pass and a few pairs a font would kern, as the platform draws them
    // against the set's own. A byte that fails alone is left out; a run
    // that fails leaves the set unused.
    const int width = 32 * max_advance + 2 * pad, height = cell_height;
    GdiCanvas line(width, height);
    if (!line.ok()) return;
    previous = SelectObject(line.dc(), font);
    SetTextColor(line.dc(), RGB(255, 255, 255));
    SetBkMode(line.dc(), TRANSPARENT);
    std::vector<std::uint32_t> own(std::size_t(width) * height);
    const auto drawn_alike = [&](const std::string& text) {
        SIZE size{};
        if (!GetTextExtentPoint32A(line.dc(), text.data(), int(text.size()), &size) || size.cx != width_of(text) ||
            size.cy != line_height_ || !draw_by_platform(line, width, height, pad, text))
            return false;
        std::fill(own.begin(), own.end(), 0u);
        draw(own.data(), width, height, pad, pad, text, white);
        const std::uint32_t* theirs = line.bits();
        for (std::size_t i = 0; i < own.size(); ++i)
            if ((theirs[i] & white) != own[i]) return false;
        return true;
    };
    for (int byte = first_byte; byte < 256; ++byte)
        glyphs_[std::size_t(byte - first_byte)].checked =
            drawn_alike(std::string{'H', char(byte), char(byte), char(byte), 'H'});
    for (const std::string& text : check_strings()) {
        std::string covered;
        for (char c : text)
            if (glyph(c).checked) covered += c;
        sound = sound && drawn_alike(covered);
    }
    SelectObject(line.dc(), previous);
    usable_ = sound;
}

bool GlyphSet::covers(std::string_view text) const
{
    return std::all_of(
        text.begin(), text.end(), [this](char c) { return std::uint8_t(c) >= first_byte && glyph(c).checked; });
}

int GlyphSet::width_of(std::string_view text) const
{
    int width = 0;
    for (char byte : text) width += glyph(byte).advance;
    return width;
}

void GlyphSet::draw(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view text,
                    std::uint32_t colour) const
{
    int pen = x;
    for (char byte : text) {
        const Glyph& g = glyph(byte);
        const int left = pen + g.x, top = y + g.y;
        const int i0 = std::max(0, -left), i1 = std::min<int>(g.w, width - left);
        const int j0 = std::max(0, -top), j1 = std::min<int>(g.h, height - top);
        for (int j = j0; j < j1; ++j) {
            std::uint32_t* row = pixels + std::ptrdiff_t(top + j) * width + left;
            const std::uint32_t bit = g.bit + std::uint32_t(j) * g.w;
            for (int i = i0; i < i1; ++i) {
                const std::uint32_t b = bit + std::uint32_t(i);
                if ((ink_[b >> 3] >> (b & 7)) & 1) row[i] = colour;
            }
        }
        pen += g.advance;
    }
}

}  // namespace panelhost
