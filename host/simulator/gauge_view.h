// Drawing a gauge's element tree, in two steps: deciding what each element
// is drawn as (a plan of plain values, which the next frame's plan is
// compared with to know what changed), and painting a plan where the gauge
// is placed, at the size it is placed at.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simulator/host_element.h"
#include "simulator/image.h"
#include "simulator/text_canvas.h"

namespace panelhost {

// What one element is drawn as.
struct ElementDraw {
    enum Kind : std::uint8_t { none, bitmap, turned, text };
    Kind kind = none;
    int image = 0;     // bitmap: which of the element's images (an icon's index)
    int x = 0, y = 0;  // bitmap and text: the top-left corner, in the gauge's pixels
    // turned: the bitmap turned about its image origin, which lands on the
    // record's position.
    Turn turn;
    std::uint32_t text_revision = 0;  // text: the element's text as it stood (HostElement::text_revision)

    bool operator==(const ElementDraw&) const = default;
};

// What a gauge's frame is drawn as: its size (its background where it is
// placed) and each element, in drawing order.
struct DrawPlan {
    int width = 0, height = 0;
    std::vector<ElementDraw> elements;

    bool operator==(const DrawPlan&) const = default;
};

// A gauge drawn at one place and size in a picture: its bitmaps scaled once
// to that size (area-averaged down, repeated up, pure black transparent
// from each bitmap's own pixels) and its texts drawn by the system into
// boxes of that size, kept as long as the view.
class GaugeView {
public:
    // box: where the gauge's own width x height pixels are drawn. Raises
    // HostError when the system will not make a text's canvas.
    GaugeView(const std::vector<std::unique_ptr<HostElement>>& elements, int width, int height, Rect box);

    const Rect& box() const { return box_; }

    // The pixels element i covers when drawn as draw, kept to the box.
    Rect extent(std::size_t i, const ElementDraw& draw) const;

    // Paints plan's elements over what dst holds, inside clip and the box.
    void paint(Image& dst, const DrawPlan& plan, Rect clip);

    // What the view keeps: its scaled bitmaps, and those with its texts' canvases.
    std::size_t bitmap_memory() const;
    std::size_t memory() const;

private:
    struct Part {
        const HostElement* element = nullptr;
        // The element's images scaled, or at their own size the element's own.
        std::vector<Sprite> scaled;
        const std::vector<Sprite>* sprites = nullptr;
        // A needle's image origin and the pivot in the picture, both scaled.
        double origin_x = 0, origin_y = 0, pivot_x = 0, pivot_y = 0;
        std::unique_ptr<TextCanvas> text;
        std::uint32_t text_revision = 0;  // what the canvas holds
        bool text_drawn = false;
    };

    int map_x(std::int64_t x) const;
    int map_y(std::int64_t y) const;

    int width_, height_;
    Rect box_;
    std::vector<Part> parts_;
};

}  // namespace panelhost
