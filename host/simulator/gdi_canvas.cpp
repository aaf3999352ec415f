/*
 * Gives the system a memory bitmap to draw into and copies the result out as a picture. The
 * constructor stops at the first step that fails, leaving bits_ null, so callers test ok() before
 * using the pixels. The destructor undoes only the steps that succeeded.
 */
#include "simulator/gdi_canvas.h"

namespace panelhost {

GdiCanvas::GdiCanvas(int width, int height) : width_(width), height_(height)
{
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_ || width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) return;
    previous_bitmap_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
}

GdiCanvas::~GdiCanvas()
{
    // A bitmap must not be deleted while selected into a context.
    if (previous_bitmap_) SelectObject(dc_, previous_bitmap_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

Image GdiCanvas::picture() const
{
    if (!ok()) return Image();
    // GDI may batch drawing calls, so pending ones must finish before the pixels are read.
    GdiFlush();
    Image picture(width_, height_);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = 0xFF000000u | (bits_[i] & 0x00FFFFFFu);
    return picture;
}

}  // namespace panelhost
