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

void TextCanvas::draw(const StringElement& record, const std::string& text)
{
    HDC dc = canvas_.dc();
    // The font follows what the record asks for, made again only when that
    // changes (the colours and the box do not make a font).
    TextStyle style = TextStyle::of(record);
    style.width = style.height = 0, style.text_color = style.back_color = 0, style.text_format = 0;
    if (!font_ || !(style == font_style_)) {
        if (font_) DeleteObject(HFONT(font_));
        font_ = make_font(record, fitting_height(dc, record, width_, height_));
        font_style_ = style;
    }
    RECT box{0, 0, width_, height_};
    // The background as the record's colour, without a brush of its own.
    SetBkColor(dc, record.back_color & 0x00FFFFFF);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, "", 0, nullptr);
    HGDIOBJ previous_font = SelectObject(dc, HFONT(font_));
    SetTextColor(dc, record.text_color & 0x00FFFFFF);
    SetBkMode(dc, TRANSPARENT);
    // The host's copy of the text is drawn, never changed in place; a text
    // of the buffer's size needs no memory of its own.
    char shown[gaugekit::text_buffer_size + 1];
    const int length = int(std::min(text.size(), sizeof shown - 1));
    std::memcpy(shown, text.data(), std::size_t(length));
    shown[length] = '\0';
    DrawTextA(dc, shown, length, &box, record.text_format & ~UINT(DT_MODIFYSTRING));
    SelectObject(dc, previous_font);
    GdiFlush();
    for (std::size_t i = 0, n = std::size_t(width_) * height_; i < n; ++i) bits_[i] |= 0xFF000000u;
}

}  // namespace panelhost
