/*
 * Checks needle gauges in two ways: by the values their callbacks return and by the pixels they
 * draw. The value side sets a host variable, updates the gauge and compares the element's result
 * bit for bit. The picture side needs a rendered frame first, so a test runs show, then
 * measure_tip, which subtracts a needle-free picture from the frame and finds the pointer in what
 * is left. The remaining functions compare a module's records in memory, field by field, with
 * expected ones.
 */
#include "needle_support.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace needle_test {

using panelhost::X87Mode;

namespace {

// Seventeen significant digits tell any two different doubles apart, so a failure in the last bit
// still prints two different numbers.
std::string exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Comparing bits is stricter than ==: 0.0 and -0.0 differ, and a NaN matches only a NaN with the
// same bits.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The static images of the tree, drawn in order as the host draws them:
// the frame a gauge would show with its needles taken out.
panelhost::Image without_needles(const panelhost::Gauge& gauge)
{
    const panelhost::Image& drawn = gauge.frame_image();
    // The start colour counts: where no static image draws, a pixel differing from the gauge's own
    // background would be taken by measure_tip for part of a needle.
    panelhost::Image frame(drawn.width, drawn.height, panelhost::opaque_black);
    for (const auto& element : gauge.elements()) {
        const gaugekit::ElementHeader& record = *element->record;
        if (record.type != gaugekit::element_static_image) continue;
        // The image's origin pixel lands on the element's position: with position.x 50 and
        // image_origin.x 8, the left edge is drawn at 42.
        panelhost::blit(frame,
                        element->images.front(),
                        record.position.x - record.image_origin.x,
                        record.position.y - record.image_origin.y);
    }
    return frame;
}

}  // namespace

void expect_readings(panelhost::PanelHost& host, panelhost::Gauge& gauge, std::int32_t variable,
                     const std::string& element, std::span<const Reading> readings)
{
    // The mode is not put back afterwards, so the host leaves here with the last one of the list.
    for (const X87Mode& mode : panelhost::every_x87_mode()) {
        host.module_x87 = mode;
        for (const Reading& reading : readings) {
            host.set_variable(variable, reading.raw);
            gauge.update();
            const double shown = gauge.element(element)->shown;
            EXPECT_EQ(bits(shown), bits(reading.shown))
                << "raw " << exact(reading.raw) << " at " << panelhost::x87_mode_name(mode) << " shows " << exact(shown)
                << ", not " << exact(reading.shown);
        }
    }
}

void show(panelhost::PanelHost& host, panelhost::Gauge& gauge, std::int32_t variable, double raw)
{
    host.set_variable(variable, raw);
    gauge.frame();
}

double direction_degrees(double from_x, double from_y, double to_x, double to_y)
{
    // With y growing downwards, a point straight below gives 90 and one straight above gives -90.
    return std::atan2(to_y - from_y, to_x - from_x) * 180.0 / std::numbers::pi;
}

double direction_degrees(gaugekit::PixelPoint from, gaugekit::PixelPoint to)
{
    return direction_degrees(from.x, from.y, to.x, to.y);
}

double degrees_apart(double a, double b)
{
    // fmod keeps the sign of a - b and stays inside -360 to 360, so one correction is enough: 350
    // against 10 gives 340, then -20.
    double turn = std::fmod(a - b, 360.0);
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    return turn;
}

MeasuredTip measure_tip(const panelhost::Gauge& gauge, gaugekit::PixelPoint pivot, int side)
{
    const panelhost::Image& frame = gauge.frame_image();
    const panelhost::Image bare = without_needles(gauge);
    struct Pixel {
        int x, y;
        double distance;
    };
    std::vector<Pixel> changed;
    double farthest = 0.0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Whatever is not a static image counts as changed here, so side is the way to keep a
            // second needle out of the measurement.
            if (frame.at(x, y) == bare.at(x, y)) continue;
            // With a side given, the pivot's own column is left out too.
            if (side < 0 && x >= pivot.x) continue;
            if (side > 0 && x <= pivot.x) continue;
            const double distance = std::hypot(x - pivot.x, y - pivot.y);
            changed.push_back({x, y, distance});
            farthest = std::max(farthest, distance);
        }
    // The last few pixels of the pointer: their middle lies on its axis.
    double sum_x = 0.0, sum_y = 0.0;
    int count = 0;
    // Averaging a band evens out the pixel steps of the tip: with the farthest pixel at 50, all
    // those from 47 outwards count.
    for (const Pixel& pixel : changed)
        if (pixel.distance >= farthest - 3.0) sum_x += pixel.x, sum_y += pixel.y, ++count;
    // If nothing changed, direction and length are both 0, which also reads as a needle pointing
    // right; changed_pixels tells the two apart.
    MeasuredTip tip{0.0, farthest, int(changed.size())};
    if (count > 0) tip.direction = direction_degrees(pivot.x, pivot.y, sum_x / count, sum_y / count);
    return tip;
}

void expect_mouse_list(const panelhost::Gauge& gauge, std::initializer_list<TooltipRect> records,
                       const std::string& context)
{
    ASSERT_TRUE(gauge.mouse_registered()) << context;
    ASSERT_FALSE(gauge.mouse_areas().empty()) << context;
    const panelhost::MouseArea& first = gauge.mouse_areas().front();
    // The walk below starts at this area's rect, which is the head of the list only if its index
    // is 0.
    ASSERT_EQ(first.index, 0) << context;
    const gaugekit::MouseRect* list = first.rect;
    int i = 0;
    for (const TooltipRect& expected : records) {
        // i moves on here, so the messages count records from 1.
        const gaugekit::MouseRect& rect = list[i++];
        EXPECT_EQ(rect.kind, expected.kind) << context << " mouse record " << i;
        EXPECT_EQ(rect.x, expected.x) << context << " mouse record " << i;
        EXPECT_EQ(rect.y, expected.y) << context << " mouse record " << i;
        EXPECT_EQ(rect.width, expected.width) << context << " mouse record " << i;
        EXPECT_EQ(rect.height, expected.height) << context << " mouse record " << i;
        EXPECT_EQ(rect.cursor, -1) << context << " mouse record " << i;
        EXPECT_EQ(rect.help_id, expected.help_id) << context << " mouse record " << i;
        EXPECT_EQ(rect.mouse_flags, 0u) << context << " mouse record " << i;
        EXPECT_EQ(rect.event_id, 0u) << context << " mouse record " << i;
        EXPECT_EQ(rect.callback, nullptr) << context << " mouse record " << i;
        EXPECT_EQ(rect.user_data, 0u) << context << " mouse record " << i;
    }
    // The expected records must include the end record as their last, so there is always at least
    // one.
    EXPECT_EQ(list[i - 1].kind, gaugekit::mouse_end_of_list)
        << context << ": the expected records stop before the list's end";
}

void expect_needle_failure_list(const gaugekit::FailureRecord* failures, std::int32_t terminator_action,
                                const std::string& context)
{
    ASSERT_NE(failures, nullptr) << context;
    EXPECT_EQ(failures[0].key, 1) << context;
    EXPECT_EQ(failures[0].action, 2) << context;
    EXPECT_EQ(failures[1].key, 0) << context;
    EXPECT_EQ(failures[1].action, terminator_action) << context;
}

void expect_needle_basics(const panelhost::Gauge& gauge, const gaugekit::NeedleElement& needle,
                          const std::string& context)
{
    EXPECT_EQ(needle.header.type, gaugekit::element_needle) << context;
    EXPECT_EQ(needle.header.draw_flags, 0x03u) << context;
    EXPECT_EQ(needle.header.gauge, &gauge.header()) << context;
    EXPECT_EQ(needle.header.special_flags, 0) << context;
    EXPECT_EQ(needle.header.reserved, 0) << context;
    EXPECT_NE(needle.callback, nullptr) << context;
    for (std::uint32_t word : needle.reserved) EXPECT_EQ(word, 0u) << context;
}

void expect_table(const gaugekit::NeedleElement& needle, std::span<const layout::CalibrationPoint> points,
                  const std::string& context)
{
    // Stops before the loop on a mismatch, which keeps the index inside the module's table.
    ASSERT_EQ(needle.table_size, int(points.size())) << context;
    int i = 0;
    for (const layout::CalibrationPoint& expected : points) {
        const gaugekit::NonlinearityPoint& point = needle.table[i++];
        EXPECT_EQ(point.x, expected.x) << context << " table point " << i;
        EXPECT_EQ(point.y, expected.y) << context << " table point " << i;
        EXPECT_EQ(bits(point.value), bits(expected.value)) << context << " table point " << i;
    }
}

}  // namespace needle_test
