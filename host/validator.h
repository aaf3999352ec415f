// Everything the host refuses in what a module hands it, in one place.
//
// Each check raises HostError with one message that names the module, the
// record and the field. The host refuses:
// - at load: a module that exports no Linkage or no ImportTable; frame
//   records (Linkage, ImportTable, the gauge header, the root element
//   variable and root element) that do not lie in the module; an
//   ImportTable whose first entry is not the panel services entry; a
//   Linkage that lists no gauge; header routines outside the module;
// - at install_elements: element records outside the module or of an
//   unknown type; an element listed twice; a tree of more than 256
//   elements; failure lists and next_list arrays without their end (or an
//   empty next_list); calibration tables of fewer than 2 or more than 256
//   points or outside the module; callbacks outside the module; icons of
//   fewer than 1 or more than 64 images; a root that is not a static image;
//   and, while the bitmaps are loaded, a resource_id that names no bitmap
//   the host can decode (element_tree.cpp, which loads them);
// - at install_mouse_list: an image size the host did not install; a null
//   list; a list without its end, a child outside every parent, an end that
//   closes nothing or a list that ends with parents open, a rectangle of
//   negative size, an unknown kind, a callback outside the module;
// - at initialize_var and lookup_var: a ModuleVar outside the module;
// - after a text callback: a text buffer written past its end or left
//   without a NUL;
// - while drawing: an icon callback's answer that is not an image index.
// Calls made out of order (a service given another gauge's root, a mouse
// list registered before it was installed, a variable looked up before it
// was bound, an unused service slot) are refused where they arrive, by
// the services and the gauge.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host_element.h"
#include "module_image.h"
#include "records.h"

namespace panelhost {

struct TreeEntry {
    gaugekit::ElementHeader* record;
    std::string path;  // "root", "root.next_list[0]", ...
};

// "element root.next_list[0] (needle)"
std::string element_name(const std::string& path, const gaugekit::ElementHeader* element);

class Validator {
public:
    Validator(std::string module_name, ModuleImage image);

    const ModuleImage& image() const { return image_; }

    // The exported records, at load; linkage and import_table as found by
    // name (null when missing). Returns the gauge header.
    gaugekit::GaugeHeader* check_frame(gaugekit::ModuleLinkage* linkage, gaugekit::ImportEntry* import_table) const;

    // The tree below root, each element with its path, in drawing order.
    std::vector<TreeEntry> check_element_tree(gaugekit::ElementHeader* root) const;

    void check_image_size(const gaugekit::ImageSize* size,
                          const std::vector<std::unique_ptr<HostElement>>& elements) const;
    void check_mouse_list(const gaugekit::MouseRect* list) const;

    void check_module_var(const char* service, const gaugekit::ModuleVar* var) const;

    void check_text_buffer(const HostElement& text_field) const;
    void check_icon_index(const HostElement& icon) const;

private:
    [[noreturn]] void fail(const std::string& record, const std::string& problem) const;
    void check_element(gaugekit::ElementHeader* element, const std::string& path, std::vector<TreeEntry>& found) const;
    void check_failures(const std::string& record, const gaugekit::FailureRecord* failures) const;
    void check_callback(const std::string& record, const char* field, const void* routine) const;

    std::string module_name_;
    ModuleImage image_;
};

}  // namespace panelhost
