// The host's part in a gauge's elements: taking over the tree the module
// hands to install_elements, loading the bitmaps, and bringing each element
// up to date from the host variables and its callback.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "simulator/gauge.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// On failure, why tells the reason and install_elements adds which element it concerns.
bool load_bitmap(HMODULE module, std::int32_t id, Image& image, std::string& why)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
    if (!found) {
        why = "bitmap " + std::to_string(id) + " is not in the module";
        return false;
    }
    // The data is a pointer into the loaded module itself, so there is nothing to free.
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

}  // namespace

// Builds the new tree aside and moves it into elements_ only when every bitmap has loaded. A
// HostError on the way leaves the gauge with no elements, never with half a tree.
void Gauge::install_elements(std::uint32_t resource_handle)
{
    // Pictures are painted only when asked for, so a plan not yet painted must be painted now,
    // while the elements it draws still exist.
    frame_image();
    elements_.clear();
    plan_.elements.clear();
    // Makes frame_image build a new view, since the old one was made for the elements just freed.
    ++installation_;
    const std::vector<TreeEntry> found = validator_.check_element_tree(root());

    auto* module = reinterpret_cast<HMODULE>(std::uintptr_t(resource_handle));
    std::vector<std::unique_ptr<HostElement>> installed;
    for (const auto& [record, path] : found) {
        auto element = std::make_unique<HostElement>();
        element->record = record;
        element->path = path;
        const std::string name = element_name(path, record);
        std::string why;
        if (record->type == element_icon) {
            const auto* icon = reinterpret_cast<IconElement*>(record);
            // An icon's bitmaps stand three ids apart: resource_id 100 with icon_count 3 loads
            // 100, 103 and 106. They are kept in this order because decide uses the icon's value
            // as the index into images.
            for (int i = 0; i < icon->icon_count; ++i) {
                Image image;
                if (!load_bitmap(module, record->resource_id + 3 * i, image, why))
                    throw HostError(Check::tree_bitmaps,
                                    describe(name + ", field resource_id", why + " (image " + std::to_string(i) + ")"));
                element->images.push_back(std::move(image));
            }
        } else if (record->type != element_string) {
            // Every type but text and icon has exactly one bitmap; draw_elements takes the frame's
            // size from that of the first element.
            Image image;
            if (!load_bitmap(module, record->resource_id, image, why))
                throw HostError(Check::tree_bitmaps, describe(name + ", field resource_id", why));
            element->images.push_back(std::move(image));
        }
        if (record->type == element_needle) {
            // The table's angles are the host's: each point as seen from the pivot.
            auto* needle = reinterpret_cast<NeedleElement*>(record);
            for (int i = 0; i < needle->table_size; ++i) {
                NonlinearityPoint& point = needle->table[i];
                // With y growing downwards the angles run clockwise from +x: a pivot at (50, 50)
                // and a point at (50, 20) give atan2(-30, 0), a quarter turn anticlockwise,
                // straight up. The result is written into the module's own table, where
                // needle_angle reads it.
                point.angle = std::atan2(double(point.y) - record->position.y, double(point.x) - record->position.x);
            }
        }
        for (const Image& image : element->images) element->sprites.emplace_back(image);
        installed.push_back(std::move(element));
    }
    elements_ = std::move(installed);
    for (auto& element : elements_) {
        if (element->record->type != element_static_image) continue;
        const Image& image = element->images.front();
        // The module's record is given a pointer into the HostElement, which stays put because
        // elements_ holds it by unique_ptr. kill_elements takes the pointer back before it frees
        // the element.
        element->image_record = {std::uint32_t(element->record->resource_id), image.width, image.height, {}};
        reinterpret_cast<StaticImageElement*>(element->record)->image_record = &element->image_record;
    }
}

// The action of the first record in the element's failure list whose
// system has failed; 0 while it works.
std::int32_t Gauge::failure_action(const HostElement& element) const
{
    if (!host_.any_system_failed()) return 0;
    // A null list has no failures, and a record with key 0 ends a list. An action of 0 in a
    // matching record looks the same to callers as a working system.
    for (const FailureRecord* failure = element.record->failures; failure && failure->key != 0; ++failure)
        if (host_.system_failed(failure->key)) return failure->action;
    return 0;
}

// Brings each element's value up to date for the next draw_elements, which reads shown, shown_x
// and text. A fault in a callback ends the loop, so the elements after it keep their older values.
void Gauge::update_elements()
{
    auto refresh = [&](HostElement::VariableSlot& known, ModuleVar& var) {
        const std::int32_t id = var.id;
        // The slot is looked up again only when the module has changed the variable's id, so a
        // slot must keep its address while the elements stand.
        if (!known.known || known.id != id) known = {true, id, &host_.variable_slot(id)};
        var.value_ptr = known.slot;
        // Must come before value is overwritten: a variable going from 10 to 12 leaves
        // previous_value 10 and value 12.
        var.previous_value = var.value;
        var.value = *known.slot;
    };
    auto evaluate = [&](HostElement& element, int source, const char* which, ModuleVar& var, ValueCallback callback) {
        refresh(element.variable_slots[source], var);
        if (!callback) return var.value;
        return call_back({which, "element", element.path, &element.callback_names[source]}, callback, &var);
    };
    // Systems fail and mend between frames, never during one.
    const bool any_failed = host_.any_system_failed();
    for (auto& element : elements_) {
        ElementHeader* record = element->record;
        if (any_failed && failure_action(*element) != 0) continue;  // frozen or blank: no longer follows its value
        switch (record->type) {
        case element_needle: {
            auto* needle = reinterpret_cast<NeedleElement*>(record);
            element->shown = evaluate(*element, 0, "value callback", needle->source, needle->callback);
            break;
        }
        case element_icon: {
            auto* icon = reinterpret_cast<IconElement*>(record);
            element->shown = evaluate(*element, 0, "value callback", icon->source, icon->callback);
            break;
        }
        case element_slider: {
            auto* slider = reinterpret_cast<SliderElement*>(record);
            // Slot 0 serves x and slot 1 serves y; shown holds the y value, and the x callback
            // runs first.
            element->shown_x = evaluate(*element, 0, "x value callback", slider->x_source, slider->x_callback);
            element->shown = evaluate(*element, 1, "y value callback", slider->y_source, slider->y_callback);
            break;
        }
        case element_string: {
            auto* string = reinterpret_cast<StringElement*>(record);
            static_assert(std::size(decltype(StringElement::sources){}) ==
                          std::size(decltype(HostElement::variable_slots){}));
            // All sources are refreshed before the callback runs, so it finds this frame's values
            // in each of them.
            for (std::size_t i = 0; i < std::size(string->sources); ++i)
                refresh(element->variable_slots[i], string->sources[i]);
            // Without a callback the text stays empty.
            element->text.clear();
            if (TextCallback callback = string->callback) {
                prepare_text_buffer(*string, element->text_buffer);
                // The text callback is handed the number it returned the time before.
                const double value = element->shown;
                element->shown = call_back(
                    {"text callback", "element", element->path, &element->callback_names[0]}, callback, value);
                // Module code has just written the buffer, so it is checked before it is read as
                // text.
                validator_.check_text_buffer(*element);
                read_text(element->text_buffer, element->text);
            }
            break;
        }
        default: break;
        }
    }
}

void Gauge::kill_elements()
{
    // The own picture stays as last drawn.
    frame_image();
    // These pointers lead into the elements freed below, so they are cleared first.
    for (auto& element : elements_)
        if (element->record->type == element_static_image)
            reinterpret_cast<StaticImageElement*>(element->record)->image_record = nullptr;
    elements_.clear();
    // With an empty plan frame_image returns the last picture untouched and does not reach for the
    // freed elements.
    plan_.elements.clear();
    ++installation_;
}

}  // namespace panelhost
