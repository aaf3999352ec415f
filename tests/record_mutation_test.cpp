// Single record fields of a real module changed in memory, after the
// system loader has mapped it and before the host looks at it: whatever is
// changed, the host answers with one message about the module (or runs
// the gauge), and never crashes.
#include <windows.h>

#include <climits>
#include <cstring>
#include <functional>

#include "simulator/running_gauge.h"
#include "test_support.h"

using namespace panelhost;
using namespace gaugekit;

namespace {

// Changes the records of a gauge module inside its mapped image and checks what the host says
// about them. A mapping held open makes the host's own load of the same path meet the changed
// memory, because Windows gives a second load in one process the mapping it already has. So the
// order is to map, change, run the host, then unmap, and a fresh mapping starts from the file's
// own bytes. Records are found through the module's exports and element tree, or at offsets learnt
// from one unchanged run. Host errors come back as text, which the tests compare; the fuzz test
// draws its changes from a fixed sequence.
const char* const module_name = "FixtureWithVar";

// The fixture's records, found from its exports and its tree as the host
// would find them; the mouse list and the stand-alone variable from where
// an unchanged run showed them.
struct Records {
    // Null when the load failed; the other pointers are then null too, so tests check this one
    // before they touch a record.
    HMODULE module = nullptr;
    ModuleImage image;
    ModuleLinkage* linkage = nullptr;
    ImportEntry* imports = nullptr;
    GaugeHeader* header = nullptr;
    StaticImageElement* background = nullptr;
    NeedleElement* needle = nullptr;
    NeedleElement* unguarded = nullptr;  // drawn over the needle, with the same table
    IconElement* icon = nullptr;
    SliderElement* slider = nullptr;
    MouseRect* mouse_list = nullptr;
    ModuleVar* standalone = nullptr;

    // Turns an offset from the image base into an address in this mapping. Offsets are what
    // carries over between mappings, since the system may place the module elsewhere next time.
    std::uint8_t* at(std::uintptr_t offset) const { return reinterpret_cast<std::uint8_t*>(image.base + offset); }
    // The address of a routine: code of the module.
    void* code() const { return reinterpret_cast<void*>(header->query); }
    // A string in the module's read-only data.
    void* read_only() const { return const_cast<char*>(header->name); }
};

// Kept relative to the image base, because the addresses seen in the discovering run hold for that
// mapping alone.
struct Offsets {
    std::uintptr_t mouse_list = 0, standalone = 0;
};

// Where install hands over its mouse list and binds its variable.
const Offsets& discovered_offsets()
{
    // Worked out once and kept for the process: the lambda runs at the first call and later calls
    // return the same object.
    static const Offsets offsets = [] {
        PanelHost host;
        Gauge& gauge = host.load(fixture_path(module_name));
        gauge.start();
        const std::uintptr_t base = gauge.image().base;
        // The first argument of the first recorded call to each service is the record's address;
        // less the base it becomes an offset. An address of base + 0x3040 is stored as 0x3040, and
        // Records::at adds the base of a later mapping to it.
        Offsets found{host.calls_to("install_mouse_list").at(0).args.at(0) - base,
                      host.calls_to("initialize_var").at(0).args.at(0) - base};
        gauge.kill();
        return found;
    }();
    return offsets;
}

// Maps the module afresh and keeps it mapped until destroyed, so that the
// host's own load finds the changed records. Unmapping it throws the
// changes away.
class MappedFixture {
public:
    MappedFixture()
    {
        // Taken before the module is mapped here. The discovering run loads and runs the same
        // file, so done later it would work on this mapping and leave its writes in the records
        // the test is about to change.
        const Offsets& offsets = discovered_offsets();
        Records& r = records;
        // This load holds a reference of its own, so a host that loads and frees the module within
        // the fixture's life does not unmap it or lose the changes.
        r.module = LoadLibraryA(fixture_path(module_name).c_str());
        if (!r.module) return;
        r.image = module_image_of(r.module);
        r.linkage = reinterpret_cast<ModuleLinkage*>(GetProcAddress(r.module, "Linkage"));
        r.imports = reinterpret_cast<ImportEntry*>(GetProcAddress(r.module, "ImportTable"));
        r.header = r.linkage->gauges[0];
        // Two steps: elements points at a variable in the module, and that variable points at the
        // root element. The mutations break the two separately.
        r.background = reinterpret_cast<StaticImageElement*>(*r.header->elements);
        ElementHeader** children = r.background->header.next_list;
        // The order of the root's children is fixed by the fixture module, and the casts rely on
        // it: needle, icon, slider. The same indexes appear in the expected messages, where
        // root.next_list[1] is the icon.
        r.needle = reinterpret_cast<NeedleElement*>(children[0]);
        r.icon = reinterpret_cast<IconElement*>(children[1]);
        r.slider = reinterpret_cast<SliderElement*>(children[2]);
        // The needle's own first child, so messages call it root.next_list[0].next_list[0].
        r.unguarded = reinterpret_cast<NeedleElement*>(r.needle->header.next_list[0]);
        r.mouse_list = reinterpret_cast<MouseRect*>(r.at(offsets.mouse_list));
        r.standalone = reinterpret_cast<ModuleVar*>(r.at(offsets.standalone));
    }
    ~MappedFixture()
    {
        // Gives up the reference taken by the constructor. With the last reference gone the system
        // drops the module's private pages, and the changes with them.
        if (records.module) FreeLibrary(records.module);
    }
    // A copy would free the same module a second time.
    MappedFixture(const MappedFixture&) = delete;
    MappedFixture& operator=(const MappedFixture&) = delete;

    Records records;
};

// Loads, starts and runs the mapped fixture as the program would; returns
// the host's message, or "" when it ran.
std::string run_fixture()
{
    // Stands outside the try block, so the host is still alive while the error is turned into
    // text. Only a HostError becomes a message; another exception leaves the function and fails
    // the test.
    PanelHost host;
    try {
        Gauge& gauge = host.load(fixture_path(module_name));
        gauge.start();
        for (int frame = 0; frame < 2; ++frame) gauge.frame();
        // Clicks, then a press, drag and release, so that mouse callbacks get their turn after two
        // frames have been drawn. A bad record that passes the load can still be caught at one of
        // these steps.
        gauge.click(17, 18);
        gauge.press(50, 10);
        gauge.move(52, 30);
        gauge.release();
        gauge.kill();
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

// Clears the write flag in the mapped header of the section that holds
// address, so that the image says the section is read-only.
void mark_section_read_only(const Records& r, const void* address)
{
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(r.module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(reinterpret_cast<std::uint8_t*>(r.module) + dos->e_lfanew);
    // Section headers give addresses relative to the image base, so the address is brought to the
    // same form before the search.
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address) - r.image.base;
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // The range is half open: with a start of 0x3000 and a size of 0x200, offset 0x31FF is
        // inside and 0x3200 is not.
        if (offset < section->VirtualAddress || offset >= section->VirtualAddress + section->Misc.VirtualSize) continue;
        DWORD protection = 0;
        // The mapped headers are not writable, so the page is opened for the one write and then
        // given its former protection. Only the flag in the header changes; the section's own
        // pages stay writable.
        VirtualProtect(section, sizeof *section, PAGE_READWRITE, &protection);
        section->Characteristics &= ~DWORD(IMAGE_SCN_MEM_WRITE);
        // VirtualProtect fails without a place for the old protection, so the variable just read
        // from serves again.
        VirtualProtect(section, sizeof *section, protection, &protection);
    }
}

// The export address table entry of name, made writable.
DWORD* export_entry(const Records& r, const char* name)
{
    // Walks the export directory by hand, because the tests need the table's slot itself and
    // GetProcAddress gives only the address computed from it. Returns null for a name that is not
    // exported; the callers write through the result at once, so they must pass a name the module
    // has.
    auto* base = reinterpret_cast<std::uint8_t*>(r.module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
    auto* ordinals = reinterpret_cast<WORD*>(base + exports->AddressOfNameOrdinals);
    auto* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (std::string(reinterpret_cast<char*>(base + names[i])) != name) continue;
        // Names and functions are numbered differently, and the ordinal table joins them: if
        // names[3] matches and ordinals[3] is 1, the slot is functions[1]. The ordinals here are
        // plain indexes, without the directory's ordinal base.
        DWORD* entry = &functions[ordinals[i]];
        DWORD protection = 0;
        // Left writable, since the caller writes after the return. What it writes must be an
        // offset from the image base, not an address; an offset of the image's size plus 0x10000
        // makes GetProcAddress return a place behind the module.
        VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
        return entry;
    }
    return nullptr;
}

// Renames an export in place, keeping the names in their sorted order.
void rename_export(const Records& r, const char* name, char last)
{
    // Only the last letter changes, so the length and the terminating null stay. The loader may
    // search the names by halves, which needs them sorted: "ImportTable" becomes "ImportTablf",
    // which keeps its place as long as no other export falls between the two.
    auto* base = reinterpret_cast<std::uint8_t*>(r.module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        char* text = reinterpret_cast<char*>(base + names[i]);
        if (std::string(text) != name) continue;
        DWORD protection = 0;
        VirtualProtect(text, std::strlen(text), PAGE_READWRITE, &protection);
        text[std::strlen(text) - 1] = last;
    }
}

// More than 256 elements, made in the module's largest writable section
// (its resources, which the host never reaches): static images 16 bytes
// apart, each with type 0, bitmap 100 and neither failures nor children,
// the words repeating; the root lists 200 of them, the first of which
// lists 100 more.
void grow_a_tree_of_301_elements(Records& r)
{
    // The scratch space needs 512 words for the two lists and 1224 for the elements, 6944 bytes in
    // all, so the largest section is taken. It must be writable, or the elements would be refused
    // for where they lie instead of for their number.
    const ImageSection* largest = nullptr;
    for (const ImageSection& section : r.image.sections)
        if (section.writable && !section.executable && (!largest || section.size > largest->size)) largest = &section;
    auto* start = reinterpret_cast<std::uint32_t*>(r.at(largest->start));
    ElementHeader** first_list = reinterpret_cast<ElementHeader**>(start);
    // The lists share the first 512 words: the first uses 201 of its 256, the second 101, the
    // closing null counted in both.
    ElementHeader** second_list = first_list + 256;
    std::uint32_t* elements = start + 512;
    // Word 1 of an element is its resource_id, so the pattern 0, 100, 0, 0 gives type 0 and bitmap
    // 100. Later words fall on the same pattern: next_list is word 10 and failures word 11, both
    // 0. The 20 words added at the end let the last record, which is longer than its 16-byte step,
    // read the pattern to its end.
    for (int word = 0; word < 4 * 301 + 20; ++word) elements[word] = word % 4 == 1 ? 100 : 0;
    auto element = [&](int k) { return reinterpret_cast<ElementHeader*>(elements + 4 * k); };
    for (int i = 0; i < 200; ++i) first_list[i] = element(i);
    first_list[200] = nullptr;
    // Elements 200 to 299 follow the 200 of the first list. With the background as root that makes
    // 301, well over the limit of 256.
    for (int j = 0; j < 100; ++j) second_list[j] = element(200 + j);
    second_list[100] = nullptr;
    // Set after the fill, which would clear it. The records overlap, so this also writes into the
    // elements just behind element 0, but only into position words there, not into a type, bitmap
    // or list.
    element(0)->next_list = second_list;
    r.background->header.next_list = first_list;
}

// A word in the module's read-only data that reads as an element type, so
// that a record placed there passes for an element.
void* read_only_element(const Records& r)
{
    for (const ImageSection& section : r.image.sections) {
        if (section.writable || section.executable) continue;
        // Steps through aligned words only, so that the record is not refused for its boundary,
        // and stops while 80 bytes, a whole static image, still fit in the section.
        for (std::uintptr_t offset = section.start; offset + 80 <= section.start + section.size; offset += 4) {
            const auto* word = reinterpret_cast<const std::int32_t*>(r.at(offset));
            if (*word == element_static_image) return const_cast<std::int32_t*>(word);
        }
    }
    return nullptr;
}

// Takes a pointer to a record and drops const as well as the type, so that a mutation can lay one
// kind of record over another.
template <typename T>
T as(const void* address)
{
    return reinterpret_cast<T>(const_cast<void*>(address));
}

// Takes a bare number, for addresses that belong to no record, such as 0x10.
template <typename T>
T as(std::uintptr_t address)
{
    return reinterpret_cast<T>(address);
}

// One change and the texts its message must contain. The parts are looked for one by one, in no
// set order, which lets a test leave out addresses that differ from run to run.
struct Mutation {
    const char* name;
    std::function<void(Records&)> change;
    std::vector<std::string> message_parts;
};

// Found by GoogleTest through the argument's type; without it a failing case would print the bytes
// of the struct.
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

// The names become test names, so they must be unique and hold only letters, digits and
// underscores. A change should leave the record valid in its other respects, or an earlier check
// answers with a different message.
const Mutation mutations[] = {
    // The frame records, checked at load.
    {"ImportTableInReadOnlySection",
     [](Records& r) { mark_section_read_only(r, r.imports); },
     {"ImportTable[0], field table: does not lie in a writable section"}},
    {"NoImportTableExport",
     [](Records& r) { rename_export(r, "ImportTable", 'f'); },
     {"not a gauge module: it exports no 'ImportTable'"}},
    {"LinkageOutsideTheModule",
     [](Records& r) { *export_entry(r, "Linkage") = DWORD(r.image.size + 0x10000); },
     {"Linkage: does not lie in the module"}},
    {"ImportTableOutsideTheModule",
     [](Records& r) { *export_entry(r, "ImportTable") = DWORD(r.image.size + 0x10000); },
     {"ImportTable: does not lie in the module"}},
    {"ImportTableIsNotThePanelServicesEntry",
     [](Records& r) { r.imports[0].id = 7; },
     {"ImportTable[0], field id: is 7, not the panel services entry 15"}},
    {"LinkageListsNoGauge",
     [](Records& r) { r.linkage->gauges[0] = nullptr; },
     {"Linkage, field gauges: lists no gauge header"}},
    {"RootVariableOutsideTheModule",
     [](Records& r) { r.header->elements = as<ElementHeader**>(std::uintptr_t(0x10)); },
     {"gauge header, field elements: does not point at a root element variable in the module"}},
    {"RootElementOutsideTheModule",
     [](Records& r) { *r.header->elements = as<ElementHeader*>(std::uintptr_t(0x10)); },
     {"gauge header, field elements: the root element does not lie in the module"}},
    {"RoutineIntoData",
     [](Records& r) { r.header->update = as<GaugeRoutine>(r.needle->table); },
     {"gauge header, field update: the routine does not lie in an executable section"}},
    {"RoutineOutsideTheModule",
     [](Records& r) { r.header->draw = as<GaugeRoutine>(std::uintptr_t(0x1000)); },
     {"gauge header, field draw: the routine does not lie in the module"}},
    {"RootVariableInsideTheImportTable",
     [](Records& r) {
         // The second entry's table slot is made to hold the real root, so following elements
         // still reaches a good tree. Its place inside ImportTable is all that is wrong.
         r.imports[1].table = as<PanelServices*>(r.background);
         r.header->elements = as<ElementHeader**>(&r.imports[1].table);
     },
     {"ImportTable: ImportTable (", "overlaps the root element variable"}},
    {"HeaderOutsideTheModule",
     [](Records& r) { r.linkage->gauges[0] = as<GaugeHeader*>(std::uintptr_t(0x7ffe0000)); },
     {"Linkage.gauges[0]: does not lie in the module"}},

    // The element tree, checked at install_elements.
    {"CycleInTheTree",
     [](Records& r) { r.unguarded->header.next_list = r.background->header.next_list; },
     {"element root.next_list[0].next_list[0].next_list[0] (needle)", "is listed twice in the tree"}},
    {"ElementItsOwnChild",
     [](Records& r) { r.needle->header.next_list[0] = &r.needle->header; },
     {"element root.next_list[0].next_list[0] (needle)", "is listed twice in the tree (also as root.next_list[0])"}},
    {"ElementOutsideTheModule",
     [](Records& r) { r.background->header.next_list[1] = as<ElementHeader*>(std::uintptr_t(0x10)); },
     {"element root.next_list[1]: the record at 0x00000010 does not lie in the module"}},
    {"ElementOffItsBoundary",
     [](Records& r) {
         // Two bytes into the needle is still inside the module and its writable data, so only the
         // boundary is at fault.
         r.background->header.next_list[1] =
             as<ElementHeader*>(reinterpret_cast<std::uintptr_t>(&r.needle->header) + 2);
     },
     {"element root.next_list[1]: the record at 0x", "does not lie on a 4-byte boundary"}},
    {"ElementInReadOnlyData",
     [](Records& r) { r.background->header.next_list[1] = as<ElementHeader*>(read_only_element(r)); },
     {"element root.next_list[1] (static image): the record does not lie in a writable section"}},
    {"ElementOverlapsAnother",
     [](Records& r) {
         // A static image laid over the needle's reserved words and host
         // fields, which read as one.
         r.needle->reserved[1] = 100;
         // The address of reserved[0] is taken as the start of an element: reserved[0] is read as
         // its type and reserved[1], set to 100 above, as its resource_id.
         r.background->header.next_list[1] = as<ElementHeader*>(&r.needle->reserved[0]);
     },
     {"element root.next_list", "overlaps the record of element root.next_list"}},
    {"ElementOverlapsTheGaugeHeader",
     [](Records& r) {
         // The header read as a static image of bitmap 100: the fields the
         // host ignores (version, name, size_mm) set to make it one.
         r.header->version = element_static_image;
         // The name pointer is the header's second word, where an element keeps its resource_id.
         r.header->name = as<const char*>(std::uintptr_t(100));
         // size_mm lies at byte 44, where an element keeps its failures pointer, so zero reads as
         // no failure list.
         r.header->size_mm = 0;
         r.background->header.next_list[1] = as<ElementHeader*>(r.header);
     },
     {"element root.next_list[1] (static image): the record of element root.next_list[1] (static image)",
      "overlaps the gauge header"}},
    {"ElementRunsPastTheModulesEnd",
     [](Records& r) { r.background->header.next_list[1] = as<ElementHeader*>(r.image.base + r.image.size - 60); },
     {"element root.next_list[1] (static image): the record runs past the module's end"}},
    {"TreeOfMoreThan256Elements", grow_a_tree_of_301_elements, {"(static image): the tree has more than 256 elements"}},
    {"RootIsNotAStaticImage",
     [](Records& r) { *r.header->elements = &r.icon->header; },
     {"element root: the root element must be a static image, not a icon"}},
    {"NextListOutsideTheModule",
     [](Records& r) { r.icon->header.next_list = as<ElementHeader**>(std::uintptr_t(0x30)); },
     {"element root.next_list[1] (icon), field next_list: the array has no null pointer to end it"}},
    {"FailureListOutsideTheModule",
     [](Records& r) { r.icon->header.failures = as<FailureRecord*>(std::uintptr_t(0x20)); },
     {"element root.next_list[1] (icon), field failures: the failure list has no record with key 0"}},
    {"TableOutsideTheModule",
     [](Records& r) { r.needle->table = as<NonlinearityPoint*>(std::uintptr_t(0x1000)); },
     {"element root.next_list[0] (needle), field table: the calibration table does not lie in the module"}},
    {"TableInCode",
     [](Records& r) { r.needle->table = as<NonlinearityPoint*>(r.code()); },
     {"element root.next_list[0] (needle), field table: the calibration table does not lie in a writable section"}},
    {"TableInReadOnlyData",
     [](Records& r) { r.needle->table = as<NonlinearityPoint*>(r.read_only()); },
     {"element root.next_list[0] (needle), field table: the calibration table does not lie in a writable section"}},
    {"TableRunsIntoTheMouseListBehindIt",
     [](Records& r) {
         // Enough points that the last lies on the list's first record.
         const auto gap =
             reinterpret_cast<std::uint8_t*>(r.mouse_list) - reinterpret_cast<std::uint8_t*>(r.needle->table);
         // The division gives the point that holds the list's first byte, and one more makes it a
         // count. If points had 12 bytes and the gap were 40, the result would be 4, and point 3,
         // bytes 36 to 47, would cover byte 40. This relies on the list lying behind the table.
         r.needle->table_size = int(gap / std::ptrdiff_t(sizeof(NonlinearityPoint))) + 1;
         // Both needles use this table, so their sizes are kept equal and the pair still agrees
         // about it.
         r.unguarded->table_size = r.needle->table_size;
     },
     {"field table: the calibration table of element root.next_list[0]", "overlaps"}},
    {"TableOverTheMouseList",
     [](Records& r) {
         r.needle->table = as<NonlinearityPoint*>(r.mouse_list);
         // Moved together with the needle's pointer, so that the two still share one table and the
         // mouse list is the only thing it meets.
         r.unguarded->table = as<NonlinearityPoint*>(r.mouse_list);
     },
     {"element root.next_list[0] (needle), field table: the calibration table", "overlaps the mouse list"}},
    {"TableInTheResources",
     [](Records& r) {
         r.needle->table = as<NonlinearityPoint*>(r.image.resources);
         r.unguarded->table = r.needle->table;
     },
     {"element root.next_list[0] (needle), field table: the calibration table", "overlaps the module's resources"}},
    {"TableOverItsOwnNeedle",
     [](Records& r) { r.needle->table = as<NonlinearityPoint*>(&r.needle->reserved[0]); },
     {"element root.next_list[0] (needle): the record of element root.next_list[0] (needle)",
      "overlaps the calibration table of element root.next_list[0] (needle)"}},
    {"TableSharedAcrossDifferentPivots",
     [](Records& r) { r.unguarded->header.position.x += 1; },
     {"field table: the calibration table of element root.next_list[0]", "overlaps the calibration table"}},
    {"HugeTableSize",
     [](Records& r) { r.needle->table_size = INT_MAX; },
     {"element root.next_list[0] (needle), field table_size: 2147483647 points"}},
    {"NegativeTableSize",
     [](Records& r) { r.needle->table_size = -1; },
     {"element root.next_list[0] (needle), field table_size: -1 points"}},
    {"HugeIconCount",
     [](Records& r) { r.icon->icon_count = 1 << 30; },
     {"element root.next_list[1] (icon), field icon_count: 1073741824 images"}},
    {"BitmapIdBeyondResourceNumbers",
     [](Records& r) { r.slider->header.resource_id = 70000; },
     {"element root.next_list[2] (slider), field resource_id: 70000 is not a resource number"}},
    {"IconBitmapsRunBeyondResourceNumbers",
     [](Records& r) { r.icon->header.resource_id = 65535; },
     {"element root.next_list[1] (icon), field resource_id: bitmaps 65535 to 65538"}},
    {"CallbackIntoData",
     [](Records& r) { r.needle->callback = as<ValueCallback>(r.needle->table); },
     {"element root.next_list[0] (needle), field callback: the callback does not lie in an executable section"}},
    {"CallbackOutsideTheModule",
     [](Records& r) { r.slider->x_callback = as<ValueCallback>(std::uintptr_t(0x401000)); },
     {"element root.next_list[2] (slider), field x_callback: the callback does not lie in the module"}},

    // The mouse list, checked at install_mouse_list.
    {"MouseCallbackIntoData",
     [](Records& r) { r.mouse_list[3].callback = as<MouseCallback>(r.needle->table); },
     {"mouse list record 4 (child), field callback: the callback does not lie in an executable section"}},
    {"MouseCallbackOutsideTheModule",
     [](Records& r) { r.mouse_list[3].callback = as<MouseCallback>(std::uintptr_t(0x401000)); },
     {"mouse list record 4 (child), field callback: the callback does not lie in the module"}},
    {"MouseListWithNoRectangle",
     [](Records& r) { r.mouse_list[0].kind = mouse_end_of_list; },
     {"mouse list record 1 (end of list): the list holds no rectangle"}},
    {"MouseRectangleOfNegativeSize",
     [](Records& r) { r.mouse_list[2].height = -5; },
     {"mouse list record 3 (parent), field width: negative size 30 x -5"}},
    {"MouseChildOutsideEveryParent",
     [](Records& r) { r.mouse_list[0].kind = mouse_child; },
     {"mouse list record 1 (child), field kind: a child must lie inside a parent"}},
    {"MouseListWithoutEnd",
     [](Records& r) {
         // Removes the end marks among the first ten records, so that reading goes on into
         // whatever lies behind the list. Which record is then refused depends on those bytes, so
         // the expected text names no number.
         for (int i = 0; i < 10; ++i)
             if (r.mouse_list[i].kind == mouse_end_of_list) r.mouse_list[i].kind = mouse_child;
     },
     {"mouse list record"}},
};

// Used only by TEST_P. Its instances run under the suite name FixtureWithVar/RecordMutations, so
// the plain TESTs below, which are not built on this class, can use the bare name without a clash.
class RecordMutations : public ::testing::TestWithParam<Mutation> {};

}  // namespace

TEST_P(RecordMutations, GetTheValidatorsOneMessage)
{
    // Declared outside the block, so that the module is unmapped before the checks: one that fails
    // and returns early leaves no changed mapping for the next test.
    std::string message;
    {
        MappedFixture fixture;
        ASSERT_NE(fixture.records.module, nullptr);
        GetParam().change(fixture.records);
        message = run_fixture();
    }
    ASSERT_FALSE(message.empty()) << "the changed module ran";
    // rfind from position 0 finds the text only at the very start, so the message must begin with
    // the module's file name.
    EXPECT_EQ(message.rfind(std::string(module_name) + ".gau: ", 0), 0u) << message;
    for (const std::string& part : GetParam().message_parts)
        EXPECT_NE(message.find(part), std::string::npos) << message;
    // A second fault reported along with the first would show up as a further line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(FixtureWithVar, RecordMutations, ::testing::ValuesIn(mutations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordMutations, LeaveNothingBehindOnceTheModuleIsUnmapped)
{
    {
        // The block ends the mapping before the second run, which then loads the module afresh.
        // That run must return "", which also shows that the unchanged fixture gets through the
        // whole sequence, so the refusals elsewhere come from the changes.
        MappedFixture fixture;
        fixture.records.needle->table_size = -1;
        EXPECT_NE(run_fixture(), "");
    }
    EXPECT_EQ(run_fixture(), "");
}

// Arguments the module's own code passes to the services: checked when the
// service is called, with the gauge whose code is running at fault.
TEST(RecordMutations, ServiceArgumentsTheHostCannotUseAreRefused)
{
    using Call = std::function<void(PanelServices&, const Gauge&, const Records&)>;
    // Makes a call to initialize_var out of a function that picks the address. The function is
    // captured by value because the returned call outlives this parameter.
    auto bind = [](std::function<void*(const Records&)> var) -> Call {
        return [var](PanelServices& services, const Gauge&, const Records& r) {
            services.initialize_var(static_cast<ModuleVar*>(var(r)));
        };
    };
    struct Case {
        const char* name;
        Call call;
        std::string message;
    } cases[] = {
        {"a variable outside the module",
         bind([](const Records&) -> void* { return as<void*>(std::uintptr_t(0x10)); }),
         "initialize_var: the ModuleVar at 0x00000010 does not lie in the module's static data"},
        // Looked up, it is the record's fault that is said, not that it
        // was never bound.
        {"a variable outside the module looked up",
         [](PanelServices& services, const Gauge&, const Records&) {
             services.lookup_var(as<ModuleVar*>(std::uintptr_t(0x10)));
         },
         "lookup_var: the ModuleVar at 0x00000010 does not lie in the module's static data"},
        {"a variable in read-only data",
         bind([](const Records& r) { return r.read_only(); }),
         "does not lie in a writable section"},
        {"an element's own source as a variable",
         bind([](const Records& r) -> void* { return &r.needle->source; }),
         "overlaps the record of element root.next_list[0] (needle)"},
        {"a variable on the mouse list",
         bind([](const Records& r) -> void* { return r.mouse_list; }),
         "overlaps the mouse list"},
        {"an image size the host did not install",
         [](PanelServices& services, const Gauge& gauge, const Records& r) {
             // The slider's x_scale lies in the module's writable data, but it is not an image
             // size filled in by the host.
             services.install_mouse_list(r.mouse_list, &gauge.header(), as<ImageSize*>(&r.slider->x_scale));
         },
         "install_mouse_list: the image size at 0x"},
        {"no mouse list",
         [](PanelServices& services, const Gauge& gauge, const Records&) {
             // The size of the installed root image is a good one, which leaves the null list as
             // the only fault.
             const auto* size = &gauge.element("root")->image_record.width;
             services.install_mouse_list(nullptr, &gauge.header(), as<ImageSize*>(size));
         },
         "install_mouse_list: no mouse list was passed"},
    };
    for (const Case& c : cases) {
        // Declared before the host and so destroyed after it: the module stays mapped while the
        // host shuts down. No record is changed here; the mapping serves to find their addresses.
        MappedFixture fixture;
        PanelHost host;
        Gauge& gauge = host.load(fixture_path(module_name));
        gauge.start();
        {
            // The test calls the service itself, not from the module's code, so it first marks the
            // gauge as running its update routine. That is how the host knows whom to blame; the
            // mark ends with this block, before the real update below.
            const Routine update("update");
            RunningGauge running(&gauge, gauge.module_name(), update);
            c.call(host.services_table(), gauge, fixture.records);
        }
        // The call above stands outside the try block because a refused argument is not thrown
        // from the service: the error is expected from the gauge's next update.
        try {
            gauge.update();
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("FixtureWithVar.gau: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
    }
}

// Pointer and count fields set to values drawn from a fixed sequence: null,
// small numbers, addresses outside the module, anywhere in it, near and
// inside other records. Code fields only ever get addresses outside the
// module's code: code entered at an arbitrary byte can do anything, and
// no host can check for that.
TEST(RecordMutations, FuzzedPointerFieldsNeverCrashTheHost)
{
    // A fixed seed makes a failing round repeat in the next run. It must not be zero, since shifts
    // and exclusive-ors of zero give zero for ever.
    std::uint32_t state = 0x2545F491u;
    auto next = [&] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    };
    // where gives the address of the 32-bit word to overwrite, looked up in the fresh mapping of
    // that round; code marks the words that the host or the module would call.
    struct Field {
        const char* name;
        void* (*where)(Records&);
        bool code;
    };
    const Field fields[] = {
        {"root variable", [](Records& r) -> void* { return r.header->elements; }, false},
        {"header elements", [](Records& r) -> void* { return &r.header->elements; }, false},
        {"background next_list", [](Records& r) -> void* { return &r.background->header.next_list; }, false},
        {"child 0", [](Records& r) -> void* { return &r.background->header.next_list[0]; }, false},
        {"child 1", [](Records& r) -> void* { return &r.background->header.next_list[1]; }, false},
        {"child 2", [](Records& r) -> void* { return &r.background->header.next_list[2]; }, false},
        {"needle next_list", [](Records& r) -> void* { return &r.needle->header.next_list; }, false},
        {"needle failures", [](Records& r) -> void* { return &r.needle->header.failures; }, false},
        {"icon failures", [](Records& r) -> void* { return &r.icon->header.failures; }, false},
        {"needle table", [](Records& r) -> void* { return &r.needle->table; }, false},
        {"unguarded table", [](Records& r) -> void* { return &r.unguarded->table; }, false},
        {"needle table_size", [](Records& r) -> void* { return &r.needle->table_size; }, false},
        {"icon icon_count", [](Records& r) -> void* { return &r.icon->icon_count; }, false},
        {"icon type", [](Records& r) -> void* { return &r.icon->header.type; }, false},
        {"slider position", [](Records& r) -> void* { return &r.slider->header.position.y; }, false},
        {"mouse kind", [](Records& r) -> void* { return &r.mouse_list[4].kind; }, false},
        {"mouse width", [](Records& r) -> void* { return &r.mouse_list[3].width; }, false},
        {"mouse x", [](Records& r) -> void* { return &r.mouse_list[2].x; }, false},
        {"needle callback", [](Records& r) -> void* { return &r.needle->callback; }, true},
        {"icon callback", [](Records& r) -> void* { return &r.icon->callback; }, true},
        {"mouse callback", [](Records& r) -> void* { return &r.mouse_list[3].callback; }, true},
        {"header update", [](Records& r) -> void* { return &r.header->update; }, true},
    };
    int refused = 0, ran = 0;
    for (int round = 0; round < 300; ++round) {
        MappedFixture fixture;
        Records& r = fixture.records;
        ASSERT_NE(r.module, nullptr);
        // Draws are taken in a fixed order: field, kind, then a value where the kind needs one.
        // Adding a field or a draw changes all rounds after it, so the outcomes counted at the end
        // change too.
        const Field& field = fields[next() % std::size(fields)];
        // Pointers, counts and kinds are all overwritten as one 32-bit word, which holds only in a
        // 32-bit build, as the module's headers also require.
        auto* slot = static_cast<std::uint32_t*>(field.where(r));
        const std::uint32_t base = std::uint32_t(r.image.base), size = std::uint32_t(r.image.size);
        std::uint32_t value = 0;
        const std::uint32_t kind = next() % 6;
        switch (kind) {
        case 0: value = 0; break;
        case 1: value = next() % 512; break;                     // small numbers and counts
        case 2: value = next(); break;                           // anywhere
        // The remainder is taken first and then rounded down to four bytes: 0x1237 becomes 0x1234.
        // The value thus passes a boundary check and reaches the later ones.
        case 3: value = base + (next() % size & ~3u); break;     // anywhere in the module
        // Moves the old value by -64 to +64: a draw of 0 gives -64 and one of 128 gives +64. The
        // sum is unsigned and may wrap, and it is not rounded, so records off their boundary occur
        // here.
        case 4: value = *slot + (next() % 129) - 64; break;      // near what was there
        // From the first address behind the module, for a draw of 0, down to 60 bytes before its
        // end, where a record starts inside but may run out.
        case 5: value = base + size - 4 * (next() % 16); break;  // at the module's end
        }
        // Where the module lies varies from run to run: an address drawn
        // from anywhere is kept out of it, so that every run is the same.
        if (kind == 2 && r.image.holds(as<void*>(std::uintptr_t(value)), 1)) value ^= 0x80000000u;
        // Draws within the module or near the old routine can land in code; such a value becomes
        // null. Addresses in the module's data are kept, as the host can refuse those.
        if (field.code && r.image.executable(as<void*>(std::uintptr_t(value)))) value = 0;
        *slot = value;
        const std::string message = run_fixture();
        if (message.empty()) {
            ++ran;
        } else {
            ++refused;
            // The wording is left open, as it depends on the value drawn; the message must only
            // begin with the module at fault. The text below names the round, field and value
            // needed to repeat it.
            EXPECT_EQ(message.rfind(std::string(module_name) + ".gau: ", 0), 0u)
                << "round " << round << ", " << field.name << " = " << value << ": " << message;
        }
    }
    // The sequence is fixed: both outcomes occur.
    EXPECT_GT(refused, 0);
    // Guards against a fixture that is refused whatever is changed, which would let the loop pass
    // without the host ever running a gauge.
    EXPECT_GT(ran, 0);
}
