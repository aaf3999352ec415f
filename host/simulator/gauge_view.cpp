// Painting a gauge's plan at the place and size a view gives it.
#include <algorithm>

#include "identifiers.h"
#include "simulator/gauge_view.h"
#include "simulator/host_error.h"
#include "simulator/scaling.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// v of own pixels as pixels of a box of size box: the nearest, halves up.
int scale(std::int64_t v, int own, int box)
{
    // Adds half of own before the floor, so v * box / own is rounded with halves going up: v 3,
    // own 4, box 2 gives (12 + 4) / 8 = 2, and v -3 gives (-12 + 4) / 8 = -1. own must be above 0,
    // which the constructor sees to.
    const std::int64_t twice = 2 * v * box + own;
    const std::int64_t divisor = 2 * std::int64_t(own);
    std::int64_t q = twice / divisor;
    // Division truncates towards zero: v -3, own 4, box 3 gives -14 / 8 = -1 with a remainder,
    // lowered here to -2, the nearest to -2.25.
    if (twice % divisor != 0 && twice < 0) --q;  // the floor, below 0 as well
    return int(std::clamp<std::int64_t>(q, -(std::int64_t(1) << 30), std::int64_t(1) << 30));
}

// A size of own pixels scaled, never below one pixel.
int scaled_size(int size, int own, int box) { return std::max(1, scale(size, own, box)); }

// The largest side of a text box, in the record's own pixels before scaling; paint skips a text
// with a larger one.
constexpr int max_text_box = 4096;

}  // namespace

// Keeps pointers into elements, which must outlive the view. A needle's origin and pivot are
// worked out here once, so a later change to its record's position does not move it in this view.
GaugeView::GaugeView(const std::vector<std::unique_ptr<HostElement>>& elements, int width, int height, Rect box)
    : width_(std::max(1, width)), height_(std::max(1, height)), box_(box)
{
    const double kx = double(box.width()) / width_, ky = double(box.height()) / height_;
    // Parts point into themselves (sprites at their own scaled), so parts_ must not reallocate
    // while it is filled.
    parts_.reserve(elements.size());
    for (const auto& element : elements) {
        Part part;
        part.element = element.get();
        part.sprites = &element->sprites;
        if (box.width() != width_ || box.height() != height_) {
            for (const Image& image : element->images) {
                const int w = scaled_size(image.width, width_, box.width());
                const int h = scaled_size(image.height, height_, box.height());
                // Keyed before scaling, because averaging would mix pure black with its neighbours
                // and its transparency would be lost.
                part.scaled.emplace_back(scaled(keyed(image), w, h));
            }
        }
        parts_.push_back(std::move(part));
        // Set only after the move into parts_, since the address of the local part's vector would
        // dangle.
        if (!parts_.back().scaled.empty()) parts_.back().sprites = &parts_.back().scaled;
        Part& made = parts_.back();
        const ElementHeader* record = element->record;
        if (record->type == element_needle && !made.sprites->empty()) {
            // A needle's own pixel centres, where the scaled pixels put them.
            const Image& image = element->images.front();
            // Taken from the sprite's rounded size, not from kx: an image 10 wide in a gauge of
            // 100 drawn 25 wide becomes 3 pixels, so sx is 0.3 where kx is 0.25.
            const double sx = double(made.sprites->front().width) / image.width;
            const double sy = double(made.sprites->front().height) / image.height;
            made.origin_x = (record->image_origin.x + 0.5) * sx - 0.5;
            made.origin_y = (record->image_origin.y + 0.5) * sy - 0.5;
            made.pivot_x = box.left + (record->position.x + 0.5) * kx - 0.5;
            made.pivot_y = box.top + (record->position.y + 0.5) * ky - 0.5;
        }
    }
}

int GaugeView::map_x(std::int64_t x) const { return box_.left + scale(x, width_, box_.width()); }
int GaugeView::map_y(std::int64_t y) const { return box_.top + scale(y, height_, box_.height()); }

Rect GaugeView::extent(std::size_t i, const ElementDraw& draw) const
{
    const Part& part = parts_[i];
    switch (draw.kind) {
    case ElementDraw::bitmap: {
        // A negative index becomes a huge size_t, so this one test refuses it too.
        if (std::size_t(draw.image) >= part.sprites->size()) return {};
        const Sprite& sprite = (*part.sprites)[std::size_t(draw.image)];
        const int x = map_x(draw.x), y = map_y(draw.y);
        return intersection({x, y, x + sprite.width, y + sprite.height}, box_);
    }
    case ElementDraw::turned:
        if (part.sprites->empty()) return {};
        return rotated_reach(
            part.sprites->front(), part.origin_x, part.origin_y, part.pivot_x, part.pivot_y, draw.turn, box_);
    case ElementDraw::text: {
        // Holds only if a text draw is planned for nothing but StringElement records.
        const auto* record = reinterpret_cast<const StringElement*>(part.element->record);
        const int x = map_x(draw.x), y = map_y(draw.y);
        return intersection({x,
                             y,
                             x + scaled_size(record->box_size.width, width_, box_.width()),
                             y + scaled_size(record->box_size.height, height_, box_.height())},
                            box_);
    }
    case ElementDraw::none: break;
    }
    return {};
}

void GaugeView::paint(Image& dst, const DrawPlan& plan, Rect clip)
{
    clip = intersection(clip, box_);
    if (clip.empty()) return;
    const std::size_t count = std::min(plan.elements.size(), parts_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ElementDraw& draw = plan.elements[i];
        // An extent is empty for an image index out of range or an element without sprites, so
        // this test also guards the unchecked indexing and front() below.
        if (draw.kind == ElementDraw::none || intersection(extent(i, draw), clip).empty()) continue;
        Part& part = parts_[i];
        switch (draw.kind) {
        case ElementDraw::bitmap:
            blit(dst, (*part.sprites)[std::size_t(draw.image)], map_x(draw.x), map_y(draw.y), clip);
            break;
        case ElementDraw::turned:
            blit_rotated(
                dst, part.sprites->front(), part.origin_x, part.origin_y, part.pivot_x, part.pivot_y, draw.turn, clip);
            break;
        case ElementDraw::text: {
            const auto& record = *reinterpret_cast<const StringElement*>(part.element->record);
            // Tested on the record's size because scaled_size gives at least 1, which would turn
            // an empty box into a painted pixel.
            if (record.box_size.width <= 0 || record.box_size.height <= 0 || record.box_size.width > max_text_box ||
                record.box_size.height > max_text_box)
                break;
            const int w = scaled_size(record.box_size.width, width_, box_.width());
            const int h = scaled_size(record.box_size.height, height_, box_.height());
            // The canvas is made once, and again only for a box of another size.
            if (!part.text || part.text->width() != w || part.text->height() != h) {
                part.text = std::make_unique<TextCanvas>(w, h);
                // A new canvas lacks the text even when the revision still matches.
                part.text_drawn = false;
            }
            // Both revisions start at 0, so text_drawn is what gets the first text drawn.
            if (!part.text_drawn || part.text_revision != draw.text_revision) {
                part.text->draw(record, part.element->drawn_text);
                part.text_revision = draw.text_revision;
                part.text_drawn = true;
            }
            // Covers the whole text box, background included, hiding elements painted earlier
            // beneath it.
            blit_opaque(dst, part.text->pixels(), w, w, h, map_x(draw.x), map_y(draw.y), clip);
            break;
        }
        case ElementDraw::none: break;
        }
    }
}

std::size_t GaugeView::bitmap_memory() const
{
    std::size_t bytes = 0;
    // Counts each sprite's transparent frame as well, and at the gauge's own size the element's
    // sprites that the view merely points at.
    for (const Part& part : parts_)
        for (const Sprite& sprite : *part.sprites) bytes += sprite.pixels.size() * 4;
    return bytes;
}

std::size_t GaugeView::memory() const
{
    std::size_t bytes = sizeof *this + parts_.capacity() * sizeof(Part) + bitmap_memory();
    for (const Part& part : parts_)
        if (part.text) bytes += sizeof(TextCanvas) + part.text->memory();
    return bytes;
}

}  // namespace panelhost
