// A panel: gauges placed on windows, each at its position and in its box,
// over the window's background, and the mouse delivered to the gauge under
// it. Positions on the panel are pixels of its picture: the windows stand
// side by side, left to right, in the order the panel file gives them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/panel_file.h"
#include "simulator/gauge_view.h"
#include "simulator/image.h"
#include "simulator/panel_host.h"

namespace panelhost {

// What the panel refuses before anything runs: every message, each
// "FILE:LINE: what is wrong" (or "MODULE: ..." for a gauge named on the
// command line).
// The most pixels a panel's picture has a side, and in all: its picture,
// what lies under its gauges, a background and the run's pictures of it are
// kept whole in a 32-bit process's memory, 128 MiB a picture at this size
// (a recorded run of 8192 x 4096 pixels takes 1.3 GB; one of 8192 x 8192
// runs out of memory).
constexpr int max_panel_side = 8192;
constexpr long long max_panel_pixels = 8192LL * 4096;

// Whether a panel holds a picture of that size, and the limit as a message
// says it ("the limit of ...").
bool panel_holds(long long width, long long height);
std::string panel_limit();

// The most bytes a panel file or a scenario may hold, read whole.
constexpr long long max_text_file_bytes = 16LL << 20;

class PanelError : public std::runtime_error {
public:
    explicit PanelError(std::vector<std::string> problems)
        : std::runtime_error(problems.empty() ? "" : problems.front()), problems(std::move(problems))
    {
    }
    std::vector<std::string> problems;
};

// A started gauge's extent, the size the panel places it at and checks
// against its window: from the gauge's corner to its background's far
// edges, the background standing at the root element's position.
struct GaugeExtent {
    int width, height;
};
GaugeExtent extent_of(const Gauge& gauge);

// The gauge modules (*.gau) in folder (which ends in a slash, or is empty
// for the current folder), sorted by path.
std::vector<std::string> modules_in(const std::string& folder);

struct PanelPlacement {
    std::string where;       // "FILE:LINE: gaugeNN" for messages; empty for a module named on the command line
    std::string path;        // the module
    std::string gauge_name;  // the gauge the module must hold; empty when any
    int window = 0;
    int x = 0, y = 0, width = 0, height = 0;  // width 0: the gauge's own size; height 0: the width's share of it
    Gauge* gauge = nullptr;
    int own_width = 0, own_height = 0;  // the gauge's own size, known once it has started
};

struct PanelWindowPicture {
    std::optional<Image> background;
    int left = 0;  // where the window stands on the panel
    int width = 0, height = 0;
};

// Where each gauge of a panel file is: its module in gauges_folder (by
// default the panel file's), found by file name, else by the name of the
// gauge it holds. Every gauge it cannot find or use goes to problems, before
// any gauge runs; the others come back.
std::vector<PanelPlacement> resolve_panel(const std::string& panel_path, const PanelFile& file,
                                          const std::string& gauges_folder, std::vector<std::string>& problems);

// A window background, a bitmap file (as Windows writes them); raises
// PanelError with where in front. A bitmap larger than a panel holds is
// refused by its header, before its pixels are read.
Image read_bitmap_file(const std::string& path, const std::string& where);

// A panel file by its name: one that ends in .cfg, in any case.
bool is_panel_file(const std::string& path);

// The text of a file, or nullopt after adding why it cannot be read to
// problems (a file above max_text_file_bytes is not read).
std::optional<std::string> read_text_file(const std::string& path, std::vector<std::string>& problems);

// A panel file read whole: where each of its gauges is (resolve_panel) and
// each window's background, one entry per window. Every problem of every
// stage goes to problems, and what the simulator may read otherwise than
// meant to warnings, each as "FILE:LINE: what", before any gauge runs; the
// lines that can be used come back even when others cannot.
void read_panel(const std::string& panel_path, const std::string& gauges_folder,
                std::vector<PanelPlacement>& placements, std::vector<std::optional<Image>>& backgrounds,
                std::vector<std::string>& problems, std::vector<std::string>& warnings);

class Panel {
public:
    // Loads every placed module into host; one that cannot be run is named
    // in the PanelError, which lists them all, and none runs. backgrounds
    // holds one entry per window (a window without one is sized to its
    // gauges). Placements of the command line's modules have no position:
    // they are set side by side once the gauges' sizes are known.
    Panel(PanelHost& host, std::vector<PanelPlacement> placements, std::vector<std::optional<Image>> backgrounds,
          bool side_by_side);

    // Starts every gauge (query, install, initialize) and lays out the windows.
    void start();

    // Once started: a panel file's gauge that lies wholly off its window
    // goes to problems, one that reaches beyond its edges to warnings.
    void check_windows(std::vector<std::string>& problems, std::vector<std::string>& warnings) const;
    // Update, generate and draw, every gauge, so that each element shows the
    // variables as they stand. A gauge that looks its stand-alone bindings
    // up after its elements' callbacks (the monitor's texts read them) has
    // them from its update before; where one has changed since, the gauge
    // runs once more, its callbacks then reading this frame's values.
    void frame();
    void kill();

    // From here on a gauge at fault is stopped rather than the panel (a
    // live window's panel goes on): its routines are not called again, its
    // placements are drawn crossed out, and its fault is kept. Until then a
    // fault ends the panel's run as a HostError naming the gauge.
    void stop_failed_gauges() { stop_failed_ = true; }
    // "WHERE: MODULE: ROUTINE: what", a gauge stopped each, in the order
    // they failed.
    const std::vector<std::string>& failures() const { return failures_; }

    // The panel as a screen shows it, brought up to date: each placement's
    // elements drawn straight into it at the placement's size, over the
    // windows' backgrounds. Only the rectangles where something was drawn
    // otherwise than last time are drawn again, with what lies under them.
    const Image& picture();
    // The rectangles the last picture() drew again, none overlapping.
    const std::vector<Rect>& changed() const { return changed_; }
    // What the view of placement i keeps, and of that its scaled bitmaps.
    std::size_t placement_memory(std::size_t i, std::size_t& bitmaps) const;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<PanelPlacement>& placements() const { return placements_; }

    // The mouse at a panel position: a press goes to the topmost gauge
    // there, in that gauge's own pixels; drags and the release go to the
    // gauge that was pressed.
    void press(int x, int y);
    void move(int x, int y);
    void release();

    // The topmost gauge at a panel position and the point in its own
    // pixels, as a press there would reach it; null when none is there.
    const PanelPlacement* gauge_at(int x, int y, int& gauge_x, int& gauge_y) const;
    // The point in placement's own pixels that a panel position maps to, on
    // the gauge or beyond it (as a drag reaches it).
    std::pair<int, int> gauge_point(const PanelPlacement& placement, int x, int y) const
    {
        return *in_gauge(placement, x, y, true);
    }

private:
    // The gauge's own pixel at panel position (x, y); none outside its box
    // unless anywhere.
    std::optional<std::pair<int, int>> in_gauge(const PanelPlacement& placement, int x, int y, bool anywhere) const;

    // A placement as drawn: its view and the plan it last drew.
    struct PlacedView {
        std::unique_ptr<GaugeView> view;
        std::uint32_t installation = 0;
        DrawPlan shown;
        bool crossed_out = false;  // drawn as its gauge's failure
    };

    std::string where_placed(const Gauge& gauge) const;  // "FILE:LINE: gaugeNN: " of its first placement
    bool failed(const Gauge* gauge) const;
    // A fault of gauge's: stops it, or raises the HostError for the panel.
    void gauge_failed(const Gauge& gauge, const HostError& error);
    Rect window_rect(int window) const;
    Rect placement_box(std::size_t i) const;  // on the panel, before its window cuts it
    void add_change(Rect rect);

    PanelHost& host_;
    std::vector<PanelPlacement> placements_;
    std::vector<Gauge*> gauges_;  // each placed module once, in the order first placed
    // Each gauge's stand-alone bindings (initialize_var), known once started.
    std::vector<std::vector<const gaugekit::ModuleVar*>> bindings_;
    bool holds_stale_bindings(std::size_t gauge) const;
    std::vector<PlacedView> views_;
    Image base_, picture_;
    std::vector<Rect> changed_;
    std::vector<PanelWindowPicture> windows_;
    bool side_by_side_;
    int width_ = 0, height_ = 0;
    PanelPlacement* pressed_ = nullptr;
    bool stop_failed_ = false;
    std::vector<const Gauge*> failed_gauges_;
    std::vector<std::string> failures_;
};

}  // namespace panelhost
