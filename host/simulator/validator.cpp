/*
 * Checks the records a gauge module hands the host, before the host reads or writes through them,
 * and raises a HostError that names the record and the problem. Each stage keeps the byte ranges
 * it accepted: frame, element tree, mouse list and module variables. Later stages compare their
 * own ranges with those kept, so a clash shows at whichever stage comes second. The frame has to
 * be checked first, since it yields the header and fills the ranges the others are compared with.
 * Text buffers and icon answers are checked after a callback has run and keep no range.
 */
#include "simulator/validator.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "identifiers.h"
#include "simulator/host_error.h"
#include "simulator/search_from_last.h"

namespace panelhost {

namespace {

using namespace gaugekit;

// The 256th element is still accepted; the next one found fails. As an element may be listed only
// once, this also bounds how deep check_element can recurse.
constexpr int max_elements = 256;
// For a list with an end mark, the mark counts too: 255 entries and the mark pass, 256 entries
// before it fail. For a calibration table it is the largest number of points.
constexpr int max_list_length = 256;
constexpr int max_icon_images = 64;
// Counts the end-of-list record as well, so it must be among the first 1024.
constexpr int max_mouse_records = 1024;
constexpr std::int64_t max_resource_id = 0xFFFF;  // resource numbers are 16 bits

// The kind is part of how check_overlaps tells that two ranges are one and the same record. Two
// records of different kinds at the same bytes are a clash as soon as the host writes one of them.
enum RegionKind { frame_record, element_record, calibration_table, child_list, failure_list, mouse_list, module_var };

std::string address(const void* pointer) { return address_text(reinterpret_cast<std::uintptr_t>(pointer)); }

// Ranges are compared as integers, because the language leaves the order of pointers into
// unrelated objects unspecified.
std::uintptr_t at(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Every record the host reads is made of 4-byte fields packed to 4 bytes;
// the host reads none at another boundary.
constexpr std::uintptr_t record_alignment = 4;
// Stops the build if the alignment of one of these records changes, since aligned() would then
// test for the wrong boundary.
static_assert(alignof(NeedleElement) == record_alignment && alignof(FailureRecord) == record_alignment &&
              alignof(MouseRect) == record_alignment && alignof(ModuleVar) == record_alignment);

// A null pointer passes this test, as 0 % 4 is 0, so it cannot stand in for a test that the record
// lies in the module.
bool aligned(const void* pointer) { return at(pointer) % record_alignment == 0; }

std::string misaligned(const void* pointer)
{
    return "the record at " + address(pointer) + " does not lie on a 4-byte boundary";
}

// Used for messages, so a type outside the list gets a word rather than a failure; it is
// record_size that makes check_element refuse such a type.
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

const char* kind_name(std::int32_t kind)
{
    switch (kind) {
    case mouse_end_of_list: return "end of list";
    case mouse_parent: return "parent";
    case mouse_child: return "child";
    case mouse_end_of_parent: return "end of parent";
    }
    return "unknown";
}

// A function pointer does not convert to const void* by itself. The cast gives routines of every
// signature one form, so that the image can be asked about their address.
template <typename Routine>
const void* code_address(Routine routine)
{
    return reinterpret_cast<const void*>(routine);
}

}  // namespace

// Zero means an unknown type. check_element relies on that to stop before it casts the header to a
// larger record.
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

// Reads the type from the record, so the header must be known to be readable first. A result looks
// like "element root.next_list[2] (needle)".
std::string element_name(const std::string& path, const ElementHeader* element)
{
    return "element " + path + " (" + type_name(element->type) + ")";
}

Validator::Validator(std::string module_name, ModuleImage image)
    : serial_([] {
          // The counter is shared by all validators and raised before use: the first gets 1, the
          // next 2, and a number is not given again when a validator is destroyed.
          static std::uint64_t made = 0;
          return ++made;
      }()),
      module_name_(std::move(module_name)),
      image_(std::move(image))
{
}

// Always throws. The checks depend on this: after a failed test they go on to read the record
// without a return of their own.
void Validator::fail(Check check, const std::string& record, const std::string& problem) const
{
    throw HostError(check, fault_text(module_name_, record, problem));
}

// A record the host writes may share its bytes with no other record: what
// the host stores there would change a record it reads, or be changed by
// the module's next write to its own.
void Validator::check_overlaps(Check check, const Region& region,
                               const std::vector<const std::vector<Region>*>& others) const
{
    // The last address is inclusive, so 8 bytes at 0x1000 run to 0x1007. A range of size 0 would
    // come out backwards, and so must not be passed in.
    auto range = [](const Region& r) { return address_text(r.start) + " to " + address_text(r.start + r.size - 1); };
    for (const auto* set : others) {
        for (const Region& other : *set) {
            // Ranges that only touch do not overlap: 8 bytes at 100 end before 108, and a record
            // that starts at 108 passes.
            if (region.start >= other.start + other.size || other.start >= region.start + region.size) continue;
            // Two records that the host only reads may share bytes, since neither changes the
            // other.
            if (!region.written && !other.written) continue;
            // Lets a region meet itself, as it does when its own set is among the others. It also
            // lets two needles share one whole calibration table, provided their keys, made from
            // their positions, are equal.
            if (region.kind == other.kind && region.start == other.start && region.size == other.size &&
                region.key == other.key)
                continue;
            // The message is filed under the record the host writes, whichever of the two was
            // being checked; if it writes both, under the one being checked.
            const Region& subject = region.written ? region : other;
            const Region& object = region.written ? other : region;
            fail(check,
                 subject.record,
                 subject.what + " (" + range(subject) + ") overlaps " + object.what + " (" + range(object) + ")");
        }
    }
}

// ---- The frame records ---------------------------------------------------

GaugeHeader* Validator::check_frame(ModuleLinkage* linkage, ImportEntry* import_table)
{
    // A missing export means that this is no gauge module at all, so the message says so directly
    // instead of naming a faulty record.
    if (!linkage)
        throw HostError(Check::module_exports, module_name_ + ": not a gauge module: it exports no 'Linkage'");
    if (!import_table)
        throw HostError(Check::module_exports, module_name_ + ": not a gauge module: it exports no 'ImportTable'");
    // From here on the order is fixed: a record must be found inside the module and aligned before
    // one of its fields is read, as each field leads to the next record.
    if (!image_.holds(linkage, sizeof *linkage)) fail(Check::frame_records, "Linkage", "does not lie in the module");
    if (!aligned(linkage)) fail(Check::frame_records, "Linkage", misaligned(linkage));
    // Two entries must fit, although only the first is read here; the range kept below covers
    // both.
    if (!image_.holds(import_table, 2 * sizeof *import_table))
        fail(Check::frame_records, "ImportTable", "does not lie in the module");
    if (!aligned(import_table)) fail(Check::frame_records, "ImportTable", misaligned(import_table));
    if (import_table[0].id != panel_services_import_id)
        fail(Check::frame_services_entry,
             "ImportTable[0], field id",
             "is " + std::to_string(import_table[0].id) + ", not the panel services entry 15");
    if (!image_.writable(&import_table[0].table, sizeof import_table[0].table))
        fail(Check::frame_services_entry,
             "ImportTable[0], field table",
             "does not lie in a writable section, and the host stores its services table there");
    GaugeHeader* header = linkage->gauges[0];
    if (!header) fail(Check::frame_records, "Linkage, field gauges", "lists no gauge header");
    if (!image_.holds(header, sizeof *header))
        fail(Check::frame_records, "Linkage.gauges[0]", "does not lie in the module");
    if (!aligned(header)) fail(Check::frame_records, "Linkage.gauges[0]", misaligned(header));
    // The field points at a variable that in turn points at the root element. The variable has to
    // be checked before it can be followed to the root.
    if (!image_.holds(header->elements, sizeof *header->elements))
        fail(Check::frame_records,
             "gauge header, field elements",
             "does not point at a root element variable in the module");
    if (!aligned(header->elements))
        fail(Check::frame_records, "gauge header, field elements", misaligned(header->elements));
    // Only the root's header is tested here. Its full size depends on its type, which
    // check_element reads later.
    if (!image_.holds(*header->elements, sizeof(ElementHeader)))
        fail(Check::frame_records, "gauge header, field elements", "the root element does not lie in the module");
    const std::pair<const char*, const void*> routines[] = {
        {"query", code_address(header->query)},
        {"install", code_address(header->install)},
        {"initialize", code_address(header->initialize)},
        {"update", code_address(header->update)},
        {"generate", code_address(header->generate)},
        {"draw", code_address(header->draw)},
        {"kill", code_address(header->kill)},
    };
    for (const auto& [field, routine] : routines) {
        // One byte is enough: the question is where the routine starts, and its length is not
        // known.
        if (!image_.holds(routine, 1))
            fail(Check::frame_routines,
                 std::string("gauge header, field ") + field,
                 "the routine does not lie in the module");
        if (!image_.executable(routine))
            fail(Check::frame_routines,
                 std::string("gauge header, field ") + field,
                 "the routine does not lie in an executable section");
    }

    // Replaces the ranges only once every frame record has passed. ImportTable alone is marked as
    // written, because the host stores its services table there.
    frame_regions_ = {
        {at(linkage), sizeof *linkage, "Linkage", "Linkage", false, frame_record},
        {at(import_table), 2 * sizeof *import_table, "ImportTable", "ImportTable", true, frame_record},
        {at(header), sizeof *header, "Linkage.gauges[0]", "the gauge header", false, frame_record},
        {at(header->elements),
         sizeof *header->elements,
         "gauge header, field elements",
         "the root element variable",
         false,
         frame_record},
    };
    // A module without resources adds no range: an empty one that fell inside another record would
    // count as an overlap and have no last byte to report.
    if (image_.resources_size != 0)
        frame_regions_.push_back(
            {image_.resources, image_.resources_size, "resources", "the module's resources", false, frame_record});
    // The set is compared with itself. With ImportTable the only written range, this amounts to
    // asking whether something else in the frame shares its bytes.
    for (const Region& region : frame_regions_) check_overlaps(Check::frame_overlap, region, {&frame_regions_});
    return header;
}

// ---- The element tree ----------------------------------------------------

void Validator::check_failures(const std::string& record, const FailureRecord* failures)
{
    for (int i = 0;; ++i) {
        // The count is tested first, then whether the record lies in the module, and only then is
        // its key read. A list without an end thus stops at the limit or at the module's edge.
        if (i == max_list_length || !image_.holds(failures + i, sizeof *failures))
            fail(Check::tree_records,
                 record + ", field failures",
                 "the failure list has no record with key 0 to end it");
        // Testing the first record settles it for the whole list, as the record's size is a
        // multiple of its alignment.
        if (!aligned(failures)) fail(Check::tree_records, record + ", field failures", misaligned(failures));
        if (failures[i].key == 0) {
            // The closing record belongs to the range: with two failures and the record with key 0
            // at index 2, three records are kept.
            tree_regions_.push_back({at(failures),
                                     (i + 1) * sizeof *failures,
                                     record + ", field failures",
                                     "the failure list of " + record,
                                     false,
                                     failure_list});
            return;
        }
    }
}

// A callback the host calls must lie in the module's code.
void Validator::check_callback(const std::string& record, const char* field, const void* routine) const
{
    // A callback is optional, so null passes.
    if (!routine) return;
    if (!image_.holds(routine, 1))
        fail(Check::tree_records, record + ", field " + field, "the callback does not lie in the module");
    if (!image_.executable(routine))
        fail(Check::tree_records, record + ", field " + field, "the callback does not lie in an executable section");
}

// The bitmaps first to first + 3 * (count - 1) must all be resource numbers.
void Validator::check_bitmap_ids(const std::string& record, std::int64_t first, std::int64_t count) const
{
    // With first 100 and 4 images the last is 109. With first 65530 and 3 images it is 65536,
    // which fails although the first number is good. The 64-bit type keeps a first number near the
    // 32-bit limit from wrapping round into the range.
    const std::int64_t last = first + 3 * (count - 1);
    if (first < 1 || last > max_resource_id)
        fail(Check::tree_records,
             record + ", field resource_id",
             count == 1 ? std::to_string(first) + " is not a resource number from 1 to 65535"
                        : "bitmaps " + std::to_string(first) + " to " + std::to_string(last) +
                              " are not all resource numbers from 1 to 65535");
}

// Checks one record, then calls itself for each entry of its next_list, so found holds a parent
// before its children. The range of each record and list is kept along the way, but overlaps wait
// until check_element_tree has the whole tree.
void Validator::check_element(ElementHeader* element, const std::string& path, std::vector<TreeEntry>& found)
{
    if (!image_.holds(element, sizeof *element))
        fail(Check::tree_records,
             "element " + path,
             "the record at " + address(element) + " does not lie in the module");
    if (!aligned(element)) fail(Check::tree_records, "element " + path, misaligned(element));
    // The type lies in the header, which has just been found readable; it decides how many bytes
    // the full record must have.
    const std::size_t size = record_size(element->type);
    if (size == 0)
        fail(Check::tree_records,
             "element " + path + ", field type",
             "unknown element type " + std::to_string(element->type));
    const std::string name = element_name(path, element);
    if (!image_.holds(element, size)) fail(Check::tree_records, name, "the record runs past the module's end");
    if (!image_.writable(element, size))
        fail(
            Check::tree_records, name, "the record does not lie in a writable section, and the host writes its fields");
    // Besides a shared child this catches a cycle: an element listed below itself is already in
    // found, so the walk ends here instead of recursing without end.
    for (const TreeEntry& seen : found)
        if (seen.record == element)
            fail(Check::tree_records, name, "is listed twice in the tree (also as " + seen.path + ")");
    if (found.size() == max_elements)
        fail(Check::tree_records, name, "the tree has more than " + std::to_string(max_elements) + " elements");
    // Entered before the children are visited; otherwise a child that lists its own parent would
    // not be recognised.
    found.push_back({element, path});
    tree_regions_.push_back({at(element), size, name, "the record of " + name, true, element_record});

    if (element->failures) check_failures(name, element->failures);
    switch (element->type) {
    case element_static_image:
    case element_slider: check_bitmap_ids(name, element->resource_id, 1); break;
    case element_needle: {
        auto* needle = reinterpret_cast<NeedleElement*>(element);
        check_bitmap_ids(name, element->resource_id, 1);
        if (needle->table_size < 2 || needle->table_size > max_list_length)
            fail(Check::tree_records,
                 name + ", field table_size",
                 std::to_string(needle->table_size) + " points; a calibration table has 2 to " +
                     std::to_string(max_list_length));
        // The point count has passed its range test by now, so a negative number cannot turn into
        // a huge size in this cast.
        const std::size_t table_bytes = std::size_t(needle->table_size) * sizeof(NonlinearityPoint);
        if (!image_.holds(needle->table, table_bytes))
            fail(Check::tree_records, name + ", field table", "the calibration table does not lie in the module");
        if (!aligned(needle->table)) fail(Check::tree_records, name + ", field table", misaligned(needle->table));
        if (!image_.writable(needle->table, table_bytes))
            fail(Check::tree_records,
                 name + ", field table",
                 "the calibration table does not lie in a writable section, and the host writes its angles");
        // Packs the position into one key, x in the upper half and y in the lower: x 10 and y 20
        // give 0xA00000014. Without the cast to unsigned, a y of -1 would set all the upper bits
        // and wipe out x. Needles at different positions get different keys, so a table they share
        // is reported as an overlap.
        const std::int64_t pivot = (std::int64_t(element->position.x) << 32) | std::uint32_t(element->position.y);
        tree_regions_.push_back({at(needle->table),
                                 table_bytes,
                                 name + ", field table",
                                 "the calibration table of " + name,
                                 true,
                                 calibration_table,
                                 pivot});
        check_callback(name, "callback", code_address(needle->callback));
        break;
    }
    case element_icon: {
        auto* icon = reinterpret_cast<IconElement*>(element);
        check_callback(name, "callback", code_address(icon->callback));
        // Has to come before the bitmap check, which takes the count as at least 1 and works out
        // the last resource number from it.
        if (icon->icon_count < 1 || icon->icon_count > max_icon_images)
            fail(Check::tree_records, name + ", field icon_count", std::to_string(icon->icon_count) + " images");
        check_bitmap_ids(name, element->resource_id, icon->icon_count);
        break;
    }
    case element_string:
        check_callback(name, "callback", code_address(reinterpret_cast<StringElement*>(element)->callback));
        break;
    }
    // The switch handles a slider together with the static image, for the bitmap they both have;
    // its two callbacks are left for here.
    if (element->type == element_slider) {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        check_callback(name, "x_callback", code_address(slider->x_callback));
        check_callback(name, "y_callback", code_address(slider->y_callback));
    }

    ElementHeader** list = element->next_list;
    if (!list) return;
    const std::string list_name = name + ", field next_list";
    for (int i = 0;; ++i) {
        // The null pointer that ends the array must be among its first 256 entries and inside the
        // module. The test comes before list[i] is read.
        if (i == max_list_length || !image_.holds(list + i, sizeof *list))
            fail(Check::tree_records, list_name, "the array has no null pointer to end it");
        if (!aligned(list)) fail(Check::tree_records, list_name, misaligned(list));
        if (!list[i]) {
            // An array that holds nothing but its null pointer is refused, so a non-null next_list
            // in an accepted tree has at least one child.
            if (i == 0)
                fail(Check::tree_records,
                     list_name,
                     "points at an empty array; an element without children has a null next_list");
            tree_regions_.push_back(
                {at(list), (i + 1) * sizeof *list, list_name, "the next_list of " + name, false, child_list});
            return;
        }
        // The index goes into the path, so a message leads to the element: the second child of the
        // root's first child is root.next_list[0].next_list[1].
        check_element(list[i], path + ".next_list[" + std::to_string(i) + "]", found);
    }
}

std::vector<TreeEntry> Validator::check_element_tree(ElementHeader* root)
{
    // The ranges of an earlier tree must go first, or checking the same module again would compare
    // the new tree with the old one.
    tree_regions_.clear();
    std::vector<TreeEntry> found;
    try {
        check_element(root, "root", found);
        if (root->type != element_static_image)
            fail(Check::tree_records,
                 "element root",
                 "the root element must be a static image, not a " + std::string(type_name(root->type)));
        // Starting from the written ranges alone is enough, since a pair that the host only reads
        // cannot clash. Mouse list and variables are included because they may have been accepted
        // before this tree.
        for (const Region& region : tree_regions_)
            if (region.written)
                check_overlaps(
                    Check::tree_overlap, region, {&frame_regions_, &tree_regions_, &mouse_regions_, &var_regions_});
    } catch (...) {
        // A tree that failed leaves no ranges behind, so later checks are not compared with
        // records that were never accepted.
        tree_regions_.clear();
        throw;
    }
    return found;
}

// ---- The mouse list ------------------------------------------------------

void Validator::check_image_size(const ImageSize* size, const std::vector<std::unique_ptr<HostElement>>& elements) const
{
    // Compares addresses, not contents: a copy with the same width and height is refused, and the
    // pointer is not read through.
    for (const auto& element : elements)
        if (size == reinterpret_cast<const ImageSize*>(&element->image_record.width)) return;
    fail(Check::mouse_list,
         "install_mouse_list",
         "the image size at " + address(size) + " is not that of an image the host installed");
}

void Validator::check_mouse_list(const MouseRect* list)
{
    // Drops the previous list at the start, so if the new one fails no mouse range is kept.
    mouse_regions_.clear();
    if (!list) fail(Check::mouse_list, "install_mouse_list", "no mouse list was passed");
    // Counts the parents still open. Parent, child, end of parent, end of list gives 1, 1, 0 and a
    // valid end; parents may be nested.
    int open_parents = 0;
    bool holds_rectangle = false;
    for (int i = 0;; ++i) {
        const std::string record = "mouse list record " + std::to_string(i + 1);
        if (i == max_mouse_records || !image_.holds(list + i, sizeof *list))
            fail(Check::mouse_list, record, "the list has no end-of-list record");
        if (!aligned(list)) fail(Check::mouse_list, "install_mouse_list", misaligned(list));
        // Checked before the record is read: what the host wrote there is
        // not the module's.
        check_overlaps(Check::mouse_list,
                       {at(list + i), sizeof *list, record, "the mouse list", false, mouse_list},
                       {&frame_regions_, &tree_regions_, &var_regions_});
        const MouseRect& rect = list[i];
        switch (rect.kind) {
        case mouse_parent:
        case mouse_child: {
            const std::string name = record + " (" + kind_name(rect.kind) + ")";
            if (rect.kind == mouse_child && open_parents == 0)
                fail(Check::mouse_list, record + " (child), field kind", "a child must lie inside a parent");
            // Zero is allowed for either side; only a negative size is refused.
            if (rect.width < 0 || rect.height < 0)
                fail(Check::mouse_list,
                     name + ", field width",
                     "negative size " + std::to_string(rect.width) + " x " + std::to_string(rect.height));
            if (rect.callback && !image_.holds(code_address(rect.callback), 1))
                fail(Check::mouse_list, name + ", field callback", "the callback does not lie in the module");
            if (rect.callback && !image_.executable(code_address(rect.callback)))
                fail(
                    Check::mouse_list, name + ", field callback", "the callback does not lie in an executable section");
            // Raised after the child test above, so a parent needs no parent around it.
            if (rect.kind == mouse_parent) ++open_parents;
            holds_rectangle = true;
            break;
        }
        case mouse_end_of_parent:
            if (open_parents == 0)
                fail(Check::mouse_list,
                     record + " (end of parent), field kind",
                     "closes a parent that was never opened");
            --open_parents;
            break;
        case mouse_end_of_list: {
            if (open_parents > 0)
                fail(Check::mouse_list,
                     record + " (end of list), field kind",
                     "the list ends with " + std::to_string(open_parents) + " parent(s) still open");
            if (!holds_rectangle) fail(Check::mouse_list, record + " (end of list)", "the list holds no rectangle");
            // The whole list becomes one range, its end record included: an end found at index 3
            // keeps four records. Until now each record was compared singly, as the length was not
            // known.
            mouse_regions_ = {
                {at(list), (i + 1) * sizeof *list, "install_mouse_list", "the mouse list", false, mouse_list}};
            return;
        }
        default: fail(Check::mouse_list, record + ", field kind", "unknown kind " + std::to_string(rect.kind));
        }
    }
}

// ---- Variables and answers -----------------------------------------------

// A record is checked when it is first bound or looked up, and kept: the
// records checked after it are checked against it. Looked up again, every
// frame, it is the same record.
void Validator::check_module_var(const char* service, const ModuleVar* var)
{
    const auto start = at(var);
    // A result equal to the number of ranges means that the variable is new. A known address
    // returns at once, before any message text is built, which matters for a lookup made every
    // frame.
    if (search_from_last(var_regions_, last_var_, [&](const Region& r) { return r.start == start; }) !=
        var_regions_.size())
        return;
    if (!image_.holds(var, sizeof *var))
        fail(Check::module_var,
             service,
             "the ModuleVar at " + address(var) + " does not lie in the module's static data");
    if (!aligned(var)) fail(Check::module_var, service, misaligned(var));
    if (!image_.writable(var, sizeof *var))
        fail(Check::module_var, service, "the ModuleVar at " + address(var) + " does not lie in a writable section");
    const Region region{at(var), sizeof *var, service, "the ModuleVar at " + address(var), true, module_var};
    // A variable that starts partway into one already kept has a different start, so the search
    // above misses it and this comparison refuses it.
    check_overlaps(Check::module_var, region, {&frame_regions_, &tree_regions_, &mouse_regions_, &var_regions_});
    // Set before the push, when the old size is the index the new range will get. The next search
    // is handed this position.
    last_var_ = var_regions_.size();
    var_regions_.push_back(region);
}

// Makes sense only after prepare_text_buffer has set the guard and the callback has run; an empty
// answer from text_buffer_problem means there is nothing to report.
void Validator::check_text_buffer(const HostElement& text_field) const
{
    const std::string problem = text_buffer_problem(text_field.text_buffer);
    if (!problem.empty())
        fail(Check::text_buffer, element_name(text_field.path, text_field.record) + ", field text", problem);
}

void Validator::check_icon_index(const HostElement& icon) const
{
    const double index = icon.shown;
    // Every negative answer returns here, not just -1, and so does one with a fraction such as
    // -0.5.
    if (index < 0) return;  // -1 hides the icon
    // With 3 images 0, 1 and 2 pass, while 2.5 and 3 fail. The negated comparison also catches
    // NaN, which equals nothing, not even its own floor; infinity equals its floor but fails the
    // upper limit.
    if (!(index == std::floor(index)) || index >= double(icon.images.size()))
        fail(Check::icon_answer,
             element_name(icon.path, icon.record) + ", field callback",
             "the callback returned " + std::to_string(index) + ", not an image index from 0 to " +
                 std::to_string(icon.images.size() - 1));
}

}  // namespace panelhost
