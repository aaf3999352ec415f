/*
 * Runs the gauge's own code in this process against a table of service functions that record what
 * the gauge hands over, or just report success. install_gauge comes first: it connects the table,
 * resets the record and runs the gauge's install and initialize. After that update_gauge drives
 * the gauge, text_fields walks the captured element tree, and callers reach everything else
 * through captured().
 */
#include "native_host.h"

#include <cstdio>
#include <cstdlib>

#include "click_sound.h"

using namespace gaugekit;

void* module_instance = nullptr;

// The module's click has no sound device here: every handle is null, which
// the module treats as a silent click.
namespace clicksound {
SoundHandle create_sound(void*, const char*, const char*) { return nullptr; }
int play_sound(SoundHandle, std::uint32_t) { return 0; }
void release_sound(SoundHandle) {}
SoundHandle create_module_click(void*) { return nullptr; }
}  // namespace clicksound

namespace nativehost {

namespace {

// The host's image record: the image size at byte 4.
struct ImageRecord {
    std::uint32_t first_word;
    ImageSize size;
    std::uint32_t more[8];
};

ImageRecord root_image;

// Never returns, so it can fill slots whatever arguments their callers push.
ServiceResult __stdcall unused_service()
{
    std::fprintf(stderr, "the module called a service slot the host does not offer\n");
    std::abort();
}

// The root must be a StaticImageElement, since the cast does not look at its type.
ServiceResult __stdcall install_elements(ElementHeader* root, std::uint32_t)
{
    captured().root = root;
    reinterpret_cast<StaticImageElement*>(root)->image_record = &root_image;
    return 1;
}

ServiceResult __stdcall element_service(ElementHeader*) { return 1; }
ServiceResult __stdcall generate_elements(ElementHeader*, std::uint32_t) { return 1; }

// Keeps the gauge's own pointers, not copies, so a caller can change the size later and the
// gauge's mouse callbacks see it.
ServiceResult __stdcall install_mouse_list(MouseRect* list, GaugeHeader*, ImageSize* size)
{
    captured().mouse_list = list;
    captured().mouse_list_size = size;
    return 1;
}

ServiceResult __stdcall mouse_list_service(MouseRect*, GaugeHeader*) { return 1; }
ServiceResult __stdcall panel_notify(std::uint32_t) { return 1; }

ServiceResult __stdcall send_key_event(std::uint32_t event, std::uint32_t value)
{
    captured().key_events.emplace_back(event, value);
    return 1;
}

// The order of these calls matters: a variable's position in vars picks its entry in values.
ServiceResult __stdcall initialize_var(ModuleVar* var)
{
    captured().vars.push_back(var);
    return 1;
}

// Matches by address. With three variables registered and values holding only 5.0, the first reads
// 5.0 and the other two 0.0; a variable never registered keeps its value.
ServiceResult __stdcall lookup_var(ModuleVar* var)
{
    const Captured& c = captured();
    for (std::size_t i = 0; i < c.vars.size(); ++i)
        if (c.vars[i] == var) var->value = i < c.values.size() ? c.values[i] : 0.0;
    return 1;
}

PanelServices make_services()
{
    PanelServices table{};
    for (UnusedService& slot : table.slots_0_to_23) slot = unused_service;
    table.query_elements = element_service;
    table.install_elements = install_elements;
    table.initialize_elements = element_service;
    table.update_elements = element_service;
    table.generate_elements = generate_elements;
    table.draw_elements = element_service;
    table.erase_elements = unused_service;
    table.kill_elements = element_service;
    table.install_mouse_list = install_mouse_list;
    table.register_mouse_list = mouse_list_service;
    table.unregister_mouse_list = mouse_list_service;
    table.panel_notify = panel_notify;
    table.send_key_event = send_key_event;
    table.slot_37 = unused_service;
    table.initialize_var = initialize_var;
    table.slot_39 = unused_service;
    table.lookup_var = lookup_var;
    return table;
}

PanelServices services_table = make_services();

// Depth first, a parent before its children; a null next_list marks a leaf, and a null entry ends
// a list.
void collect_text_fields(ElementHeader* element, std::vector<StringElement*>& found)
{
    if (element->type == element_string) found.push_back(reinterpret_cast<StringElement*>(element));
    if (element->next_list)
        for (ElementHeader** next = element->next_list; *next; ++next) collect_text_fields(*next, found);
}

}  // namespace

Captured& captured()
{
    static Captured c;
    return c;
}

void install_gauge(int width, int height)
{
    // The table and image size must be in place before install, whose code may already call
    // services. Resetting the record makes variable positions start at 0 again, and also drops
    // values set earlier, so set them after this call.
    ImportTable[0].table = &services_table;
    root_image.size = {width, height};
    captured() = {};
    gauge_header.install(0);
    gauge_header.initialize();
}

void update_gauge() { gauge_header.update(); }

std::vector<StringElement*> text_fields()
{
    std::vector<StringElement*> found;
    collect_text_fields(captured().root, found);
    return found;
}

}  // namespace nativehost
