// A text box drawn from its font's glyph set gives, pixel for pixel, what
// the platform's DrawTextA draws in the same font and box; whatever the set
// does not draw goes to DrawTextA.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/gdi_canvas.h"
#include "simulator/glyph_set.h"
#include "simulator/text_canvas.h"
#include "test_support.h"

using namespace panelhost;

namespace {

struct Style {
    const char* name;
    int width, height;
    const char* face;
    std::int32_t weight, charset, max_chars;
    std::uint32_t text_color, back_color;
    // Whether the font draws every printable ASCII byte as the platform
    // does, from its glyph set.
    bool whole_ascii;
};

// How a text must be drawn; either, where it depends on the font whether a
// byte's glyph draws as the platform's.
enum class Drawn { from_glyphs, by_platform, either };

struct Case {
    UINT format;
    std::string text;
    Drawn drawn;
};

gaugekit::StringElement record_of(const Style& style, UINT format)
{
    gaugekit::StringElement record{};
    record.box_size = {style.width, style.height};
    std::strncpy(record.font_name, style.face, sizeof record.font_name - 1);
    record.font_weight = style.weight;
    record.font_charset = style.charset;
    record.max_chars = style.max_chars;
    record.text_color = style.text_color;
    record.back_color = style.back_color;
    record.text_format = format;
    return record;
}

// The box as DrawTextA draws it in the canvas's font, into a DIB of its own.
Image drawn_by_platform(const TextCanvas& canvas, const gaugekit::StringElement& record, const std::string& text)
{
    GdiCanvas reference(canvas.width(), canvas.height());
    HDC dc = reference.dc();
    RECT box{0, 0, canvas.width(), canvas.height()};
    HBRUSH back = CreateSolidBrush(record.back_color);
    FillRect(dc, &box, back);
    DeleteObject(back);
    HGDIOBJ previous = SelectObject(dc, HFONT(canvas.font()));
    SetTextColor(dc, record.text_color);
    SetBkMode(dc, TRANSPARENT);
    std::string shown = text;
    DrawTextA(dc, shown.data(), int(shown.size()), &box, record.text_format);
    Image picture = reference.picture();
    SelectObject(dc, previous);
    return picture;
}

std::string printable(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto byte = std::uint8_t(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

constexpr std::uint32_t red = 0x000000FF, black = 0;

// The monitor's fields as the default panel draws them at 1x, 2x and 0.5x,
// and a few other fonts and boxes (an odd box puts a centred line's odd
// pixel to one side).
const Style styles[] = {
    {"monitor", 80, 18, "Courier New", 400, 1, 9, red, black, true},
    {"monitor_twice", 160, 36, "Courier New", 400, 1, 9, red, black, true},
    {"monitor_half", 40, 9, "Courier New", 400, 1, 9, red, black, true},
    {"odd_box", 79, 17, "Courier New", 400, 1, 9, red, black, true},
    {"bold", 80, 18, "Courier New", 700, 1, 9, red, black, true},
    {"proportional", 81, 21, "Arial", 400, 0, 8, 0x0000FFFF, 0x00336699, false},
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    // The monitor's own texts and format; wider than the box, and empty.
    for (const char* text : {"1234  RPM",
                             "  28  AMP",
                             "28.5  VLT",
                             " 100  %",
                             "  22  \xB0"
                             "C  ",
                             "12:34 END",
                             "OUTSIDE   ",
                             "",
                             "-40"})
        all.push_back({0x25, text, Drawn::from_glyphs});
    // Every alignment, with texts of odd and even widths, one wider than
    // the box.
    for (UINT across : {DT_LEFT, DT_CENTER, DT_RIGHT})
        for (UINT down : {DT_TOP, DT_VCENTER, DT_BOTTOM})
            for (const char* text : {"8", "88", "W.i", "12345678901"})
                all.push_back({across | down | DT_SINGLELINE | DT_NOPREFIX, text, Drawn::from_glyphs});
    all.push_back({DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, "12345678901", Drawn::from_glyphs});
    // Every byte the glyph set holds, a buffer's worth at a time (some of
    // the upper half draw otherwise between others than alone).
    for (int start = 32; start < 256; start += 11) {
        std::string text;
        for (int byte = start; byte < std::min(start + 11, 256); ++byte) text += char(byte);
        const bool has_prefix = text.find('&') != std::string::npos;
        all.push_back({0x25 | (has_prefix ? UINT(DT_NOPREFIX) : 0),
                       text,
                       start + 11 <= 128 ? Drawn::from_glyphs : Drawn::either});
    }
    // What goes to the platform: a prefix, breaking into lines, a tab, an
    // ellipsis, several lines, a size worked out but not drawn.
    all.push_back({0x25, "A&B&&C", Drawn::by_platform});
    all.push_back({0x25 | DT_NOPREFIX, "A&B&&C", Drawn::from_glyphs});
    all.push_back({DT_CENTER | DT_WORDBREAK, "1234 567 89", Drawn::by_platform});
    all.push_back({0x25, "12\t34", Drawn::by_platform});
    all.push_back({0x25 | DT_END_ELLIPSIS, "12345678901", Drawn::by_platform});
    all.push_back({DT_CENTER, "1234", Drawn::by_platform});
    all.push_back({0x25 | DT_CALCRECT, "1234", Drawn::by_platform});
    all.push_back({DT_CENTER | DT_RIGHT | DT_SINGLELINE, "1234", Drawn::by_platform});
    return all;
}

}  // namespace

TEST(TextCanvas, DrawsEveryTextAsDrawTextDoes)
{
    const std::vector<Case> all = cases();
    for (const Style& style : styles) {
        // One canvas for every text, as a field keeps it from one text to
        // the next.
        TextCanvas canvas(style.width, style.height);
        for (const Case& drawn : all) {
            const gaugekit::StringElement record = record_of(style, drawn.format);
            canvas.draw(record, drawn.text);
            char what[160];
            std::snprintf(
                what, sizeof what, "%s, format 0x%X, '%s'", style.name, drawn.format, printable(drawn.text).c_str());
            Drawn expected_path = drawn.drawn;
            if (expected_path == Drawn::from_glyphs && !style.whole_ascii) expected_path = Drawn::either;
            if (expected_path != Drawn::either) {
                EXPECT_EQ(canvas.drew_from_glyphs(), expected_path == Drawn::from_glyphs) << what;
            }
            const Image expected = drawn_by_platform(canvas, record, drawn.text);
            int differing = 0, first = -1;
            for (int i = 0; i < style.width * style.height; ++i)
                if (canvas.pixels()[i] != expected.pixels[std::size_t(i)]) {
                    if (first < 0) first = i;
                    ++differing;
                }
            EXPECT_EQ(differing, 0) << what << ": first at " << first % style.width << ", " << first / style.width;
        }
    }
}

// The canvases of one font share its glyph set, each counting its share.
TEST(TextCanvas, CanvasesOfOneFontShareItsGlyphSet)
{
    const gaugekit::StringElement record = record_of(styles[0], 0x25);
    const std::size_t bitmap = std::size_t(styles[0].width) * styles[0].height * 4;
    TextCanvas first(styles[0].width, styles[0].height);
    first.draw(record, "1234");
    ASSERT_TRUE(first.drew_from_glyphs());
    const std::size_t whole_set = first.memory() - bitmap;
    EXPECT_GT(whole_set, 224u);
    TextCanvas second(styles[0].width, styles[0].height);
    second.draw(record, "5678");
    EXPECT_EQ(first.memory() - bitmap, (whole_set + 1) / 2);
    EXPECT_EQ(second.memory(), first.memory());
}

// The last sets made outlive their last canvas: a gauge installed again
// after a kill draws with the set it had, not one drawn afresh with the
// platform's text calls.
TEST(GlyphSet, OutlivesItsLastCanvas)
{
    HFONT font = courier_new(17, FW_BOLD);
    ASSERT_NE(font, nullptr);
    auto first = GlyphSet::shared("Courier New", FW_BOLD, DEFAULT_CHARSET, 17, font);
    EXPECT_EQ(GlyphSet::canvases(first), 1);
    const std::weak_ptr<const GlyphSet> made = first;
    first.reset();
    ASSERT_FALSE(made.expired());
    EXPECT_EQ(GlyphSet::shared("Courier New", FW_BOLD, DEFAULT_CHARSET, 17, font), made.lock());
    DeleteObject(font);
}
