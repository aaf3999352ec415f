/*
 * Draws a text in a coloured box through GDI, and builds a key that stands for everything such a
 * drawing depends on. The font's height is found by measuring and remembered for the life of the
 * process. The key must cover every record field the drawing reads: one newly used there has to be
 * added to the key too, or different pictures would share a key.
 */
#include "simulator/text_box.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "simulator/gdi_canvas.h"
#include "simulator/host_error.h"

namespace panelhost {

namespace {

using gaugekit::StringElement;

// The record's face name, which need not end within its field.
std::string face_name(const StringElement& record)
{
    const char* name = record.font_name;
    // Stops at the first zero, and one byte short of the field's size when there is none.
    return std::string(name, strnlen(name, sizeof record.font_name - 1));
}

// A positive height asks GDI for a cell height, which is what fitting_height tries out. The caller
// owns the font and must delete it.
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
    // A count of zero or less is taken as 1. The clamped value goes into the key, so such records
    // share one entry.
    const int chars = std::clamp<std::int32_t>(record.max_chars, 1, 256);
    using Key = std::tuple<std::string, std::int32_t, std::int32_t, int, int, int>;
    // Shared by all calls without a lock, so the drawing belongs on one thread. Entries are never
    // removed.
    static std::map<Key, int> known;
    const Key key{face_name(record), record.font_weight, record.font_charset, width, height, chars};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const std::string sample(std::size_t(chars), '0');
    int fitting = 1;
    // Tried from the top down, so the first fit is the largest. For 10 characters in a width of
    // 80, a font whose zero is 9 wide measures 90 and fails; at 8 it measures 80 and is taken. If
    // none fits, 1 stands.
    for (int cell = height; cell > 1; --cell) {
        HFONT font = make_font(record, cell);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, sample.c_str(), chars, &size);
        // GDI does not delete a font properly while a DC has it selected, so the old one goes back
        // first.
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

Image text_box_picture(const StringElement& record, const std::string& text)
{
    const int width = record.box_size.width, height = record.box_size.height;
    // An unusable size gives an empty picture, not an error; only a failing canvas throws.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return Image();

    GdiCanvas canvas(width, height);
    if (!canvas.ok())
        throw HostError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                        " bitmap to draw a text in");
    HDC dc = canvas.dc();

    RECT box{0, 0, width, height};
    // The top byte of a GDI colour selects palette lookups; cleared, the rest is plain RGB.
    HBRUSH back = CreateSolidBrush(record.back_color & 0x00FFFFFF);
    FillRect(dc, &box, back);
    DeleteObject(back);

    HFONT font = make_font(record, fitting_height(dc, record, width, height));
    HGDIOBJ previous_font = SelectObject(dc, font);
    SetTextColor(dc, record.text_color & 0x00FFFFFF);
    SetBkMode(dc, TRANSPARENT);
    // The host's copy of the text is drawn, never changed in place.
    std::string shown = text;
    // DT_MODIFYSTRING would let GDI write a shortened text back, possibly beyond the string's end,
    // so the record cannot ask for it.
    DrawTextA(dc, shown.data(), int(shown.size()), &box, record.text_format & ~UINT(DT_MODIFYSTRING));
    Image picture = canvas.picture();
    SelectObject(dc, previous_font);
    DeleteObject(font);
    return picture;
}

std::string text_box_key(const StringElement& record, const std::string& text)
{
    // All of one 32-bit type, so the bytes copied into the key hold no padding.
    const std::int32_t fields[] = {record.box_size.width,
                                   record.box_size.height,
                                   std::int32_t(record.text_color),
                                   std::int32_t(record.back_color),
                                   record.font_weight,
                                   record.font_charset,
                                   std::int32_t(record.text_format),
                                   record.max_chars};
    std::string key(reinterpret_cast<const char*>(fields), sizeof fields);
    key += face_name(record);
    // A face name holds no zero byte, so this marks its end: face "A" with text "B1" and face "AB"
    // with text "1" get different keys.
    key += '\0';
    key += text;
    return key;
}

}  // namespace panelhost
