/*
 * Places gauges in rows once, in the constructor; hit testing and the panel's picture then both
 * work from those stored places, so a point finds the gauge drawn there.
 */
#include "live_panel.h"

#include <algorithm>

namespace panelhost {

namespace {

constexpr int gap = 16, max_width = 1400;

// A gauge's size on the panel: its background's, as its mouse areas count.
void gauge_size(const Gauge& gauge, int& width, int& height)
{
    // The gauge must have at least one element, as the first gives the size.
    const ImageRecord& size = gauge.elements().front()->image_record;
    width = size.width;
    height = size.height;
}

}  // namespace

LivePanel::LivePanel(const std::vector<Gauge*>& gauges)
{
    int x = gap, y = gap, row_height = 0;
    for (Gauge* gauge : gauges) {
        int width = 0, height = 0;
        gauge_size(*gauge, width, height);
        // Three gauges 600 wide start at 16, 632 and 1248; the third would end at 1864 with its
        // gap, so it wraps. A gauge too wide for any row stays where it is when first in its row.
        if (x > gap && x + width + gap > max_width) x = gap, y += row_height + gap, row_height = 0;
        places_.push_back({gauge, x, y});
        x += width + gap;
        row_height = std::max(row_height, height);
        width_ = std::max(width_, x);
    }
    height_ = y + row_height + gap;
}

const PlacedGauge* LivePanel::gauge_at(int x, int y, int& local_x, int& local_y) const
{
    for (const PlacedGauge& place : places_) {
        int width = 0, height = 0;
        gauge_size(*place.gauge, width, height);
        // Right and bottom edges are exclusive. In a gap nothing matches, and local_x and local_y
        // stay unset.
        if (x >= place.x && y >= place.y && x < place.x + width && y < place.y + height) {
            local_x = x - place.x;
            local_y = y - place.y;
            return &place;
        }
    }
    return nullptr;
}

Image LivePanel::picture() const
{
    Image panel(width_, height_, background);
    for (const PlacedGauge& place : places_) blit(panel, place.gauge->frame_image(), place.x, place.y);
    return panel;
}

}  // namespace panelhost
