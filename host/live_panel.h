// Gauges shown together in one window: where each stands, which one lies
// under a point, and the panel's picture.
#pragma once

#include <vector>

#include "image.h"
#include "panel_host.h"

namespace panelhost {

struct PlacedGauge {
    Gauge* gauge;
    int x, y;  // the gauge's top-left corner in the panel
};

class LivePanel {
public:
    // Started gauges, placed side by side in rows across the panel in the
    // order given, each at its own size, rows wrapping at the panel's width.
    explicit LivePanel(const std::vector<Gauge*>& gauges);

    const std::vector<PlacedGauge>& places() const { return places_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The gauge under panel point (x, y), or null; local is the point in
    // that gauge's pixels.
    const PlacedGauge* gauge_at(int x, int y, int& local_x, int& local_y) const;

    // Every gauge's last frame on the panel's background.
    Image picture() const;

    static constexpr std::uint32_t background = 0xFF3C4248;

private:
    std::vector<PlacedGauge> places_;
    int width_ = 0, height_ = 0;
};

}  // namespace panelhost
