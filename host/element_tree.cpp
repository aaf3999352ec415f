// The host's part in a gauge's elements: checking the tree the module hands
// over, loading the bitmaps, bringing each element up to date from the host
// variables and its callback, and drawing the tree.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panel_host.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// The tree may hold 256 elements; since check records an element before visiting its children,
// this also bounds how deep the recursion goes.
constexpr int max_elements = 256;
// An element with this failure action is not drawn at all. Another nonzero action only stops its
// updates, so it is still drawn with the last value it showed.
constexpr std::int32_t display_off_action = 3;
// Bounds the failure lists, the child arrays and the calibration tables. In the first two the
// ending record counts too, so 255 children and their null pointer are the most that pass.
constexpr int max_list_length = 256;

const char* type_name(std::int32_t type)
{
    switch (type) {
    case element_static_image: return "static image";
    case element_needle: return "needle";
    case element_string: return "string";
    case element_slider: return "slider";
    case element_icon: return "icon";
    }
    return "unknown";
}

// The size doubles as the test for a known type: check rejects a type that gives 0, so a new
// element type needs a case here before any tree using it is accepted.
std::size_t record_size(std::int32_t type)
{
    switch (type) {
    case element_static_image: return sizeof(StaticImageElement);
    case element_needle: return sizeof(NeedleElement);
    case element_string: return sizeof(StringElement);
    case element_slider: return sizeof(SliderElement);
    case element_icon: return sizeof(IconElement);
    }
    return 0;
}

// Walks the tree depth first and appends each accepted element to found, a parent ahead of its
// children. Installing, updating and drawing keep that order, so the root comes first and children
// are painted over their parents.
struct TreeChecker {
    const Gauge& gauge;
    std::vector<std::pair<ElementHeader*, std::string>>& found;

    [[noreturn]] void fail(const std::string& record, const std::string& problem) const
    {
        throw HostError(gauge.describe(record, problem));
    }

    // Reads the type out of the record, so it may be called only once the header is known to lie
    // in the module.
    std::string name(const std::string& path, const ElementHeader* element) const
    {
        return "element " + path + " (" + type_name(element->type) + ")";
    }

    void check_failures(const std::string& record, const FailureRecord* failures) const
    {
        for (int i = 0;; ++i) {
            // The bounds test comes before the key is read, so a list lacking its end record is
            // reported instead of being followed out of the module.
            if (i == max_list_length || !gauge.image().holds(failures + i, sizeof *failures))
                fail(record + ", field failures", "the failure list has no record with key 0 to end it");
            if (failures[i].key == 0) return;
        }
    }

    // A callback the host would call must at least lie in the module.
    template <typename Routine>
    void check_callback(const std::string& record, const char* field, Routine routine) const
    {
        // A null routine passes, since a needle, icon or slider without a callback shows its
        // variable's raw value. Only one byte is tested because a routine's length is not known.
        if (routine && !gauge.image().holds(reinterpret_cast<const void*>(routine), 1))
            fail(record + ", field " + field, "the callback does not lie in the module");
    }

    // Each test relies on the ones before it: the header must be in the module before its type is
    // read, and the type must be known before the full record can be measured. The first problem
    // found throws, which ends the whole check.
    void check(ElementHeader* element, const std::string& path)
    {
        if (!gauge.image().holds(element, sizeof *element))
            fail("element " + path,
                 "the record at " + address_text(reinterpret_cast<std::uintptr_t>(element)) +
                     " does not lie in the module");
        const std::size_t size = record_size(element->type);
        if (size == 0)
            fail("element " + path + ", field type", "unknown element type " + std::to_string(element->type));
        if (!gauge.image().holds(element, size)) fail(name(path, element), "the record runs past the module's end");
        // This also catches loops: an element is recorded before its children are visited, so a
        // child list leading back to an ancestor finds it here.
        for (const auto& seen : found)
            if (seen.first == element)
                fail(name(path, element), "is listed twice in the tree (also as " + seen.second + ")");
        if (found.size() == max_elements) fail(name(path, element), "the tree has more than 256 elements");
        found.emplace_back(element, path);

        if (element->failures) check_failures(name(path, element), element->failures);
        if (element->type == element_needle) {
            auto* needle = reinterpret_cast<NeedleElement*>(element);
            // Two points are the least that needle_angle can interpolate between. Testing the
            // count first also keeps a negative one out of the size computed next.
            if (needle->table_size < 2 || needle->table_size > max_list_length)
                fail(name(path, element) + ", field table_size",
                     std::to_string(needle->table_size) + " points; a calibration table needs at least 2");
            // The whole table must be in the module, because install_elements writes an angle into
            // every point of it.
            if (!gauge.image().holds(needle->table, std::size_t(needle->table_size) * sizeof(NonlinearityPoint)))
                fail(name(path, element) + ", field table", "the calibration table does not lie in the module");
        }
        switch (element->type) {
        case element_needle:
            check_callback(name(path, element), "callback", reinterpret_cast<NeedleElement*>(element)->callback);
            break;
        case element_icon:
            check_callback(name(path, element), "callback", reinterpret_cast<IconElement*>(element)->callback);
            break;
        case element_string:
            check_callback(name(path, element), "callback", reinterpret_cast<StringElement*>(element)->callback);
            break;
        case element_slider:
            check_callback(name(path, element), "x_callback", reinterpret_cast<SliderElement*>(element)->x_callback);
            check_callback(name(path, element), "y_callback", reinterpret_cast<SliderElement*>(element)->y_callback);
            break;
        }
        if (element->type == element_icon) {
            auto* icon = reinterpret_cast<IconElement*>(element);
            // The count is bounded here because install_elements loads that many bitmaps for the
            // icon.
            if (icon->icon_count < 1 || icon->icon_count > 64)
                fail(name(path, element) + ", field icon_count", std::to_string(icon->icon_count) + " images");
        }

        ElementHeader** list = element->next_list;
        if (!list) return;
        const std::string list_name = name(path, element) + ", field next_list";
        for (int i = 0;; ++i) {
            if (i == max_list_length || !gauge.image().holds(list + i, sizeof *list))
                fail(list_name, "the array has no null pointer to end it");
            if (!list[i]) {
                if (i == 0)
                    fail(list_name, "points at an empty array; an element without children has a null next_list");
                return;
            }
            // The path grows with the depth, so messages can tell where a record hangs: in the
            // dual oil gauge the pressure needle, child of the temperature needle, is
            // root.next_list[0].next_list[0].
            check(list[i], path + ".next_list[" + std::to_string(i) + "]");
        }
    }
};

// Reports a failure through why and false instead of throwing, so that the caller can add the name
// of the element and field that asked for the bitmap.
bool load_bitmap(HMODULE module, std::int32_t id, Image& image, std::string& why)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
    if (!found) {
        why = "bitmap " + std::to_string(id) + " is not in the module";
        return false;
    }
    // The locked data belongs to the loaded module, so nothing has to be freed on any way out.
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        why = "bitmap " + std::to_string(id) + " cannot be loaded";
        return false;
    }
    if (!decode_bitmap_resource(static_cast<const std::uint8_t*>(data), SizeofResource(module, found), image, why)) {
        why = "bitmap " + std::to_string(id) + ": " + why;
        return false;
    }
    return true;
}

// Converts a value of the module's to a pixel shift, whatever the value: a
// shift that is not a number stays 0, and no shift leaves a wide margin
// around any gauge.
int pixel_shift(double value)
{
    // Must come before the limits: a value that is not a number fails both comparisons below and
    // would reach lround.
    if (!(value == value)) return 0;
    if (value > 100000.0) return 100000;
    if (value < -100000.0) return -100000;
    // Rounds to the nearest pixel: a quadrant lever at 16383 gives 16383 * -0.002563 = -41.99, so
    // the knob moves by -42.
    return int(std::lround(value));
}

// The angle on screen (radians, clockwise from +x, y down) at which the
// needle points for value: linear between neighbouring table points, and
// held at the first or last point beyond them. Tables may rise or fall.
double needle_angle(const NeedleElement& needle, double value)
{
    const NonlinearityPoint* table = needle.table;
    const int n = needle.table_size;
    // The two end points alone decide the direction, so the values between them must keep to it.
    const bool rising = table[n - 1].value >= table[0].value;
    // Tells whether a comes no later than b in table order, which lets one search serve both
    // directions: in the oil pressure table, falling from 100 to 0, 90 is before 80.
    auto before = [&](double a, double b) { return rising ? a <= b : a >= b; };
    if (!(value == value) || before(value, table[0].value)) return table[0].angle;
    if (before(table[n - 1].value, value)) return table[n - 1].angle;
    for (int i = 0; i + 1 < n; ++i) {
        // Takes the first stretch whose far end is not passed yet. An oil temperature of 60 skips
        // the stretch from 0 to 40 and stops at 40 to 80, where t becomes 0.5.
        if (!before(value, table[i + 1].value)) continue;
        const double span = table[i + 1].value - table[i].value;
        const double t = span == 0.0 ? 1.0 : (value - table[i].value) / span;
        // The points run clockwise: the step between neighbours is the
        // clockwise turn from one to the next.
        double step = table[i + 1].angle - table[i].angle;
        while (step < 0) step += 2 * std::numbers::pi;
        // Angles from atan2 jump from +180 to -180 degrees on the left of the pivot. Between the
        // oil temperature points for 80 and 90 they go from about 169 to -177, a step of -346 that
        // the added full turn makes 14. The result may pass 180 degrees, which does no harm to a
        // rotation.
        return table[i].angle + t * step;
    }
    return table[n - 1].angle;
}

}  // namespace

// Checks the whole tree, loads the bitmaps into a local list, and takes that list over only when
// every element has succeeded. As the old elements are dropped first, a failure leaves the gauge
// with none, and draw_elements then refuses to run.
void Gauge::install_elements(std::uint32_t resource_handle)
{
    elements_.clear();
    std::vector<std::pair<ElementHeader*, std::string>> found;
    TreeChecker checker{*this, found};
    // Has to precede everything below, which follows the records' pointers and counts without
    // testing them again.
    checker.check(root(), "root");
    // The root's bitmap gives draw_elements the size of the frame, so it must be a type with
    // exactly one image.
    if (root()->type != element_static_image)
        throw HostError(describe(
            "element root", "the root element must be a static image, not a " + std::string(type_name(root()->type))));

    auto* module = reinterpret_cast<HMODULE>(std::uintptr_t(resource_handle));
    std::vector<std::unique_ptr<HostElement>> installed;
    for (const auto& [record, path] : found) {
        auto element = std::make_unique<HostElement>();
        element->record = record;
        element->path = path;
        const std::string name = checker.name(path, record);
        std::string why;
        if (record->type == element_icon) {
            const auto* icon = reinterpret_cast<IconElement*>(record);
            for (int i = 0; i < icon->icon_count; ++i) {
                Image image;
                // Images of an icon lie three ids apart: with resource_id 4112 and five images,
                // 4112, 4115, 4118, 4121 and 4124 are loaded.
                if (!load_bitmap(module, record->resource_id + 3 * i, image, why))
                    throw HostError(describe(name + ", field resource_id", why + " (image " + std::to_string(i) + ")"));
                element->images.push_back(std::move(image));
            }
        } else if (record->type != element_string) {
            // All types but icons and strings have one bitmap. A string keeps an empty image list,
            // so its images must not be touched.
            Image image;
            if (!load_bitmap(module, record->resource_id, image, why))
                throw HostError(describe(name + ", field resource_id", why));
            element->images.push_back(std::move(image));
        }
        if (record->type == element_needle) {
            // The table's angles are the host's: each point as seen from the pivot.
            auto* needle = reinterpret_cast<NeedleElement*>(record);
            for (int i = 0; i < needle->table_size; ++i) {
                NonlinearityPoint& point = needle->table[i];
                // With y running downward, atan2 yields angles that grow clockwise on screen. They
                // are stored in the module's own table and hold for this needle's position only,
                // so needles sharing a table must share their pivot.
                point.angle = std::atan2(double(point.y - record->position.y), double(point.x - record->position.x));
            }
        }
        installed.push_back(std::move(element));
    }
    elements_ = std::move(installed);
    for (auto& element : elements_) {
        if (element->record->type != element_static_image) continue;
        const Image& image = element->images.front();
        // The static image's record points into the HostElement, which stays at its address
        // because the list holds it by unique_ptr. The pointer holds good until that element is
        // destroyed.
        element->image_record = {std::uint32_t(element->record->resource_id), image.width, image.height, {}};
        reinterpret_cast<StaticImageElement*>(element->record)->image_record = &element->image_record;
    }
}

// The action of the first record in the element's failure list whose
// system has failed; 0 while it works.
std::int32_t Gauge::failure_action(const HostElement& element) const
{
    // The order of the list is its priority. A failed system whose action is 0 counts as working
    // and hides the records after it.
    for (const FailureRecord* failure = element.record->failures; failure && failure->key != 0; ++failure)
        if (host_.system_failed(failure->key)) return failure->action;
    return 0;
}

// Copies the host's variables into the module's records, runs the callbacks and keeps the results
// in shown, shown_x and text, from which draw_elements paints. Drawing itself reads no variable.
void Gauge::update_elements()
{
    auto refresh = [&](ModuleVar& var) {
        double& slot = host_.variable_slot(var.id);
        var.value_ptr = &slot;
        // The old value has to be saved before the next line overwrites it. value is a copy taken
        // now, while value_ptr leads to the host's own slot.
        var.previous_value = var.value;
        var.value = slot;
    };
    auto evaluate = [&](ModuleVar& var, ValueCallback callback) {
        // Callbacks such as the oil gauge's read source->value, so the variable is refreshed
        // before the call.
        refresh(var);
        return callback ? callback(&var) : var.value;
    };
    for (auto& element : elements_) {
        ElementHeader* record = element->record;
        // Skipping leaves shown as it was, and the callback does not run either. Once the system
        // works again, previous_value is still the one from before the failure.
        if (failure_action(*element) != 0) continue;  // frozen or blank: no longer follows its value
        switch (record->type) {
        case element_needle: {
            auto* needle = reinterpret_cast<NeedleElement*>(record);
            element->shown = evaluate(needle->source, needle->callback);
            break;
        }
        case element_icon: {
            auto* icon = reinterpret_cast<IconElement*>(record);
            element->shown = evaluate(icon->source, icon->callback);
            break;
        }
        case element_slider: {
            auto* slider = reinterpret_cast<SliderElement*>(record);
            element->shown_x = evaluate(slider->x_source, slider->x_callback);
            element->shown = evaluate(slider->y_source, slider->y_callback);
            break;
        }
        case element_string: {
            auto* string = reinterpret_cast<StringElement*>(record);
            // One callback makes the text from all the sources, so every one is refreshed before
            // it is called.
            for (ModuleVar& source : string->sources) refresh(source);
            std::string problem;
            // The previous result goes in with the call and the new one replaces it. A reported
            // problem throws, leaving the elements after this one not updated in this pass.
            element->shown = call_text_callback(*string, element->text_buffer, element->shown, element->text, problem);
            if (!problem.empty()) throw HostError(describe(element->path + " (string), field text", problem));
            break;
        }
        default: break;
        }
    }
}

void Gauge::draw_elements()
{
    if (elements_.empty()) throw HostError(describe("draw_elements", "called before the elements were installed"));
    // The frame spans the background where it is placed: a face drawn at
    // (9, 0) shows whole, with the gauge's left strip left empty.
    const Image& background = elements_.front()->images.front();
    const PixelPoint& at = elements_.front()->record->position;
    // Width and height are kept within 1 to 4096 whatever the module's position says. A face 271
    // wide at x 9 makes a frame 280 wide.
    const int width = std::clamp(at.x + background.width, 1, 4096);
    const int height = std::clamp(at.y + background.height, 1, 4096);
    // Every call starts from a fresh black frame, so a needle or knob that moved leaves no trace
    // of its old place.
    frame_ = Image(width, height, opaque_black);
    for (const auto& element : elements_) {
        const ElementHeader* record = element->record;
        if (failure_action(*element) == display_off_action) continue;
        // image_origin is the bitmap pixel that lands on position; x and y are where the bitmap's
        // top-left corner then falls.
        const int x = record->position.x - record->image_origin.x;
        const int y = record->position.y - record->image_origin.y;
        switch (record->type) {
        case element_static_image: blit(frame_, element->images.front(), x, y); break;
        case element_needle: {
            const auto* needle = reinterpret_cast<const NeedleElement*>(record);
            // The direction in which the pointer is drawn in its own bitmap, taken off the wanted
            // angle below. The oil needle's tip (124, 23) and origin (23, 23) give 0, so it turns
            // by the full table angle.
            const double axis = std::atan2(double(needle->reference_point.y - record->image_origin.y),
                                           double(needle->reference_point.x - record->image_origin.x));
            blit_rotated(frame_,
                         element->images.front(),
                         record->image_origin.x,
                         record->image_origin.y,
                         record->position.x,
                         record->position.y,
                         needle_angle(*needle, element->shown) - axis);
            break;
        }
        case element_slider: {
            const auto* slider = reinterpret_cast<const SliderElement*>(record);
            // The shifts are added to the resting place: a throttle knob resting at y 44 stands at
            // 2 when its lever is at full travel.
            blit(frame_,
                 element->images.front(),
                 x + pixel_shift(element->shown_x * slider->x_scale),
                 y + pixel_shift(element->shown * slider->y_scale));
            break;
        }
        case element_icon: {
            const double index = element->shown;
            if (index < 0) break;  // -1 hides the icon
            // Tested before the cast to an index: fractions, numbers past the last image and a
            // value that is not a number all end in the error.
            if (!(index == std::floor(index)) || index >= double(element->images.size()))
                throw HostError(describe(element->path + " (icon)",
                                         "the callback returned " + std::to_string(index) +
                                             ", not an image index from 0 to " +
                                             std::to_string(element->images.size() - 1)));
            blit(frame_, element->images[std::size_t(index)], x, y);
            break;
        }
        case element_string:
            draw_text_box(frame_, *reinterpret_cast<const StringElement*>(record), element->text);
            break;
        default: break;
        }
    }
}

// Takes the image records back from the module before the elements holding them are destroyed; in
// the other order the module would be left with dangling pointers. Drawing then fails until
// install_elements has run again.
void Gauge::kill_elements()
{
    for (auto& element : elements_)
        if (element->record->type == element_static_image)
            reinterpret_cast<StaticImageElement*>(element->record)->image_record = nullptr;
    elements_.clear();
}

}  // namespace panelhost
