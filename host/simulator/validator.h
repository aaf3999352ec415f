// Everything the host refuses in what a module hands it, in one place.
//
// The host checks what it will do with each address, not only that it lies
// in the module: records it writes must lie in a writable section, routines
// and callbacks it calls in an executable one, and no region it writes may
// overlap another record, so that nothing it stores lands in a record it
// reads; and every record it reads must lie on a 4-byte boundary (the
// records are packed to 4 bytes), so that no read of a field is misaligned.
// Each check raises HostError with one message that names the module, the
// record and the field. The host refuses:
// - at load: a module that exports no Linkage or no ImportTable; frame
//   records (Linkage, ImportTable, the gauge header, the root element
//   variable and root element) that do not lie in the module; an
//   ImportTable whose first entry is not the panel services entry, or that
//   does not lie in a writable section; a Linkage that lists no gauge;
//   header routines outside an executable section; frame records that the
//   ImportTable overlaps;
// - at install_elements: element records outside the module or of an
//   unknown type; an element listed twice; a tree of more than 256
//   elements; failure lists and next_list arrays without their end (or an
//   empty next_list); calibration tables of fewer than 2 or more than 256
//   points; element records and calibration tables outside a writable
//   section; callbacks outside an executable section; icons of fewer than 1
//   or more than 64 images; bitmap ids that are not resource numbers; a
//   root that is not a static image; element records and tables that
//   overlap one another, the module's resources or any other record; and,
//   while the bitmaps are loaded, a resource_id that names no bitmap the
//   host can decode (element_tree.cpp, which loads them);
// - at install_mouse_list: an image size the host did not install; a null
//   list; a list without its end, a child outside every parent, an end that
//   closes nothing or a list that ends with parents open, a rectangle of
//   negative size, an unknown kind, a callback outside an executable
//   section; a list that overlaps a record the host writes;
// - at initialize_var and lookup_var: a ModuleVar outside a writable
//   section, or one that overlaps another record;
// - after a text callback: a text buffer written past its end or left
//   without a NUL;
// - while drawing: an icon callback's answer that is not an image index.
// Calls made out of order (a service given another gauge's root, a mouse
// list registered before it was installed, a variable looked up before it
// was bound, an unused service slot) are refused where they arrive, by
// the services and the gauge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records.h"
#include "simulator/host_element.h"
#include "simulator/module_image.h"

namespace panelhost {

struct TreeEntry {
    gaugekit::ElementHeader* record;
    std::string path;  // "root", "root.next_list[0]", ...
};

// The size of an element record of that type; 0 for a type the host does
// not know.
std::size_t record_size(std::int32_t type);

// "element root.next_list[0] (needle)"
std::string element_name(const std::string& path, const gaugekit::ElementHeader* element);

class Validator {
public:
    Validator(std::string module_name, ModuleImage image);

    const ModuleImage& image() const { return image_; }

    // The exported records, at load; linkage and import_table as found by
    // name (null when missing). Returns the gauge header.
    gaugekit::GaugeHeader* check_frame(gaugekit::ModuleLinkage* linkage, gaugekit::ImportEntry* import_table);

    // The tree below root, each element with its path, in drawing order.
    // Replaces the regions of a tree installed before.
    std::vector<TreeEntry> check_element_tree(gaugekit::ElementHeader* root);

    void check_image_size(const gaugekit::ImageSize* size,
                          const std::vector<std::unique_ptr<HostElement>>& elements) const;
    void check_mouse_list(const gaugekit::MouseRect* list);

    void check_module_var(const char* service, const gaugekit::ModuleVar* var);

    void check_text_buffer(const HostElement& text_field) const;
    void check_icon_index(const HostElement& icon) const;

private:
    // A stretch of the module's memory that holds a record the host keeps.
    struct Region {
        std::uintptr_t start;
        std::size_t size;
        std::string record;  // as the messages name it: "element root (static image), field table"
        std::string what;    // "the calibration table of element root (static image)"
        bool written;        // the host writes into it
        // Two regions of the same kind, start, size and key are one record
        // shared (a failure list, or a table of two needles on one pivot).
        int kind;
        std::int64_t key = 0;
    };

    [[noreturn]] void fail(const std::string& record, const std::string& problem) const;
    void check_element(gaugekit::ElementHeader* element, const std::string& path, std::vector<TreeEntry>& found);
    void check_failures(const std::string& record, const gaugekit::FailureRecord* failures);
    void check_callback(const std::string& record, const char* field, const void* routine) const;
    void check_bitmap_ids(const std::string& record, std::int64_t first, std::int64_t count) const;
    void check_overlaps(const Region& region, const std::vector<const std::vector<Region>*>& others) const;

    std::string module_name_;
    ModuleImage image_;
    std::vector<Region> frame_regions_, tree_regions_, mouse_regions_, var_regions_;
    std::size_t last_var_ = 0;  // the record of var_regions_ found last
};

}  // namespace panelhost
