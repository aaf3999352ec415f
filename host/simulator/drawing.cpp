// Deciding what each element of a gauge is drawn as, and the gauge's own
// picture painted from that.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "identifiers.h"
#include "simulator/gauge.h"
#include "simulator/gauge_view.h"

namespace panelhost {

namespace {

using namespace gaugekit;

constexpr std::int64_t max_frame_size = 4096;

// Converts a value of the module's to a pixel shift, whatever the value: a
// shift that is not a number stays 0, and no shift leaves a wide margin
// around any gauge.
int pixel_shift(double value)
{
    if (!(value == value)) return 0;
    if (value > 100000.0) return 100000;
    if (value < -100000.0) return -100000;
    return int(std::lround(value));
}

// The angle on screen (radians, clockwise from +x, y down) at which the
// needle points for value: linear between neighbouring table points, and
// held at the first or last point beyond them. Tables may rise or fall.
double needle_angle(const NeedleElement& needle, double value)
{
    const NonlinearityPoint* table = needle.table;
    const int n = needle.table_size;
    const bool rising = table[n - 1].value >= table[0].value;
    auto before = [&](double a, double b) { return rising ? a <= b : a >= b; };
    if (!(value == value) || before(value, table[0].value)) return table[0].angle;
    if (before(table[n - 1].value, value)) return table[n - 1].angle;
    for (int i = 0; i + 1 < n; ++i) {
        if (!before(value, table[i + 1].value)) continue;
        const double span = table[i + 1].value - table[i].value;
        const double t = span == 0.0 ? 1.0 : (value - table[i].value) / span;
        // The points run clockwise: the step between neighbours is the
        // clockwise turn from one to the next.
        double step = table[i + 1].angle - table[i].angle;
        while (step < 0) step += 2 * std::numbers::pi;
        const double angle = table[i].angle + t * step;
        // A table of values that are no numbers (or too far apart to
        // divide) points at its first point.
        return std::isfinite(angle) ? angle : table[0].angle;
    }
    return table[n - 1].angle;
}

// The edge (left or top) at which a bitmap of size pixels is drawn in a
// frame of frame pixels when it is asked for at wanted, rest being where it
// stands without its value (wanted itself for an element that follows no
// value). It moves with its value but not past the frame's edges, unless
// it stood past them at rest (a knob cut off at the bottom of its slot);
// and one asked for entirely outside the frame is drawn whole at the
// nearest edge. So a value far outside what a lever or a position can hold
// draws the element at the gauge's edge, never at an overflowed place or
// nowhere.
int placed(std::int64_t wanted, std::int64_t rest, int size, int frame)
{
    const std::int64_t last_inside = std::max<std::int64_t>(0, std::int64_t(frame) - size);
    std::int64_t at = std::clamp(wanted, std::min<std::int64_t>(rest, 0), std::max(rest, last_inside));
    if (at + size <= 0 || at >= frame) at = std::clamp<std::int64_t>(at, 0, last_inside);
    return int(at);
}

}  // namespace

void Gauge::draw_elements()
{
    if (elements_.empty())
        throw HostError(Check::call_order, describe("draw_elements", "called before the elements were installed"));
    // The frame spans the background where it is placed: a face drawn at
    // (9, 0) shows whole, with the gauge's left strip left empty.
    // A background placed entirely left of or above the gauge is drawn at
    // its edge (see placed), so the frame is sized as for that place.
    const Image& background = elements_.front()->images.front();
    const PixelPoint& at = elements_.front()->record->position;
    auto frame_size = [](std::int64_t edge, int size) {
        if (edge + size <= 0) edge = 0;
        return int(std::clamp<std::int64_t>(edge + size, 1, max_frame_size));
    };
    const int width = frame_size(at.x, background.width);
    const int height = frame_size(at.y, background.height);
    plan_.width = width, plan_.height = height;
    plan_.elements.resize(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i) plan_.elements[i] = decide(*elements_[i], width, height);
}

ElementDraw Gauge::decide(HostElement& element, int width, int height) const
{
    ElementDraw draw;
    const ElementHeader* record = element.record;
    if (failure_action(element) == failure::display_action) return draw;
    const std::int64_t x = std::int64_t(record->position.x) - record->image_origin.x;
    const std::int64_t y = std::int64_t(record->position.y) - record->image_origin.y;
    // A bitmap with its top-left corner asked for at (x, y) plus a shift
    // by its value.
    auto place = [&](int image, std::int64_t shift_x = 0, std::int64_t shift_y = 0) {
        const Image& bitmap = element.images[std::size_t(image)];
        draw.kind = ElementDraw::bitmap;
        draw.image = image;
        draw.x = placed(x + shift_x, x, bitmap.width, width);
        draw.y = placed(y + shift_y, y, bitmap.height, height);
    };
    switch (record->type) {
    case element_static_image: place(0); break;
    case element_needle: {
        const auto* needle = reinterpret_cast<const NeedleElement*>(record);
        const double axis = std::atan2(double(needle->reference_point.y) - record->image_origin.y,
                                       double(needle->reference_point.x) - record->image_origin.x);
        draw.kind = ElementDraw::turned;
        draw.turn = Turn::by(needle_angle(*needle, element.shown) - axis);
        break;
    }
    case element_slider: {
        const auto* slider = reinterpret_cast<const SliderElement*>(record);
        place(0, pixel_shift(element.shown_x * slider->x_scale), pixel_shift(element.shown * slider->y_scale));
        break;
    }
    case element_icon:
        validator_.check_icon_index(element);
        if (element.shown >= 0) place(int(element.shown));
        break;
    case element_string: {
        const auto* string = reinterpret_cast<const StringElement*>(record);
        // A text or a style other than last drawn is a picture of its own.
        const TextStyle style = TextStyle::of(*string);
        if (element.text != element.drawn_text || !(style == element.drawn_style)) {
            element.drawn_text = element.text;
            element.drawn_style = style;
            ++element.text_revision;
        }
        // The box stands at the element's position itself.
        const std::int64_t left = record->position.x, top = record->position.y;
        draw.kind = ElementDraw::text;
        draw.x = placed(left, left, string->box_size.width, width);
        draw.y = placed(top, top, string->box_size.height, height);
        draw.text_revision = element.text_revision;
        break;
    }
    default: break;
    }
    return draw;
}

const Image& Gauge::frame_image() const
{
    // The gauge's own picture, at its own size on black, painted when it is
    // asked for and the plan has changed since.
    if (plan_.elements.empty()) return frame_;
    const Rect own{0, 0, plan_.width, plan_.height};
    if (!own_view_ || own_view_installation_ != installation_ || !(own_view_->box() == own)) {
        own_view_ = std::make_unique<GaugeView>(elements_, plan_.width, plan_.height, own);
        own_view_installation_ = installation_;
        painted_.elements.clear();
    }
    if (!painted_.elements.empty() && painted_ == plan_) return frame_;
    if (frame_.width == plan_.width && frame_.height == plan_.height)
        std::fill(frame_.pixels.begin(), frame_.pixels.end(), opaque_black);
    else
        frame_ = Image(plan_.width, plan_.height, opaque_black);
    own_view_->paint(frame_, plan_, whole(frame_));
    painted_ = plan_;
    return frame_;
}

}  // namespace panelhost
