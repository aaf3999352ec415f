// A picture the system draws into: a memory device context holding a
// 32-bit top-down bitmap of its own, for the host's texts (the gauges' text
// boxes and the frame sheet's captions).
#pragma once

#include <windows.h>

#include <cstdint>

#include "simulator/image.h"

namespace panelhost {

class GdiCanvas {
public:
    // ok() is false when the system would not make the context or the bitmap.
    GdiCanvas(int width, int height);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    bool ok() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }
    // The bitmap's pixels, top-down rows of width (after GdiFlush).
    std::uint32_t* bits() const { return bits_; }

    // What the system has drawn so far, every pixel opaque.
    Image picture() const;

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_bitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

}  // namespace panelhost
