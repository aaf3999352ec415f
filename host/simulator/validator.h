// Everything the host refuses in what a module hands it, in one place.
//
// The host checks what it will do with each address, not only that it lies
// in the module: records it writes must lie in a writable section, routines
// and callbacks it calls in an executable one, and no region it writes may
// overlap another record, so that nothing it stores lands in a record it
// reads; and every record it reads must lie on a 4-byte boundary (the
// records are packed to 4 bytes), so that no read of a field is misaligned.
// Each check raises HostError with its Check (simulator/check.h) and one
// message that names the module, the record and the field. What each check
// refuses, when it runs and what an author does about it: the table of
// checks, validation/checks.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records.h"
#include "simulator/check.h"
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
    // This validator among all the run makes (none is given another's
    // number): a record it has checked stays checked while it lives.
    std::uint64_t serial() const { return serial_; }

    void check_text_buffer(const HostElement& text_field) const;
    void check_icon_index(const HostElement& icon) const;

private:
    std::uint64_t serial_;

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

    [[noreturn]] void fail(Check check, const std::string& record, const std::string& problem) const;
    void check_element(gaugekit::ElementHeader* element, const std::string& path, std::vector<TreeEntry>& found);
    void check_failures(const std::string& record, const gaugekit::FailureRecord* failures);
    void check_callback(const std::string& record, const char* field, const void* routine) const;
    void check_bitmap_ids(const std::string& record, std::int64_t first, std::int64_t count) const;
    void check_overlaps(Check check, const Region& region, const std::vector<const std::vector<Region>*>& others) const;

    std::string module_name_;
    ModuleImage image_;
    std::vector<Region> frame_regions_, tree_regions_, mouse_regions_, var_regions_;
    std::size_t last_var_ = 0;  // the record of var_regions_ found last
};

}  // namespace panelhost
