// What the needle gauges' tests share: reading a needle's value through the
// real module in every x87 mode a host may leave, and measuring where a drawn needle
// points in a rendered frame.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "records.h"
#include "test_support.h"

namespace needle_test {

// A raw host value and the exact double the needle's callback must return.
struct Reading {
    double raw;
    double shown;
};

// In each x87 mode: sets variable to each raw value, updates the gauge and
// expects the element's callback result bit for bit.
void expect_readings(panelhost::PanelHost& host, panelhost::Gauge& gauge, std::int32_t variable,
                     const std::string& element, std::span<const Reading> readings);

// Shows value on the gauge: sets the variable, runs a frame.
void show(panelhost::PanelHost& host, panelhost::Gauge& gauge, std::int32_t variable, double raw);

// Degrees clockwise on screen from +x (y down), as seen from `from`.
double direction_degrees(double from_x, double from_y, double to_x, double to_y);
double direction_degrees(gaugekit::PixelPoint from, gaugekit::PixelPoint to);

// The signed turn from b to a, in -180 to 180 degrees.
double degrees_apart(double a, double b);

// The tip of a drawn needle: the pixels that differ from the frame without
// needles, farthest from the pivot, in the half of the gauge the needle
// sweeps (side -1: left of the pivot, +1: right, 0: anywhere).
struct MeasuredTip {
    double direction;  // degrees, as direction_degrees
    double length;     // pixels from the pivot
    int changed_pixels;
};
MeasuredTip measure_tip(const panelhost::Gauge& gauge, gaugekit::PixelPoint pivot, int side = 0);

// The checks below name `context` (the module, say) in their messages.

// A record of a tooltip-only mouse list: every field not named here is 0,
// the callback null.
struct TooltipRect {
    std::int32_t kind, x, y, width, height;
    std::uint32_t help_id;
};

// The gauge's mouse list as the host took it at install, record by record.
void expect_mouse_list(const panelhost::Gauge& gauge, std::initializer_list<TooltipRect> records,
                       const std::string& context = "");

// (1, 2) then the terminating key 0 with terminator_action beside it.
void expect_needle_failure_list(const gaugekit::FailureRecord* failures, std::int32_t terminator_action,
                                const std::string& context = "");

// What is the same in every needle of these gauges: type, draw flags, the
// gauge it belongs to, a callback, and the words that must stay 0.
void expect_needle_basics(const panelhost::Gauge& gauge, const gaugekit::NeedleElement& needle,
                          const std::string& context = "");

void expect_table(const gaugekit::NeedleElement& needle, std::span<const layout::CalibrationPoint> points,
                  const std::string& context = "");

}  // namespace needle_test
