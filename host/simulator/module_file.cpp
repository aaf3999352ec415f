/*
 * Parses the bytes of a 32-bit library file and either returns a ModuleFile or throws HostError at
 * the first rule broken. Reader works in ordered steps: the headers give counts, limits and
 * directories, the section table then fills sections_, and the later steps turn an address in the
 * image (an rva) into file bytes through that list, so the steps cannot be swapped. Bounds are
 * checked before bytes are read, by in_file for file offsets and by section_of or readable for
 * rvas; the small byte readers check nothing themselves.
 */
#include "simulator/module_file.h"

#include <cstddef>
#include <cstring>

#include "records.h"
#include "simulator/host_error.h"

namespace panelhost {

namespace {

// Field offsets of the 32-bit library format.
constexpr std::size_t dos_header_size = 64, new_header_offset = 0x3C;
constexpr std::size_t file_header_size = 20, section_header_size = 40;
constexpr std::size_t optional_header_fixed = 96, directory_entry_size = 8;
constexpr std::uint16_t machine_i386 = 0x014C, optional_magic_32 = 0x010B;
constexpr std::uint32_t max_sections = 96, max_directories = 16;
constexpr std::uint32_t section_code = 0x00000020, section_executable = 0x20000000;
constexpr std::uint32_t section_readable = 0x40000000, section_writable = 0x80000000;
constexpr std::size_t export_directory_size = 40, import_descriptor_size = 20;
constexpr std::size_t max_name_length = 256;
constexpr std::size_t max_imported_libraries = 64, max_imports_per_library = 4096;

// The values are positions in the optional header's table of data directories, so they index
// directories_ and directory_names alike. The enum is unscoped, which lets a value pass as the int
// that directory() takes.
enum Directory {
    exports = 0,
    imports = 1,
    certificates = 4,
    base_relocations = 5,
    thread_local_storage = 9,
};

// Indexed by a directory's position. read_headers refuses a count above max_directories, so a
// position taken from directories_ stays inside this array.
const char* const directory_names[max_directories] = {"export",
                                                      "import",
                                                      "resource",
                                                      "exception",
                                                      "certificate",
                                                      "base relocation",
                                                      "debug",
                                                      "architecture",
                                                      "global pointer",
                                                      "thread-local storage",
                                                      "load configuration",
                                                      "bound import",
                                                      "import address table",
                                                      "delay import",
                                                      "runtime header",
                                                      "reserved"};

// One row of the section table. Once in sections_, size is at least 1 and raw_size is at most
// size; the bytes from raw_size up to size have no data in the file and read as 0.
struct Section {
    std::string name;
    std::uint32_t start = 0, size = 0;  // in the image
    std::uint32_t raw_offset = 0, raw_size = 0;
    std::uint32_t flags = 0;
};

std::string hex(std::uint64_t value) { return address_text(static_cast<unsigned long>(value)); }

// A name from the file as a message shows it: one line of plain text.
std::string shown(const std::string& name)
{
    std::string text = name;
    for (char& c : text)
        if (std::uint8_t(c) < 0x20 || std::uint8_t(c) >= 0x7F) c = '?';
    return text;
}

// Holds one file's bytes while they are checked. It refers to the module's name and the bytes
// without owning either, so both must outlive it. read() has to run once per object, because the
// steps append to directories_ and sections_.
class Reader {
public:
    Reader(const std::string& module_name, const std::uint8_t* bytes, std::size_t size)
        : module_(module_name), bytes_(bytes), size_(size)
    {
    }

    ModuleFile read()
    {
        // read_headers sets the section count, alignments and image size that read_sections tests
        // against, and read_directories needs sections_ to place the entry point.
        read_headers();
        read_sections();
        read_directories();
        ModuleFile file;
        read_exports(file);
        // A set address or a set size is enough to refuse the file, even where read_directories
        // found the directory well placed.
        if (directory(thread_local_storage).rva != 0 || directory(thread_local_storage).size != 0)
            fail("it has a thread-local storage directory, whose callbacks would run its code while it loads");
        read_imports(file);
        read_relocations();
        // Needs file.linkage, which read_exports has set and found to lie in a section. A name
        // that cannot be reached gives "" and does not refuse the file.
        file.gauge_name = gauge_name(file.linkage);
        return file;
    }

private:
    struct Entry {
        std::uint32_t rva = 0, size = 0;
    };

    // Being noreturn lets callers use a pointer right after "if (!s) fail(...)" and lets name_at
    // end without a return.
    [[noreturn]] void fail(const std::string& problem) const
    {
        throw HostError(module_ + ": not a module the host can load: " + problem);
    }

    // ---- The file's bytes ----

    bool in_file(std::uint64_t offset, std::uint64_t length) const
    {
        // Comparing offset first keeps size_ - offset from wrapping, and no sum is formed that
        // could overflow. With size_ 100, offset 90 and length 20 the test is 20 <= 10, which
        // fails.
        return offset <= size_ && length <= size_ - offset;
    }
    // Little-endian and unchecked: the caller must have passed the range through in_file or an
    // equal test. The bytes 4C 01 give 0x014C.
    std::uint32_t file_u16(std::size_t offset) const { return bytes_[offset] | bytes_[offset + 1] << 8; }
    std::uint32_t file_u32(std::size_t offset) const
    {
        return file_u16(offset) | std::uint32_t(file_u16(offset + 2)) << 16;
    }

    // ---- The image as the loader maps it ----

    // The section that holds the whole of [rva, rva + length), or null.
    const Section* section_of(std::uint64_t rva, std::uint64_t length) const
    {
        // Subtracting in this order avoids overflow as in in_file. For a section at 0x1000 of size
        // 0x200, four bytes at 0x11FE fail, since only 0x200 - 0x1FE = 2 remain. A length of 0 is
        // accepted even at the section's very end.
        for (const Section& s : sections_)
            if (rva >= s.start && rva - s.start <= s.size && length <= s.size - (rva - s.start)) return &s;
        return nullptr;
    }

    // A byte of the mapped image: from the file's raw data, or 0 past it.
    std::uint8_t image_u8(const Section& s, std::uint32_t rva) const
    {
        const std::uint32_t at = rva - s.start;
        // rva must lie in s, or the subtraction above wraps. With raw_size 0x1000 and size 0x1200,
        // offsets 0x1000 to 0x11FF give 0 without touching the file; read_sections has checked
        // that the raw range lies in the file.
        return at < s.raw_size ? bytes_[s.raw_offset + at] : 0;
    }
    std::uint32_t image_u16(const Section& s, std::uint32_t rva) const
    {
        return image_u8(s, rva) | image_u8(s, rva + 1) << 8;
    }
    std::uint32_t image_u32(const Section& s, std::uint32_t rva) const
    {
        return image_u16(s, rva) | std::uint32_t(image_u16(s, rva + 2)) << 16;
    }

    // A readable stretch of the image that a record or table fills.
    const Section& readable(std::uint64_t rva, std::uint64_t length, const std::string& what) const
    {
        const Section* s = section_of(rva, length);
        // Two neighbouring sections do not count as one stretch. Callers read a whole record
        // through the single Section returned here, so a record that crosses a border has to be
        // refused.
        if (!s) fail(what + " (" + hex(rva) + ", " + std::to_string(length) + " bytes) does not lie in one section");
        if (!(s->flags & section_readable)) fail(what + " lies in section " + s->name + ", which is not readable");
        // The reference points into sections_, which stays unchanged after read_sections, so
        // callers may keep it for the rest of the pass.
        return *s;
    }

    // A NUL-terminated name in readable data.
    std::string name_at(std::uint32_t rva, const std::string& what) const
    {
        // Only the first byte's place is checked here; the loop finds the end of the name and
        // tests each further address against the section's end.
        const Section& s = readable(rva, 1, what);
        std::string name;
        // The limit is tested before a byte is read, so a name of 256 characters still reaches its
        // NUL and is returned, while the 257th character ends the loop and leads to the failure
        // below. The 64-bit counter cannot wrap at the top of the address range.
        for (std::uint64_t at = rva; name.size() <= max_name_length; ++at) {
            if (at >= std::uint64_t(s.start) + s.size) fail(what + " at " + hex(rva) + " runs past its section's end");
            const char c = char(image_u8(s, std::uint32_t(at)));
            if (c == '\0') {
                if (name.empty()) fail(what + " at " + hex(rva) + " is empty");
                return name;
            }
            name += c;
        }
        fail(what + " at " + hex(rva) + " is longer than " + std::to_string(max_name_length) + " characters");
    }

    // A file may list fewer than 16 directories. One past its count reads as an empty entry, the
    // same as one that is listed but unused.
    Entry directory(int index) const { return index < int(directories_.size()) ? directories_[index] : Entry{}; }

    // The image's word at rva, a pointer at the preferred base, as an rva;
    // false where either lies outside the image's sections.
    bool pointer_at(std::uint32_t rva, std::uint32_t& target) const
    {
        const Section* s = section_of(rva, 4);
        if (!s) return false;
        const std::uint32_t pointer = image_u32(*s, rva);
        // Without this test the subtraction would wrap. With a base of 0x10000000, the pointer
        // 0x10002010 gives the target 0x2010, while a null pointer is below the base and gives
        // false.
        if (pointer < image_base_) return false;
        target = pointer - image_base_;
        // Only the target's first byte is sure to lie in a section. A caller that reads more must
        // test the rest, as the next pointer_at call or the loop in gauge_name does.
        return section_of(target, 1) != nullptr;
    }

    // The first gauge's name, through Linkage.gauges[0] and its header's
    // name, as the loader would map them at the preferred base.
    std::string gauge_name(std::uint32_t linkage) const
    {
        std::uint32_t header = 0, name = 0;
        // Two steps of one chain: the word at gauges leads to the first header, and the word at
        // name in that header leads to the text. The second call runs only if the first has set
        // header.
        if (!pointer_at(linkage + offsetof(gaugekit::ModuleLinkage, gauges), header) ||
            !pointer_at(header + offsetof(gaugekit::GaugeHeader, name), name))
            return "";
        // Cannot be null, since pointer_at returned true only after finding a section for name.
        const Section& s = *section_of(name, 1);
        std::string text;
        // Unlike name_at, this gives up quietly: text that reaches the section's end or fills 256
        // characters without a NUL yields "". The longest name returned has 255 characters.
        for (std::uint64_t at = name; at < std::uint64_t(s.start) + s.size && text.size() < max_name_length; ++at) {
            const char c = char(image_u8(s, std::uint32_t(at)));
            if (c == '\0') return text;
            text += c;
        }
        return "";
    }

    // ---- The headers ----

    void read_headers()
    {
        // The size is tested first, so that the two letters and the word at 0x3C, which ends at
        // byte 64, can be read.
        if (size_ < dos_header_size || bytes_[0] != 'M' || bytes_[1] != 'Z')
            fail("the file does not begin with a library's header (\"MZ\")");
        const std::uint32_t pe = file_u32(new_header_offset);
        // The 4 bytes of the signature and the 20 of the file header are tested together, which
        // covers the fixed offsets read from file_header below.
        if (!in_file(pe, 4 + file_header_size) || std::memcmp(bytes_ + pe, "PE\0\0", 4) != 0)
            fail("the header at " + hex(pe) + " is not a library's (\"PE\") header, or lies past the file's end");
        const std::size_t file_header = pe + 4;
        if (file_u16(file_header) != machine_i386)
            fail("it is made for machine " + hex(file_u16(file_header)) + ", not for a 32-bit x86 (0x0000014c)");
        section_count_ = file_u16(file_header + 2);
        const std::uint32_t optional_size = file_u16(file_header + 16);
        optional_ = file_header + file_header_size;
        // The fixed part is 96 bytes and the last field read from it, at offset 92, ends exactly
        // there. A shorter header would make those reads take bytes of the section table.
        if (optional_size < optional_header_fixed || !in_file(optional_, optional_size))
            fail("its optional header (" + std::to_string(optional_size) +
                 " bytes) is too short or runs past the file's end");
        if (file_u16(optional_) != optional_magic_32)
            fail("its optional header is not a 32-bit one (magic " + hex(file_u16(optional_)) + ")");
        entry_point_ = file_u32(optional_ + 16);
        image_base_ = file_u32(optional_ + 28);
        section_alignment_ = file_u32(optional_ + 32);
        file_alignment_ = file_u32(optional_ + 36);
        image_size_ = file_u32(optional_ + 56);
        headers_size_ = file_u32(optional_ + 60);
        const std::uint32_t directory_count = file_u32(optional_ + 92);
        // Subtracting 1 flips the lowest set bit and all below it, so a single bit leaves nothing
        // in common: 0x1000 & 0x0FFF is 0, but 0x1800 & 0x17FF is 0x1000. Zero would pass that
        // test, and is refused apart because read_sections divides by the section alignment.
        auto power_of_two = [](std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
        if (!power_of_two(section_alignment_) || !power_of_two(file_alignment_) || file_alignment_ > section_alignment_)
            fail("its alignments (section " + hex(section_alignment_) + ", file " + hex(file_alignment_) +
                 ") are not powers of two with the file's no larger than the section's");
        if (image_size_ == 0 || image_size_ > max_module_image_size)
            fail("its size in memory (SizeOfImage " + hex(image_size_) + ") is 0 or above the limit of " +
                 hex(max_module_image_size));
        // The full 16 directories need 96 + 8 * 16 = 224 bytes of optional header. The first test
        // keeps the product in the second small.
        if (directory_count > max_directories ||
            optional_header_fixed + directory_entry_size * directory_count > optional_size)
            fail("its count of data directories (" + std::to_string(directory_count) +
                 ") is above 16 or does not fit its optional header");
        for (std::uint32_t i = 0; i < directory_count; ++i) {
            const std::size_t at = optional_ + optional_header_fixed + directory_entry_size * i;
            directories_.push_back({file_u32(at), file_u32(at + 4)});
        }
        // The table follows the optional header at its stated size, not after the last directory,
        // so an optional header with spare bytes is still read rightly.
        section_table_ = optional_ + optional_size;
    }

    void read_sections()
    {
        if (section_count_ == 0 || section_count_ > max_sections)
            fail("its count of sections (" + std::to_string(section_count_) + ") is 0 or above " +
                 std::to_string(max_sections));
        // Both the header size and the first section are held against this end. The count is
        // already at most 96, so the table takes at most 3840 bytes.
        const std::uint64_t table_end = std::uint64_t(section_table_) + section_header_size * section_count_;
        if (!in_file(section_table_, table_end - section_table_))
            fail("its section table (" + std::to_string(section_count_) + " sections) runs past the file's end");
        // The headers are mapped at the image's start and read from the file's, hence the two
        // upper limits.
        if (headers_size_ < table_end || headers_size_ > size_ || headers_size_ > image_size_)
            fail("its size of headers (" + hex(headers_size_) +
                 ") does not hold the section table or lies past the file's or the image's end");
        // Starting both marks at the end of the headers makes the first section obey the same rule
        // as the rest: neither its address nor its raw data may reach into the headers.
        std::uint64_t previous_end = headers_size_, previous_raw_end = headers_size_;
        for (std::uint32_t i = 0; i < section_count_; ++i) {
            const std::size_t at = section_table_ + section_header_size * i;
            Section s;
            const char* name = reinterpret_cast<const char*>(bytes_ + at);
            // A name that fills all 8 bytes has no NUL, so the length is capped. The table was
            // found to lie in the file, so the 8 bytes are there.
            s.name = shown(std::string(name, strnlen(name, 8)));
            const std::uint32_t virtual_size = file_u32(at + 8);
            s.start = file_u32(at + 12);
            s.raw_size = file_u32(at + 16);
            s.raw_offset = file_u32(at + 20);
            s.flags = file_u32(at + 36);
            // A virtual size of 0 means that the raw size counts. module_image_of makes the same
            // choice for a mapped module.
            s.size = virtual_size ? virtual_size : s.raw_size;
            const std::string what = "section " + std::to_string(i) + " (" + s.name + ")";
            if (s.raw_size != 0 && !in_file(s.raw_offset, s.raw_size))
                fail(what + ": its raw data (" + hex(s.raw_size) + " bytes at " + hex(s.raw_offset) +
                     ") runs past the file's end (" + hex(size_) + " bytes)");
            // A linker lays the sections' bytes out in order: bytes that two
            // sections share are a file made otherwise, whose code may be
            // anything of it.
            if (s.raw_size != 0 && s.raw_offset < previous_raw_end)
                fail(what + ": its raw data (" + hex(s.raw_size) + " bytes at " + hex(s.raw_offset) +
                     ") overlaps the headers or the raw data of a section before it");
            // Takes the raw size as the file states it, before the next line cuts it down. A
            // section without raw data leaves the mark alone, so its raw offset may be anything.
            if (s.raw_size != 0) previous_raw_end = std::uint64_t(s.raw_offset) + s.raw_size;
            if (s.raw_size > s.size) s.raw_size = s.size;  // the loader maps no more than the section
            // Sections must come in rising order, though gaps between them are allowed. For an
            // alignment of 0x1000 and a section ending at 0x1234, the next may start at 0x2000 or
            // later.
            if (s.start % section_alignment_ != 0 || s.start < previous_end)
                fail(what + ": its address " + hex(s.start) +
                     " is not aligned to the sections or overlaps what lies before it");
            // In 64 bits the sum keeps its true value: 0xFFFFF000 + 0x2000 would wrap to 0x1000 in
            // 32 bits and seem to fit the image.
            const std::uint64_t end = std::uint64_t(s.start) + s.size;
            if (s.size == 0 || end > image_size_)
                fail(what + ": its " + hex(s.size) + " bytes at " + hex(s.start) +
                     " are empty or run past the image's end (" + hex(image_size_) + ")");
            previous_end = end;
            sections_.push_back(std::move(s));
        }
    }

    void read_directories()
    {
        for (std::size_t i = 0; i < directories_.size(); ++i) {
            const Entry d = directories_[i];
            // Both halves 0 mark an unused entry. An address of 0 with a size is refused below,
            // except for certificates, so the later steps may take an rva of 0 to mean that there
            // is no directory.
            if (d.rva == 0 && d.size == 0) continue;
            const std::string what = std::string("its ") + directory_names[i] + " directory (" +
                                     std::to_string(d.size) + " bytes at " + hex(d.rva) + ")";
            if (i == certificates) {  // a file offset, not an address in the image
                if (!in_file(d.rva, d.size)) fail(what + " runs past the file's end");
                continue;
            }
            if (d.rva == 0 || std::uint64_t(d.rva) + d.size > image_size_)
                fail(what + " does not lie in the image (" + hex(image_size_) + " bytes)");
        }
        // An entry point of 0 means that the library has no start routine, which is allowed.
        if (entry_point_ != 0) {
            const Section* s = section_of(entry_point_, 1);
            if (!s || !(s->flags & section_executable))
                fail("its entry point " + hex(entry_point_) + " does not lie in an executable section");
        }
    }

    // ---- What the loader and the host read ----

    void read_exports(ModuleFile& file)
    {
        const Entry d = directory(exports);
        if (d.rva == 0) throw HostError(module_ + ": not a gauge module: it exports no 'Linkage'");
        if (d.size < export_directory_size)
            fail("its export directory (" + std::to_string(d.size) + " bytes) is shorter than 40 bytes");
        // Covers the fixed record alone; the three tables it points to may lie in other sections,
        // so each gets its own check below.
        const Section& s = readable(d.rva, export_directory_size, "its export directory");
        const std::uint32_t function_count = image_u32(s, d.rva + 20);
        const std::uint32_t name_count = image_u32(s, d.rva + 24);
        const std::uint32_t functions = image_u32(s, d.rva + 28);
        const std::uint32_t names = image_u32(s, d.rva + 32);
        const std::uint32_t ordinals = image_u32(s, d.rva + 36);
        if (name_count > function_count)
            fail("its export directory names " + std::to_string(name_count) + " exports but lists " +
                 std::to_string(function_count));
        // The ull factor makes the length 64-bit. A count of 0x40000000 would otherwise give a
        // length of 0 and pass.
        const Section& fs =
            readable(functions, 4ull * function_count, "its table of " + std::to_string(function_count) + " exports");
        const Section& ns =
            readable(names, 4ull * name_count, "its table of " + std::to_string(name_count) + " export names");
        const Section& os = readable(ordinals, 2ull * name_count, "its table of export ordinals");
        for (std::uint32_t i = 0; i < name_count; ++i) {
            // Each name is read whole even if the host has no use for it, so a bad name anywhere
            // in the table refuses the file.
            const std::string name = name_at(image_u32(ns, names + 4 * i), "export name " + std::to_string(i));
            const bool linkage = name == "Linkage", import_table = name == "ImportTable";
            if (!linkage && !import_table) continue;
            // Name i leads to ordinals[i], and that number is an index into the function table. If
            // "Linkage" is name 1, ordinals[1] is 0 and functions[0] is 0x3000, then its record
            // lies at 0x3000.
            const std::uint32_t index = image_u16(os, ordinals + 2 * i);
            if (index >= function_count)
                fail("export '" + name + "' has ordinal index " + std::to_string(index) + ", past its " +
                     std::to_string(function_count) + " exports");
            const std::uint32_t rva = image_u32(fs, functions + 4 * index);
            // An export address inside the export directory itself is the format's mark of a
            // forwarder: it leads to text naming another library's export, which must not be read
            // as a record.
            if (rva >= d.rva && rva - d.rva < d.size)
                fail("export '" + name + "' is forwarded to another library, not a record of the module");
            // ImportTable has to hold at least two entries, so the room for both is checked here.
            const std::size_t size = linkage ? sizeof(gaugekit::ModuleLinkage) : 2 * sizeof(gaugekit::ImportEntry);
            const Section* record = section_of(rva, size);
            if (!record)
                fail("export '" + name + "' (" + std::to_string(size) + " bytes at " + hex(rva) +
                     ") does not lie in one section");
            // Either code flag is enough to refuse the section, and both the read and the write
            // flag must be set.
            if ((record->flags & (section_executable | section_code)) || !(record->flags & section_readable) ||
                !(record->flags & section_writable))
                fail("export '" + name + "' lies in section " + record->name +
                     ", which is not readable and writable data");
            (linkage ? file.linkage : file.import_table) = rva;
        }
        // 0 can stand for "not found", because sections start after the headers and so no accepted
        // record has an rva of 0.
        if (!file.linkage) throw HostError(module_ + ": not a gauge module: it exports no 'Linkage'");
        if (!file.import_table) throw HostError(module_ + ": not a gauge module: it exports no 'ImportTable'");
    }

    void read_imports(ModuleFile& file)
    {
        const Entry d = directory(imports);
        if (d.rva == 0) return;
        // The list ends at its closing descriptor, not at the directory's size. If that is absent,
        // readable or the limit on libraries stops the loop.
        for (std::uint32_t rva = d.rva;; rva += import_descriptor_size) {
            const Section& s = readable(rva, import_descriptor_size, "its import directory");
            const std::uint32_t lookup = image_u32(s, rva), name = image_u32(s, rva + 12);
            const std::uint32_t bound = image_u32(s, rva + 16);
            if (name == 0 || bound == 0) return;  // where the loader stops
            if (file.imported_libraries.size() == max_imported_libraries)
                fail("it imports from more than " + std::to_string(max_imported_libraries) + " libraries");
            const std::string library = name_at(name, "an imported library's name");
            const std::string what = shown(library);
            // The cast keeps bytes from 0x80 up from counting as control characters where char is
            // signed. They are accepted in the name, and shown() replaces them in messages only.
            for (char c : library)
                if (c == '/' || c == '\\' || c == ':' || std::uint8_t(c) < 0x20)
                    fail("it imports from '" + shown(library) + "', which is not a library's file name");
            // Without a lookup table the address table serves for both, since in the file it holds
            // the same kind of entries.
            read_thunks(what, lookup ? lookup : bound, bound);
            file.imported_libraries.push_back(library);
        }
    }

    // The names a library's imports are looked up by, and the table the
    // loader writes their addresses into, one entry each.
    void read_thunks(const std::string& library, std::uint32_t lookup, std::uint32_t bound)
    {
        const std::string what = "the imports from " + library;
        for (std::uint32_t i = 0;; ++i) {
            if (i == max_imports_per_library)
                fail(what + " number more than " + std::to_string(max_imports_per_library));
            const Section& s = readable(lookup + 4ull * i, 4, what);
            // Checked before the entry is known to be the last, so the address table must have
            // room for the closing zero too.
            readable(bound + 4ull * i, 4, what + " (their address table)");
            const std::uint32_t thunk = image_u32(s, lookup + 4 * i);
            if (thunk == 0) return;
            if (thunk & 0x80000000u) continue;  // by ordinal
            // A 2-byte hint stands before the name, hence thunk + 2. The top bit is clear here, so
            // the sum cannot wrap.
            readable(thunk, 2, what);
            // Called for its checks; the name itself is dropped.
            name_at(thunk + 2, "an import's name from " + library);
        }
    }

    void read_relocations() const
    {
        const Entry d = directory(base_relocations);
        if (d.rva == 0) return;
        const std::string what = "its base relocations";
        // The whole directory lies in one section, so the reads below need only be held against
        // the directory's end.
        const Section& s = readable(d.rva, d.size, what);
        for (std::uint64_t at = d.rva; at < std::uint64_t(d.rva) + d.size;) {
            if (std::uint64_t(d.rva) + d.size - at < 8) fail(what + ": a block's header runs past the directory");
            const std::uint32_t page = image_u32(s, std::uint32_t(at));
            const std::uint32_t block = image_u32(s, std::uint32_t(at + 4));
            // A block of at least its 8-byte header also makes sure that the loop moves on, since
            // a size of 0 would repeat the same block forever. An even size keeps the last 2-byte
            // entry whole.
            if (block < 8 || block % 2 != 0 || block > std::uint64_t(d.rva) + d.size - at)
                fail(what + ": the block at " + hex(at) + " has a size of " + std::to_string(block) +
                     " bytes, which does not fit the directory");
            for (std::uint32_t entry = 8; entry < block; entry += 2) {
                const std::uint32_t value = image_u16(s, std::uint32_t(at + entry));
                // The top 4 bits are the type and the low 12 the offset in the page. On page
                // 0x1000 the entry 0x3010 has type 3 and changes the four bytes at 0x1010.
                const std::uint32_t type = value >> 12;
                if (type == 0) continue;  // padding
                if (type != 3)
                    fail(what + ": the block at " + hex(at) + " holds a relocation of type " + std::to_string(type) +
                         ", not a 32-bit one");
                if (!section_of(std::uint64_t(page) + (value & 0xFFF), 4))
                    fail(what + ": the block at " + hex(at) + " changes " + hex(page + (value & 0xFFF)) +
                         ", outside every section");
            }
            at += block;
        }
    }

    // A reference, not a copy: the caller's string must live as long as the Reader.
    const std::string& module_;
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t optional_ = 0, section_table_ = 0;
    std::uint32_t section_count_ = 0, entry_point_ = 0, section_alignment_ = 0, file_alignment_ = 0;
    std::uint32_t image_size_ = 0, headers_size_ = 0, image_base_ = 0;
    std::vector<Entry> directories_;
    std::vector<Section> sections_;
};

}  // namespace

ModuleFile read_module_file(const std::string& module_name, const std::uint8_t* bytes, std::size_t size)
{
    // The Reader lives for this expression only, while the name and bytes are still the caller's.
    // The result owns its strings, so the bytes may be released afterwards.
    return Reader(module_name, bytes, size).read();
}

}  // namespace panelhost
