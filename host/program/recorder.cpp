#include "program/recorder.h"

#include <windows.h>

#include <algorithm>

#include "simulator/gdi_canvas.h"
#include "simulator/scaling.h"

namespace panelhost {

namespace {

std::uint32_t crc_of(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu)
{
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    put32(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc_of(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// The image data of a PNG of the RGBA pixels: the encoder's IDAT chunks, joined.
std::vector<std::uint8_t> image_data(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const std::vector<std::uint8_t> png = encode_png(rgba.data(), width, height, 4);
    std::vector<std::uint8_t> data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t size = std::uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT"))
            data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + size);
        at += 12 + size;
    }
    return data;
}

}  // namespace

Recorder::Recorder(int rate, int keep) : rate_(rate), keep_(std::max(1, keep)) {}

void Recorder::pass()
{
    ++seen_;
    if (!delays_.empty()) ++delays_.back();
}

void Recorder::add(const Image& frame)
{
    ++seen_;
    int x0 = 0, y0 = 0, x1 = frame.width, y1 = frame.height;  // the box that changed
    if (!parts_.empty()) {
        x0 = frame.width, y0 = frame.height, x1 = 0, y1 = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y) != last_.at(x, y))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        if (x1 == 0) {  // nothing changed: the last frame stays longer
            ++delays_.back();
            return;
        }
    }
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(x1 - x0) * (y1 - y0) * 4);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = frame.at(x, y);
            const bool same = !parts_.empty() && p == last_.at(x, y);
            const std::uint8_t pixel[4] = {
                std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(same ? 0 : 255)};
            rgba.insert(rgba.end(), pixel, pixel + 4);
            if (same) std::fill(rgba.end() - 4, rgba.end(), 0);
        }
    }
    parts_.push_back({x0, y0, x1 - x0, y1 - y0, image_data(rgba, x1 - x0, y1 - y0)});
    delays_.push_back(1);
    last_ = frame;
}

std::vector<std::uint8_t> Recorder::apng() const
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (parts_.empty()) return out;
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(last_.width));
    put32(header, std::uint32_t(last_.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> control;
    put32(control, std::uint32_t(parts_.size()));
    put32(control, 0);  // plays for ever
    chunk(out, "acTL", control);
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        std::vector<std::uint8_t> frame;
        put32(frame, sequence++);
        put32(frame, std::uint32_t(part.width));
        put32(frame, std::uint32_t(part.height));
        put32(frame, std::uint32_t(part.x));
        put32(frame, std::uint32_t(part.y));
        put16(frame, std::uint16_t(std::min(delays_[i], 65535)));
        put16(frame, std::uint16_t(rate_));
        frame.push_back(0);               // leave the frame as it is for the next
        frame.push_back(i == 0 ? 0 : 1);  // the first replaces, the others lay their changes over
        chunk(out, "fcTL", frame);
        if (i == 0) {
            chunk(out, "IDAT", part.data);
        } else {
            std::vector<std::uint8_t> data;
            put32(data, sequence++);
            data.insert(data.end(), part.data.begin(), part.data.end());
            chunk(out, "fdAT", data);
        }
    }
    chunk(out, "IEND", {});
    return out;
}

namespace {

// text in light grey on colour, drawn by the system into a strip of
// width x height and copied into image at (x, y).
void write_caption(Image& image, int x, int y, int width, int height, std::uint32_t colour, const std::string& text)
{
    GdiCanvas canvas(width, height);
    if (!canvas.ok()) return;
    HDC dc = canvas.dc();
    RECT box{0, 0, width, height};
    HBRUSH back = CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    FillRect(dc, &box, back);
    DeleteObject(back);
    HFONT font = CreateFontA(height - 2,
                             0,
                             0,
                             0,
                             FW_BOLD,
                             FALSE,
                             FALSE,
                             FALSE,
                             ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY,
                             FIXED_PITCH,
                             "Courier New");
    HGDIOBJ previous_font = SelectObject(dc, font);
    SetTextColor(dc, RGB(200, 204, 210));
    SetBkMode(dc, TRANSPARENT);
    std::string shown = text;
    DrawTextA(dc, shown.data(), int(shown.size()), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const Image strip = canvas.picture();
    SelectObject(dc, previous_font);
    DeleteObject(font);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (image.contains(x + column, y + row)) image.at(x + column, y + row) = strip.at(column, row);
}

}  // namespace

Image frame_sheet(const std::vector<Image>& frames, const std::vector<std::string>& captions, int columns, int shrink)
{
    if (frames.empty()) return Image();
    constexpr std::uint32_t colour = 0xFF202428;
    const int w = frames[0].width / shrink, h = frames[0].height / shrink, gap = 8, caption = 18;
    const int rows = (int(frames.size()) + columns - 1) / columns;
    const int used_columns = std::min<int>(columns, int(frames.size()));
    Image sheet(used_columns * (w + gap) + gap, rows * (h + caption + gap) + gap, colour);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int x = gap + int(i % columns) * (w + gap), y = gap + int(i / columns) * (h + caption + gap);
        blend(sheet, scaled(frames[i], w, h), x, y);
        if (i < captions.size()) write_caption(sheet, x, y + h + 1, w, caption - 1, colour, captions[i]);
    }
    return sheet;
}

}  // namespace panelhost
