/*
 * Takes a gauge's drawn frame together with the pixel box of each element, then turns two such
 * records into a "found" and an "expected" picture with one element outlined in each. The element
 * index ties it together: it picks the same box out of both records, so both must list their
 * elements in the same order. Outlining is done on the picture being built, which leaves the
 * records as they were.
 */
#include "validation/finding_pictures.h"

#include <algorithm>

namespace panelhost {

Sight sight_of(const Gauge& gauge)
{
    Sight sight;
    sight.image = gauge.frame_image();
    const DrawPlan& plan = gauge.plan();
    // A view of the gauge's own size scales nothing: it only says where
    // each element's pixels lie, as the gauge's picture was painted.
    const GaugeView view(gauge.elements(), plan.width, plan.height, {0, 0, plan.width, plan.height});
    // An element the plan doesn't reach gets an empty box instead of being left out, so extents[i]
    // still belongs to elements[i].
    for (std::size_t i = 0; i < gauge.elements().size(); ++i)
        sight.extents.push_back(i < plan.elements.size() ? view.extent(i, plan.elements[i]) : Rect{});
    return sight;
}

namespace {

constexpr int outline_width = 2;

// The box drawn just outside around, or at the picture's edge where around
// reaches it.
void outline(Image& image, const Rect& around)
{
    // A box from 10 to 20 grows to 8 to 22, so columns 8, 9, 20 and 21 are painted and the
    // element's own pixels stay visible. For an element starting at column 0 the clipping moves
    // the band inward, over its columns 0 and 1.
    const Rect box = intersection({around.left - outline_width,
                                   around.top - outline_width,
                                   around.right + outline_width,
                                   around.bottom + outline_width},
                                  whole(image));
    if (box.empty()) return;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const bool edge = x < box.left + outline_width || x >= box.right - outline_width ||
                              y < box.top + outline_width || y >= box.bottom - outline_width;
            if (edge) image.at(x, y) = outline_colour;
        }
}

Rect extent_of(const Sight& sight, std::size_t element)
{
    return element < sight.extents.size() ? sight.extents[element] : Rect{};
}

FindingPicture outlined(const Sight& sight, const Rect& box, const std::string& name, const std::string& caption)
{
    FindingPicture picture{caption, name, sight.image};
    outline(picture.image, box);
    return picture;
}

}  // namespace

std::vector<FindingPicture> difference_pictures(const Sight& found, const std::string& found_caption,
                                                const Sight& expected, const std::string& expected_caption,
                                                std::size_t element)
{
    Rect in_found = extent_of(found, element), in_expected = extent_of(expected, element);
    // An element that vanished from one picture is outlined there at the other's box, which shows
    // where it should have been.
    if (in_found.empty()) in_found = in_expected;
    if (in_expected.empty()) in_expected = in_found;
    return {outlined(found, in_found, "found", found_caption),
            outlined(expected, in_expected, "expected", expected_caption)};
}

}  // namespace panelhost
