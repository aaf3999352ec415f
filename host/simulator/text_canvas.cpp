#include "simulator/text_canvas.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "simulator/host_error.h"

namespace panelhost {

namespace {

using gaugekit::StringElement;

// The record's face name, which need not end within its field.
std::string face_name(const StringElement& record)
{
    const char* name = record.font_name;
    return std::string(name, strnlen(name, sizeof record.font_name - 1));
}

HFONT make_font(const StringElement& record, int height)
{
    return CreateFontA(height,
                       0,
                       0,
                       0,
                       record.font_weight,
                       FALSE,
                       FALSE,
                       FALSE,
                       DWORD(record.font_charset) & 0xFF,
                       OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS,
                       NONANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE,
                       face_name(record).c_str());
}

// The largest cell height, at most the box's, at which max_chars characters
// of the font fit the box's width. Worked out once for each kind of box.
int fitting_height(HDC dc, const StringElement& record, int width, int height)
{
    const int chars = std::clamp<std::int32_t>(record.max_chars, 1, 256);
    using Key = std::tuple<std::string, std::int32_t, std::int32_t, int, int, int>;
    static std::map<Key, int> known;
    const Key key{face_name(record), record.font_weight, record.font_charset, width, height, chars};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const std::string sample(std::size_t(chars), '0');
    int fitting = 1;
    for (int cell = height; cell > 1; --cell) {
        HFONT font = make_font(record, cell);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, sample.c_str(), chars, &size);
        SelectObject(dc, previous);
        DeleteObject(font);
        if (size.cx <= width && size.cy <= height) {
            fitting = cell;
            break;
        }
    }
    known.emplace(key, fitting);
    return fitting;
}

}  // namespace

TextCanvas::TextCanvas(int width, int height) : width_(width), height_(height), canvas_(width, height)
{
    if (!canvas_.ok())
        throw HostError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                        " bitmap to draw a text in");
    bits_ = canvas_.bits();
}

TextCanvas::~TextCanvas()
{
    if (font_) DeleteObject(HFONT(font_));
}

std::size_t TextCanvas::memory() const
{
    std::size_t bytes = std::size_t(width_) * height_ * 4;
    if (glyphs_) {
        const long holders = GlyphSet::canvases(glyphs_);
        bytes += (glyphs_->memory() + holders - 1) / holders;
    }
    return bytes;
}

namespace {

// The formats drawn from the glyph set: one line, across and down each way.
constexpr UINT own_format_flags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

bool drawn_from_glyphs(const GlyphSet& glyphs, UINT format, std::string_view text)
{
    return glyphs.usable() && (format & ~own_format_flags) == 0 && (format & DT_SINGLELINE) &&
           (format & (DT_CENTER | DT_RIGHT)) != (DT_CENTER | DT_RIGHT) &&
           (format & (DT_VCENTER | DT_BOTTOM)) != (DT_VCENTER | DT_BOTTOM) && glyphs.covers(text) &&
           ((format & DT_NOPREFIX) || text.find('&') == std::string_view::npos);
}

// DIB pixels hold red, green, blue from the top byte down; a colour
// reference the other way round.
std::uint32_t pixel_of(std::uint32_t color)
{
    return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Where the platform starts a line of length in a room of that size. A
// line centred across starts at half the difference, rounded toward zero;
// one centred down has its middle, each half rounded down, at the room's.
int start_across(int room, int length, UINT format)
{
    if (format & DT_CENTER) return (room - length) / 2;
    return format & DT_RIGHT ? room - length : 0;
}

int start_down(int room, int length, UINT format)
{
    if (format & DT_VCENTER) return room / 2 - length / 2;
    return format & DT_BOTTOM ? room - length : 0;
}

}  // namespace

void TextCanvas::draw(const StringElement& record, const std::string& text)
{
    HDC dc = canvas_.dc();
    // The font follows what the record asks for, made again only when that
    // changes (the colours and the box do not make a font).
    TextStyle style = TextStyle::of(record);
    style.width = style.height = 0, style.text_color = style.back_color = 0, style.text_format = 0;
    if (!font_ || !(style == font_style_)) {
        if (font_) DeleteObject(HFONT(font_));
        glyphs_.reset();
        const int cell_height = fitting_height(dc, record, width_, height_);
        font_ = make_font(record, cell_height);
        font_style_ = style;
        if (font_)
            glyphs_ = GlyphSet::shared(
                face_name(record), record.font_weight, record.font_charset & 0xFF, cell_height, HFONT(font_));
    }
    // The host's copy of the text is drawn, never changed in place; a text
    // of the buffer's size needs no memory of its own.
    const std::string_view shown(text.data(), std::min(text.size(), gaugekit::text_buffer_size));
    const UINT format = record.text_format & ~UINT(DT_MODIFYSTRING);
    drew_from_glyphs_ = glyphs_ && drawn_from_glyphs(*glyphs_, format, shown);
    if (drew_from_glyphs_) {
        std::fill(bits_, bits_ + std::size_t(width_) * height_, pixel_of(record.back_color));
        const int x = start_across(width_, glyphs_->width_of(shown), format);
        const int y = start_down(height_, glyphs_->line_height(), format);
        glyphs_->draw(bits_, width_, height_, x, y, shown, pixel_of(record.text_color));
        return;
    }
    RECT box{0, 0, width_, height_};
    // The background as the record's colour, without a brush of its own.
    SetBkColor(dc, record.back_color & 0x00FFFFFF);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, "", 0, nullptr);
    HGDIOBJ previous_font = SelectObject(dc, HFONT(font_));
    SetTextColor(dc, record.text_color & 0x00FFFFFF);
    SetBkMode(dc, TRANSPARENT);
    char terminated[gaugekit::text_buffer_size + 1];
    std::memcpy(terminated, shown.data(), shown.size());
    terminated[shown.size()] = '\0';
    DrawTextA(dc, terminated, int(shown.size()), &box, format);
    SelectObject(dc, previous_font);
    GdiFlush();
    for (std::size_t i = 0, n = std::size_t(width_) * height_; i < n; ++i) bits_[i] |= 0xFF000000u;
}

}  // namespace panelhost
