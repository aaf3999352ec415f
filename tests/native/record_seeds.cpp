// Writes the records a gauge module hands the host as seed inputs of the
// record fuzz targets (fuzz_module_map.h): its mouse list, after the
// gauge's size; its element tree, root first, with every record it reaches
// copied after it once; and the same behind its frame records, Linkage
// first and ImportTable at byte 32. Pointers between the records are moved to
// where the copies lie in the fuzz targets' module, routines into its code
// section, and the host's own fields are cleared.
//
//   record_seeds_<gauge> WIDTH HEIGHT MOUSE_LIST_FILE ELEMENT_TREE_FILE FRAME_FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "fuzz_module_map.h"
#include "native_host.h"
#include "simulator/validator.h"

using namespace gaugekit;

namespace {

// A routine that is set becomes the one address seed_routine and a null one stays 0, so a seed
// keeps whether a routine is there, not which one it was.
template <typename Record>
std::uint32_t routine(Record value)
{
    return value ? std::uint32_t(fuzzmodule::seed_routine) : 0;
}

// Builds the module's data section in bytes, front to back. place and element return offsets into
// it, and put_pointer turns an offset into the address it will have in the fuzz module. Records go
// in raw, with their native pointers, so a pointer field is overwritten or cleared afterwards.
class TreeWriter {
public:
    std::vector<std::uint8_t> bytes;

    // Linkage, ImportTable, the gauge header and its root variable, then
    // the tree.
    void frame(const ModuleLinkage& linkage, const ImportEntry* imports, const GaugeHeader& header)
    {
        // The first record of an empty writer lands at offset 0, so Linkage heads the file as long
        // as frame is the first call on its writer.
        const std::uint32_t linkage_at = place(&linkage, sizeof linkage);
        put_word(linkage_at + offsetof(ModuleLinkage, module_init), routine(linkage.module_init));
        put_word(linkage_at + offsetof(ModuleLinkage, module_deinit), routine(linkage.module_deinit));
        const std::uint32_t imports_at = place(imports, 2 * sizeof *imports);
        put_word(imports_at + offsetof(ImportEntry, table), 0);
        put_word(imports_at + sizeof *imports + offsetof(ImportEntry, table), 0);
        const std::uint32_t header_at = place(&header, sizeof header);
        put_pointer(linkage_at + offsetof(ModuleLinkage, gauges), header_at);
        GaugeHeader copy = header;
        copy.name = nullptr;
        copy.elements = nullptr;
        for (std::uint32_t& word : copy.host_words) word = 0;
        // This puts the whole header back, native routine addresses included, so the routine words
        // have to be written after it.
        put(header_at, copy);
        const std::pair<std::size_t, GaugeRoutine> routines[] = {
            {offsetof(GaugeHeader, query), header.query},
            {offsetof(GaugeHeader, initialize), header.initialize},
            {offsetof(GaugeHeader, update), header.update},
            {offsetof(GaugeHeader, draw), header.draw},
            {offsetof(GaugeHeader, kill), header.kill},
        };
        for (const auto& [offset, value] : routines) put_word(header_at + std::uint32_t(offset), routine(value));
        put_word(header_at + offsetof(GaugeHeader, install), routine(header.install));
        put_word(header_at + offsetof(GaugeHeader, generate), routine(header.generate));
        // header.elements points to a variable that holds the root's address. That one pointer is
        // copied as a record of its own, then redirected to the root's copy.
        const std::uint32_t root_variable = place(header.elements, sizeof *header.elements);
        put_pointer(header_at + offsetof(GaugeHeader, elements), root_variable);
        put_pointer(root_variable, element(*header.elements));
    }

    // Copies an element and what hangs from it, and returns its offset. The element is entered in
    // placed_ before its children are visited, so a second path to it gets the first copy's offset
    // and isn't walked again.
    std::uint32_t element(const ElementHeader* element)
    {
        if (const auto known = placed_.find(element); known != placed_.end()) return known->second;
        const std::uint32_t at = place(element, record_size(element->type));
        // Reads back from bytes, not from the source, so fields already cleared there stay cleared
        // when the record is put again. The null pointer argument just carries the type and is not
        // dereferenced.
        auto copy = [&]<typename Record>(Record*) {
            Record record;
            std::memcpy(&record, bytes.data() + at, sizeof record);
            return record;
        };
        ElementHeader header = copy(static_cast<ElementHeader*>(nullptr));
        header.gauge = nullptr;
        header.previous_element = nullptr;
        header.failures = nullptr;
        header.next_list = nullptr;
        put(at, header);
        if (element->failures) {
            // The record with key 0 ends the list and is copied too, so counting starts at 1: two
            // failures and the end give 3.
            std::size_t count = 1;
            while (element->failures[count - 1].key != 0) ++count;
            put_pointer(at + offsetof(ElementHeader, failures),
                        place(element->failures, count * sizeof(FailureRecord)));
        }
        switch (element->type) {
        case element_needle: {
            auto needle = copy(static_cast<NeedleElement*>(nullptr));
            needle.source.value_ptr = nullptr;
            put(at, needle);
            put_word(at + offsetof(NeedleElement, callback), routine(needle.callback));
            put_pointer(at + offsetof(NeedleElement, table),
                        place(needle.table, std::size_t(needle.table_size) * sizeof(NonlinearityPoint)));
            break;
        }
        case element_icon:
            put_word(at + offsetof(IconElement, callback),
                     routine(reinterpret_cast<const IconElement*>(element)->callback));
            break;
        case element_string: {
            put_word(at + offsetof(StringElement, callback),
                     routine(reinterpret_cast<const StringElement*>(element)->callback));
            put_word(at + offsetof(StringElement, text), 0);
            break;
        }
        case element_slider: {
            const auto* slider = reinterpret_cast<const SliderElement*>(element);
            put_word(at + offsetof(SliderElement, x_callback), routine(slider->x_callback));
            put_word(at + offsetof(SliderElement, y_callback), routine(slider->y_callback));
            break;
        }
        case element_static_image: put_word(at + offsetof(StaticImageElement, image_record), 0); break;
        }
        // The list of children ends in a null pointer, which is copied along: two children make
        // three entries. Only the entries before it are redirected.
        if (element->next_list) {
            std::size_t count = 0;
            while (element->next_list[count]) ++count;
            const std::uint32_t list = place(element->next_list, (count + 1) * sizeof(ElementHeader*));
            put_pointer(at + offsetof(ElementHeader, next_list), list);
            // The recursive call may make bytes grow and move, which is why list is kept as an
            // offset and not as a pointer.
            for (std::size_t i = 0; i < count; ++i)
                put_pointer(list + std::uint32_t(i * sizeof(ElementHeader*)), this->element(element->next_list[i]));
        }
        return at;
    }

private:
    // From a record's native address to its offset in bytes.
    std::map<const void*, std::uint32_t> placed_;

    // Without a known size there is no telling how many bytes to copy, so an unknown type ends the
    // program with status 1.
    static std::size_t record_size(std::int32_t type)
    {
        if (const std::size_t size = panelhost::record_size(type)) return size;
        std::fprintf(stderr, "unknown element type %d\n", type);
        std::exit(1);
    }

    // Copies a record after those placed so far, 8-byte aligned, once.
    std::uint32_t place(const void* record, std::size_t size)
    {
        if (const auto known = placed_.find(record); known != placed_.end()) return known->second;
        // Rounds the end up to a multiple of 8, so 13 becomes 16 and 16 stays. The bytes skipped
        // are zero.
        bytes.resize((bytes.size() + 7) & ~std::size_t(7));
        const auto at = std::uint32_t(bytes.size());
        bytes.resize(bytes.size() + size);
        std::memcpy(bytes.data() + at, record, size);
        placed_[record] = at;
        return at;
    }

    // Overwrites bytes that place has already made room for; it doesn't grow the buffer, so at
    // plus the record's size must lie inside it.
    template <typename Record>
    void put(std::uint32_t at, const Record& record)
    {
        std::memcpy(bytes.data() + at, &record, sizeof record);
    }
    void put_word(std::uint32_t at, std::uint32_t word) { put(at, word); }
    void put_pointer(std::uint32_t at, std::uint32_t target)
    {
        put_word(at, std::uint32_t(fuzzmodule::module_base + fuzzmodule::data_offset) + target);
    }
};

bool write_file(const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(name, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT MOUSE_LIST_FILE ELEMENT_TREE_FILE FRAME_FILE\n", argv[0]);
        return 2;
    }
    const std::int32_t width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    nativehost::install_gauge(width, height);

    // The seed opens with the width and the height, four bytes apiece; the rectangles follow from
    // byte 8.
    std::vector<std::uint8_t> mouse(8);
    std::memcpy(mouse.data(), &width, 4);
    std::memcpy(mouse.data() + 4, &height, 4);
    for (const MouseRect* rect = nativehost::captured().mouse_list;; ++rect) {
        MouseRect copy = *rect;
        if (copy.callback) copy.callback = reinterpret_cast<MouseCallback>(fuzzmodule::seed_routine);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&copy);
        mouse.insert(mouse.end(), bytes, bytes + sizeof copy);
        // Tested after the copy, so the entry that ends the list is in the seed as well.
        if (rect->kind == mouse_end_of_list) break;
    }

    TreeWriter tree;
    tree.element(nativehost::captured().root);
    // A writer of its own, so the tree is copied again at new offsets and neither file's addresses
    // refer to the other.
    TreeWriter frame;
    frame.frame(Linkage, ImportTable, gauge_header);
    return write_file(argv[3], mouse) && write_file(argv[4], tree.bytes) && write_file(argv[5], frame.bytes) ? 0 : 1;
}
