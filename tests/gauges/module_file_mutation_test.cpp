// The real modules' files changed in their headers, as a damaged or hostile
// file would be: the host refuses each with one message naming the module
// before the system loader sees it, or loads it whole; it never crashes.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "deiceswitches_expected.h"
#include "every_gauge.h"
#include "test_support.h"

using namespace panelhost;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the headers of a well-formed file put things.
struct Layout {
    // The header offset is read once, from the four bytes at 0x3C, so the buffer must hold at
    // least 0x40 bytes; both tests check for more than 1024 first. A later change to those bytes
    // does not move nt(), which keeps using the offset of the well-formed file.
    explicit Layout(Bytes& file) : bytes(file) { std::memcpy(&nt_offset, &bytes[0x3C], 4); }
    // A reference, not a copy: every change made through a Layout lands in the caller's buffer,
    // which must outlive it.
    Bytes& bytes;
    std::uint32_t nt_offset = 0;

    // Nothing here is checked against the buffer's size, so the headers must still be sound when
    // this is called. The references handed out point into the vector and die if it reallocates.
    IMAGE_NT_HEADERS32& nt() { return *reinterpret_cast<IMAGE_NT_HEADERS32*>(&bytes[nt_offset]); }
    IMAGE_DATA_DIRECTORY& directory(int index) { return nt().OptionalHeader.DataDirectory[index]; }
    IMAGE_SECTION_HEADER* sections() { return IMAGE_FIRST_SECTION(&nt()); }
    // The file offset just past the last section header. With the NT headers at 0x80 and a
    // 224-byte optional header, the section table starts at 0x80 + 248 = 0x178, and five headers
    // of 40 bytes end at 0x240.
    std::size_t headers_end()
    {
        return std::size_t(reinterpret_cast<std::uint8_t*>(sections() + nt().FileHeader.NumberOfSections) -
                           bytes.data());
    }
    // Finds the section by its size in memory, end excluded. An address in no section throws,
    // which fails the test rather than letting a change land on unrelated bytes.
    IMAGE_SECTION_HEADER& section_at(std::uint32_t rva)
    {
        for (int i = 0; i < nt().FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER& s = sections()[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize) return s;
        }
        throw std::runtime_error("no section holds the address");
    }
    // Turns an address in the loaded image into a place in the file. With a section at 0x4000
    // whose raw data starts at 0x1200, address 0x4028 is file offset 0x1228. Only the record's
    // first byte is known to lie in the section.
    template <typename Record>
    Record& at_rva(std::uint32_t rva)
    {
        IMAGE_SECTION_HEADER& s = section_at(rva);
        return *reinterpret_cast<Record*>(&bytes[s.PointerToRawData + (rva - s.VirtualAddress)]);
    }
    IMAGE_EXPORT_DIRECTORY& exports() { return at_rva<IMAGE_EXPORT_DIRECTORY>(directory(0).VirtualAddress); }
    // The first import's library name.
    char* first_import_name()
    {
        // Two lookups are needed, because the Name field of the import descriptor is itself an
        // address in the image.
        return &at_rva<char>(at_rva<IMAGE_IMPORT_DESCRIPTOR>(directory(1).VirtualAddress).Name);
    }
    // Section names fill up to eight bytes and have no terminator when they use all eight, hence
    // the bounded comparison.
    IMAGE_SECTION_HEADER& section_named(const char* name)
    {
        for (int i = 0; i < nt().FileHeader.NumberOfSections; ++i)
            if (std::strncmp(reinterpret_cast<char*>(sections()[i].Name), name, 8) == 0) return sections()[i];
        throw std::runtime_error(std::string("no section ") + name);
    }
};

// Writes bytes as a module file of its own name and loads it in a host of
// its own; returns the host's message, or "" when it loaded.
std::string load_mutant(const std::string& name, const Bytes& bytes)
{
    const std::string folder = test_folder() + "mutants\\";
    // The result is ignored because the folder already exists on every call but the first.
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + name + ".gau";
    {
        // The inner block closes the stream, so all bytes are on disk before the host opens the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string message;
    {
        // The host goes out of scope before the file is deleted below, since Windows refuses to
        // delete a file that is still mapped as a library.
        PanelHost host;
        try {
            // Only HostError counts as a refusal; any other exception passes through and fails the
            // test.
            host.load(path);
        } catch (const HostError& error) {
            message = error.what();
        }
    }
    DeleteFileA(path.c_str());
    return message;
}

// One way to damage one module. The change runs on a Layout of the intact file, so it can look up
// sections and directories before it overwrites them.
struct Corruption {
    const char* name;
    const char* module;
    std::function<void(Layout&)> change;
    // Matched anywhere in the message, so a fragment is enough where the rest depends on the
    // module's own addresses.
    const char* message;  // after "<module>: "
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

const char* const refused = "not a module the host can load: ";

// Expected texts carry numbers worked out from the change: 0x10000000 exports are 268435456
// entries of 4 bytes, a table of 1073741824 bytes. That case raises both counts together, so the
// names do not outnumber the exports, which is a case of its own.
const Corruption corruptions[] = {
    {"TlsDirectory",
     "LubeDual1",
     [](Layout& l) { l.directory(9).VirtualAddress = 0x1000; },
     "it has a thread-local storage directory"},
    {"HugeRawSize",
     "LubeDual1",
     [](Layout& l) { l.section_named(".text").SizeOfRawData = 0x7FFFF000; },
     "section 0 (.text): its raw data (0x7ffff000 bytes at"},
    // The code's bytes read from the resources: the system would map them
    // and run them.
    {"RawDataOverlapping",
     "BoostDial",
     [](Layout& l) { l.section_named(".text").PointerToRawData = l.section_named(".rsrc").PointerToRawData; },
     "section 1 (.data): its raw data (0x"},
    {"ExportDirectoryOutsideImage",
     "TachDial",
     [](Layout& l) { l.directory(0).VirtualAddress = 0x7FFF0000; },
     "bytes at 0x7fff0000) does not lie in the image"},
    {"HugeNumberOfNames",
     "BoostDial",
     [](Layout& l) { l.exports().NumberOfNames = l.exports().NumberOfFunctions = 0x10000000; },
     "its table of 268435456 exports (0x00004028, 1073741824 bytes) does not lie in one section"},
    {"MoreNamesThanExports",
     "BoostDial",
     [](Layout& l) { l.exports().NumberOfNames = 3; },
     "its export directory names 3 exports but lists 2"},
    {"MovedAddressOfFunctions",
     "BurnDial2",
     [](Layout& l) { l.exports().AddressOfFunctions = 0x00F00000; },
     "its table of 2 exports (0x00f00000, 8 bytes) does not lie in one section"},
    {"MovedAddressOfNames",
     "BurnDial2",
     [](Layout& l) { l.exports().AddressOfNames -= 0x4000; },
     "does not lie in one section"},
    {"UnreadableExportSection",
     "LeverBank",
     [](Layout& l) { l.section_named(".edata").Characteristics &= ~IMAGE_SCN_MEM_READ; },
     "its export directory lies in section .edata, which is not readable"},
    {"LinkageInCode",
     "LubeDual2",
     [](Layout& l) {
         IMAGE_EXPORT_DIRECTORY& e = l.exports();
         // Every entry of the export table is pointed at the start of the code, so whichever
         // export the host looks at first lies in .text.
         for (DWORD i = 0; i < e.NumberOfFunctions; ++i)
             l.at_rva<DWORD>(e.AddressOfFunctions + 4 * i) = l.section_named(".text").VirtualAddress;
     },
     "lies in section .text, which is not readable and writable data"},
    {"ExportForwarded",
     "LubeDual2",
     [](Layout& l) { l.at_rva<DWORD>(l.exports().AddressOfFunctions) = l.directory(0).VirtualAddress + 4; },
     "is forwarded to another library"},
    {"MissingImportedLibrary",
     expected::deiceswitches::module,
     [](Layout& l) {
         char* name = l.first_import_name();
         // Overwriting one letter keeps the name's length, so nothing after it in the file moves.
         name[0] = 'Q';
     },
     "cannot be loaded: it imports from Q"},
    {"NoDosHeader", "TachDial", [](Layout& l) { l.bytes[0] = 'X'; }, "the file does not begin"},
    {"NewHeaderPastTheEnd",
     "TachDial",
     [](Layout& l) { std::memcpy(&l.bytes[0x3C], "\xF0\xFF\xFF\x7F", 4); },
     "the header at 0x7ffffff0 is not a library's"},
    {"OtherMachine", "TachDial", [](Layout& l) { l.nt().FileHeader.Machine = 0x8664; }, "made for machine 0x00008664"},
    {"HugeSectionCount",
     "TachDial",
     [](Layout& l) { l.nt().FileHeader.NumberOfSections = 0xFFFF; },
     "its count of sections (65535)"},
    {"HugeDirectoryCount",
     "TachDial",
     [](Layout& l) { l.nt().OptionalHeader.NumberOfRvaAndSizes = 0x40000000; },
     "its count of data directories (1073741824)"},
    {"HugeImageSize",
     "TachDial",
     [](Layout& l) { l.nt().OptionalHeader.SizeOfImage = 0xFFFFF000; },
     "its size in memory (SizeOfImage 0xfffff000) is 0 or above the limit"},
    {"SectionPastTheImage",
     "TachDial",
     [](Layout& l) { l.nt().OptionalHeader.SizeOfImage = 0x2000; },
     "run past the image's end (0x00002000)"},
    {"ZeroSectionAlignment",
     "TachDial",
     [](Layout& l) { l.nt().OptionalHeader.SectionAlignment = 0; },
     "its alignments"},
    {"EntryPointInData",
     "TachDial",
     [](Layout& l) { l.nt().OptionalHeader.AddressOfEntryPoint = l.section_named(".data").VirtualAddress; },
     "does not lie in an executable section"},
    {"RelocationBlockTooLong",
     "TachDial",
     [](Layout& l) { l.at_rva<IMAGE_BASE_RELOCATION>(l.directory(5).VirtualAddress).SizeOfBlock = 0x7FFFFFF0; },
     "its base relocations: the block at"},
    {"ResourceDirectoryOutsideImage",
     "TachDial",
     [](Layout& l) { l.directory(2).Size = 0x7FFFFFFF; },
     "its resource directory"},
};

class ModuleFileCorruptions : public ::testing::TestWithParam<Corruption> {};

}  // namespace

TEST_P(ModuleFileCorruptions, AreRefusedWithOneMessageNamingTheModule)
{
    const Corruption& c = GetParam();
    Bytes bytes = file_bytes(module_path(c.module));
    // An assertion that stops the test, because Layout reads the headers without bounds checks.
    ASSERT_GT(bytes.size(), 1024u);
    Layout layout(bytes);
    c.change(layout);
    // The file is named after the case, not the module, so the prefix expected below is, for
    // instance, "corrupt-TlsDirectory.gau: ".
    const std::string name = std::string("corrupt-") + c.name;
    const std::string message = load_mutant(name, bytes);
    // A search backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(message.rfind(name + ".gau: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Headers, ModuleFileCorruptions, ::testing::ValuesIn(corruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// Random single bytes of every module's headers: each mutant is refused
// naming the module, or loads. The entry point is left as it is: another
// one runs other code of the module, which the tests of faulting code
// cover.
TEST(ModuleFileMutants, AreRefusedOrLoadAndNeverCrash)
{
    // The fixed seed repeats the same mutants on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(1998);
    int refused_count = 0, loaded_count = 0;
    for (const every_gauge::GaugeFacts& facts : every_gauge::all_gauges()) {
        const Bytes original = file_bytes(module_path(facts.module));
        ASSERT_GT(original.size(), 1024u) << facts.module;
        Bytes copy = original;
        // Layout needs a buffer it may write to, so it gets a copy, and the original stays
        // constant as the source of each mutant.
        Layout layout(copy);
        const std::size_t entry_point =
            std::size_t(reinterpret_cast<std::uint8_t*>(&layout.nt().OptionalHeader.AddressOfEntryPoint) - copy.data());
        const std::size_t headers_end = layout.headers_end();
        for (int i = 0; i < 64; ++i) {
            Bytes mutant = original;
            std::size_t at;
            // Draws again while the offset falls on one of the entry point's four bytes; the range
            // ends with the last section header.
            do at = std::uniform_int_distribution<std::size_t>(0, headers_end - 1)(random);
            while (at >= entry_point && at < entry_point + 4);
            // XOR with a value from 1 to 255 always changes the byte; a 0 would leave the file
            // intact and count it as a mutant.
            mutant[at] ^= std::uint8_t(std::uniform_int_distribution<int>(1, 255)(random));
            const std::string name = std::string(facts.module) + "-mutant-" + std::to_string(i);
            const std::string message = load_mutant(name, mutant);
            if (message.empty()) {
                ++loaded_count;
                continue;
            }
            ++refused_count;
            EXPECT_EQ(message.rfind(name + ".gau: ", 0), 0u) << "byte " << at << ": " << message;
        }
    }
    // Both outcomes occur, so the run reaches past the checks.
    EXPECT_GT(refused_count, 0);
    // The counts run over all modules together, so a single module may have only one of the two
    // outcomes.
    EXPECT_GT(loaded_count, 0);
}
