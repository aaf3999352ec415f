// The validator on modules with one fault each: every fault is found by
// the check made for it, and by no other check of error severity.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "program/panel_run.h"
#include "program/scenario.h"
#include "simulator/module_file.h"
#include "test_support.h"
#include "validation/file_checks.h"
#include "validation/finding_pictures.h"
#include "validation/module_result_text.h"
#include "validation/report_files.h"
#include "validation/validation.h"

using namespace panelhost;

namespace {

// Reads the file as it stands, in binary so that no line end is translated. A file that cannot be
// opened gives an empty vector.
std::vector<std::uint8_t> bytes_of(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A module's file with its records reachable by address, to be changed and
// written beside the tests under another name.
struct ModuleBytes {
    // The bytes are what gets changed and written; the parsed file beside them is read once and
    // keeps describing the module as it was before any change.
    std::vector<std::uint8_t> bytes;
    ModuleFile file;

    explicit ModuleBytes(const std::string& path) : bytes(bytes_of(path))
    {
        file = read_module_file("module", bytes.data(), bytes.size());
    }

    // Turns an address relative to the image base into a pointer into the bytes. With a section
    // that starts at 0x1000 and has its raw data at 0x400, 0x1010 gives offset 0x410. The pointer
    // is good only until the bytes are resized.
    std::uint8_t* at_rva(std::uint32_t rva)
    {
        // The start is compared first because the subtraction is unsigned and would wrap for an
        // address below the section. The raw size is the limit, since what a section has beyond it
        // is not in the file.
        for (const FileSection& s : file.sections)
            if (rva >= s.start && rva - s.start < s.raw_size) return bytes.data() + s.raw_offset + (rva - s.start);
        ADD_FAILURE() << "no raw data at " << rva;
        // The failure is already recorded; this scratch space only gives the caller something to
        // write to, so that the test run goes on instead of crashing.
        static std::uint8_t nowhere[64];
        return nowhere;
    }
    template <typename Record>
    Record& record_at_rva(std::uint32_t rva)
    {
        // A reference into the bytes themselves, so that assigning to a field changes the file
        // that write puts out.
        return *reinterpret_cast<Record*>(at_rva(rva));
    }
    template <typename Record>
    Record& record_at(const void* address)
    {
        // Pointers stored in the file are absolute, made for the preferred image base; taking the
        // base away gives the relative address that at_rva wants.
        return record_at_rva<Record>(std::uint32_t(reinterpret_cast<std::uintptr_t>(address) - file.image_base));
    }
    gaugekit::ModuleLinkage& linkage() { return record_at_rva<gaugekit::ModuleLinkage>(file.linkage); }
    gaugekit::ImportEntry& import_table() { return record_at_rva<gaugekit::ImportEntry>(file.import_table); }
    // Follows the first entry of the gauge list as the bytes hold it now, so it must be called
    // before a change that clears that entry.
    gaugekit::GaugeHeader& header() { return record_at<gaugekit::GaugeHeader>(linkage().gauges[0]); }

    // The directory entries follow the fixed part of the optional header.
    std::uint8_t* directory(int index)
    {
        // Offset 0x3C of the file holds the offset of the PE signature. From there come 4 bytes of
        // signature, 20 of file header and 96 of fixed optional header as a 32-bit module has it,
        // then 8 bytes for each directory. Index 5, the base relocations, is therefore 160 bytes
        // past the signature.
        std::uint32_t pe = 0;
        std::memcpy(&pe, bytes.data() + 0x3C, 4);
        return bytes.data() + pe + 4 + 20 + 96 + 8 * index;
    }

    // The first place in the resource section's raw data that holds bytes.
    std::uint8_t* find_resource_bytes(const std::string& bytes_wanted)
    {
        // Only the first match is given, so the bytes wanted must be chosen such that the first
        // place that holds them is the one to change.
        for (const FileSection& s : file.sections) {
            if (s.name != ".rsrc") continue;
            auto* begin = bytes.data() + s.raw_offset;
            auto* found = std::search(begin, begin + s.raw_size, bytes_wanted.begin(), bytes_wanted.end());
            // std::search returns the end of the range when nothing matches, and the loop then
            // goes on to the next section.
            if (found != begin + s.raw_size) return found;
        }
        ADD_FAILURE() << "no such bytes in the resources";
        static std::uint8_t nowhere[64];
        return nowhere;
    }

    // Puts the changed copy in the test folder under its own name and leaves the fixture alone.
    // The stream closes on return, so the caller can load the path at once; deleting the file is
    // the caller's task.
    std::string write(const std::string& name) const
    {
        const std::string path = test_folder() + name + ".gau";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

// One row of the table below: a module, what to change in it, and what the validator must then
// say. Without a change the fixture is validated where it lies.
struct BrokenModule {
    const char* name;
    const char* fixture;  // a file beside the tests, changed by change
    std::function<void(ModuleBytes&)> change;
    std::vector<std::string> errors;  // the IDs of error severity it must raise, and no other
    std::string warning = "";         // and this one among its warnings
    // The fixture gauge's icon shows its variable as it stands, which the
    // fifth level's extremes refuse: only the plain gauge's faults are
    // validated at that level.
    int level = 4;
};

// GoogleTest finds this by its name and prints a failing row through it, where it would otherwise
// dump the struct's bytes.
void PrintTo(const BrokenModule& c, std::ostream* os) { *os << c.name; }

// Without a level given, every level is asked for, which the fixture gauge does not pass clean.
ValidationResult validated(const std::vector<std::string>& paths, int level = highest_level)
{
    ValidationRequest request;
    request.paths = paths;
    request.level = level;
    return validate(request);
}

// A set, so a check that raises several findings counts once and the order of the findings does
// not matter.
std::set<std::string> ids_of(const ModuleResult& module, Severity severity)
{
    std::set<std::string> ids;
    for (const Finding& finding : module.findings)
        if (check_info(finding.check).severity == severity) ids.insert(check_info(finding.check).id);
    return ids;
}

// Rows with a change work on a copy, so many can start from the same fixture. An empty list of
// errors, as for the missing relocations, demands that no error is raised at all. The search for
// the bitmap header gives its length of 4, because a string made from the literal alone would end
// at the first zero byte.
const BrokenModule broken_modules[] = {
    // No Linkage, and a thread-local storage directory.
    {"NoExportsAndThreadStorage", "fixtures\\NotAGauge.dll", nullptr, {"module.exports", "module.file"}},
    {"P6InstructionsAndACRuntimeCall",
     "fixtures\\P6Library.dll",
     nullptr,
     {"module.exports", "module.imports", "module.instructions"},
     "module.extra_exports"},
    {"CutShort",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { m.bytes.resize(m.file.sections.front().raw_offset + 16); },
     {"module.file"}},
    {"NoRelocations",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { std::memset(m.directory(5), 0, 8); },
     {},
     "module.relocations"},
    // A bitmap's info header is 40 bytes and says so; one that says 12 is
    // the older core header, which the host does not decode.
    {"BitmapWithAnotherHeader",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { m.find_resource_bytes(std::string("\x28\0\0\0", 4))[0] = 12; },
     {"module.bitmaps", "tree.bitmaps"}},
    {"SoundThatIsNoWave",
     "DeiceSwitches.gau",
     [](ModuleBytes& m) { m.find_resource_bytes("WAVE")[3] = 'X'; },
     {"module.sounds"}},
    // Records the host refuses while the module runs.
    {"MouseListWithoutItsEnd", "fixtures\\FixtureMouseNoEnd.gau", nullptr, {"mouse.list"}},
    {"EmptyChildList", "fixtures\\FixtureEmptyNextList.gau", nullptr, {"tree.records"}},
    {"CalibrationTableInReadOnlyData", "fixtures\\FixtureReadOnlyTable.gau", nullptr, {"tree.records"}},
    {"ElementOfAnUnknownType", "fixtures\\FixtureUnknownType.gau", nullptr, {"tree.records"}},
    {"IconWithoutItsBitmap", "fixtures\\FixtureMissingBitmap.gau", nullptr, {"tree.bitmaps"}},
    // What a lifecycle leaves behind for the next.
    {"StateThatSurvivesAKill", "fixtures\\FixtureStateAfterKill.gau", nullptr, {"state.after_kill"}},
    // The plain gauge, clean at every level, with one fault each.
    {"PlainTextPastItsBuffer", "fixtures\\PlainTextPastBuffer.gau", nullptr, {"text.buffer"}, "", 5},
    {"PlainStateThatSurvivesAKill", "fixtures\\PlainStateAfterKill.gau", nullptr, {"state.after_kill"}, "", 5},
    {"PlainResultOfTheRoundingMode", "fixtures\\PlainRoundingMode.gau", nullptr, {"x87.result"}, "", 5},
    {"PlainFaultUnderUnmaskedExceptions", "fixtures\\PlainUnmaskedFault.gau", nullptr, {"module.fault"}, "", 5},
    {"PlainGdiObjectLeakedEachCycle", "fixtures\\PlainGdiLeak.gau", nullptr, {"cycles.growth"}, "", 5},
    {"PlainResourceUsedUnchecked", "fixtures\\PlainUncheckedResource.gau", nullptr, {"module.fault"}, "", 5},
    // The section that holds Linkage made read-only: the host could not
    // store into ImportTable beside it.
    {"ExportsInReadOnlyData",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) {
         // The index is needed as well as the section, since it also tells which section header in
         // the file to change.
         for (std::size_t i = 0; i < m.file.sections.size(); ++i) {
             const FileSection& s = m.file.sections[i];
             if (m.file.linkage >= s.start && m.file.linkage - s.start < s.size) {
                 std::uint32_t pe = 0;
                 std::memcpy(&pe, m.bytes.data() + 0x3C, 4);
                 // The section headers start after the optional header, whose size is read from
                 // offset 16 of the file header.
                 std::uint16_t optional_size = 0;
                 std::memcpy(&optional_size, m.bytes.data() + pe + 4 + 16, 2);
                 // Each section header has 40 bytes, with its flags in the last four. With an
                 // optional header of 224 bytes, the third section's flags are 4 + 20 + 224 + 80 +
                 // 36 = 364 bytes past the signature.
                 std::uint8_t* flags = m.bytes.data() + pe + 4 + 20 + optional_size + 40 * i + 36;
                 // The flags are little-endian, so their highest bit, 0x80000000, is the top bit
                 // of the fourth byte. The mask clears that bit and leaves the other permissions
                 // as they were.
                 flags[3] &= 0x7F;  // IMAGE_SCN_MEM_WRITE off
             }
         }
     },
     {"module.exports"}},
    {"ServicesEntryWithAnotherId",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { m.import_table().id = 14; },
     {"frame.services_entry"}},
    {"LinkageListsNoGauge",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { m.linkage().gauges[0] = nullptr; },
     {"frame.records"}},
    {"HeaderRoutineOutsideTheModule",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) { m.header().update = reinterpret_cast<gaugekit::GaugeRoutine>(std::uintptr_t(0x10)); },
     {"frame.routines"}},
    {"HeaderRoutineInData",
     "fixtures\\FixtureGauge.gau",
     [](ModuleBytes& m) {
         // The address of Linkage lies inside the module but in its data, so a test of the
         // module's bounds alone would let it pass; the row before has an address outside the
         // module.
         m.header().kill = reinterpret_cast<gaugekit::GaugeRoutine>(std::uintptr_t(m.file.image_base + m.file.linkage));
     },
     {"frame.routines"}},
};

// Holds no state: each row of the table becomes a test of its own, so one broken module that fails
// does not hide the others.
class BrokenModules : public ::testing::TestWithParam<BrokenModule> {};

}  // namespace

TEST_P(BrokenModules, RaiseTheirCheckAndNoOtherError)
{
    const BrokenModule& c = GetParam();
    std::string path = test_folder() + c.fixture;
    // A row without a change uses this path as it is; otherwise it is replaced by that of the
    // changed copy.
    if (c.change) {
        ModuleBytes module(path);
        // All changes come before the write, since only what the bytes hold at that moment reaches
        // the disk.
        c.change(module);
        path = module.write(std::string("validator-") + c.name);
    }
    const ValidationResult result = validated({path}, c.level);
    // An assertion that ends the test, because the next line takes the first module.
    ASSERT_EQ(result.modules.size(), 1u);
    const ModuleResult& module = result.modules[0];
    // Whole sets are compared, so a missing error fails the test and so does one too many.
    EXPECT_EQ(ids_of(module, Severity::error), std::set<std::string>(c.errors.begin(), c.errors.end()));
    if (!c.warning.empty()) {
        // Other warnings may stand beside the one named; only its absence is a failure.
        EXPECT_EQ(ids_of(module, Severity::warning).count(c.warning), 1u);
    }
    for (const Finding& finding : module.findings)
        EXPECT_EQ(finding.message.rfind(module.name + ": ", 0), 0u)
            << "the finding names its module: " << finding.message;
    // Only the changed copy is deleted. Without a change the path is the fixture's own, which
    // other tests use.
    if (c.change) DeleteFileA(path.c_str());
}

// The row's name becomes part of the test's name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(OneFaultEach, BrokenModules, ::testing::ValuesIn(broken_modules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validator, FindsNothingInTheDeliverablesOrTheFixtures)
{
    std::vector<std::string> paths;
    for (const char* name : {"LubeDual1",
                             "LubeDual2",
                             "BurnDial2",
                             "BoostDial",
                             "TachDial",
                             "LeverBank",
                             "EngineReadout",
                             "DeiceSwitches"})
        paths.push_back(module_path(name));
    paths.push_back(fixture_path("FixtureGauge"));
    // The fifth level of the eight runs from the command line; it is the
    // plain gauge's alone here.
    ValidationResult result = validated(paths, 4);
    const ValidationResult plain = validated({fixture_path("PlainGauge")}, 5);
    // The two runs are joined into one result, and the paths grow with it, so that the count, the
    // loop and the verdict below cover the plain gauge too.
    result.modules.push_back(plain.modules.at(0));
    paths.push_back(fixture_path("PlainGauge"));
    ASSERT_EQ(result.modules.size(), paths.size());
    for (const ModuleResult& module : result.modules) {
        // The text after the macro is evaluated only when the expectation fails, so the first
        // finding is never taken from an empty list.
        EXPECT_TRUE(module.findings.empty()) << module.name << ": " << module.findings[0].message;
        // An empty list of findings proves little if checks were left out, so it must also be
        // shown that none was.
        EXPECT_TRUE(module.not_run.empty()) << module.name;
    }
    EXPECT_TRUE(passed(result, true));
}

TEST(Validator, RunsTheChecksOfItsLevelAsChosen)
{
    // This file has faults in its imports and its instructions, which makes it fit both for
    // choosing among checks and for a module that is not loaded.
    const std::string p6 = test_folder() + "fixtures\\P6Library.dll";
    ValidationRequest request;
    request.paths = {p6};
    request.level = 1;
    const auto level_one = validate(request);
    // The checks listed in the result are those chosen for the run, whatever they found.
    for (const Check check : level_one.checks) EXPECT_EQ(check_info(check).level, 1) << check_info(check).id;

    // A check named in both lists is skipped: of the two asked for, only module.imports is left,
    // although the file breaks both.
    request.only = {"module.imports", "module.instructions"};
    request.skip = {"module.instructions"};
    const auto chosen = validate(request);
    ASSERT_EQ(chosen.checks, std::vector<Check>{Check::module_imports});
    EXPECT_EQ(ids_of(chosen.modules.at(0), Severity::error), std::set<std::string>{"module.imports"});

    // A file the load would refuse again is not loaded: the checks of the
    // levels above the file's are said not to have run, and only those.
    request = {};
    // The request was reset just before, so the choice of checks and the level above no longer
    // apply.
    request.paths = {p6};
    const auto every_level = validate(request);
    std::set<Check> expected, not_run;
    // What is expected is worked out from the check table and the level the result reports, so a
    // check added later is covered without a change here.
    for (const CheckInfo& info : all_checks())
        if (info.level >= 2 && info.level <= every_level.level) expected.insert(info.check);
    // Gathered into a set, because the order in which the checks are listed does not matter.
    for (const Check check : every_level.modules.at(0).not_run) not_run.insert(check);
    EXPECT_EQ(not_run, expected);
}

TEST(Validator, TakesAFolderAsItsModules)
{
    // Level 1 is enough, as only the names of the modules found are looked at.
    const ValidationResult result = validated({test_folder() + "fixtures"}, 1);
    std::set<std::string> names;
    for (const ModuleResult& module : result.modules) names.insert(module.name);
    EXPECT_EQ(names.count("FixtureGauge.gau"), 1u);
    EXPECT_EQ(names.count("P6Library.dll"), 0u) << "only .gau files are a folder's modules";
}

TEST(CheckTable, GivesEveryCheckOneEntryWithAStableId)
{
    std::set<std::string> ids;
    std::set<Check> checks;
    for (const CheckInfo& info : all_checks()) {
        // insert gives false as its second value when the ID is already there, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(info.id).second) << info.id;
        EXPECT_TRUE(checks.insert(info.check).second) << info.id;
        EXPECT_GE(info.level, 1);
        EXPECT_NE(std::strlen(info.advice), 0u) << info.id;
        // Compares addresses: looking up an ID must lead back to this very entry, not to an equal
        // one.
        EXPECT_EQ(check_called(info.id), &info);
    }
    // check_count counts unnamed too, hence the one less. With duplicates ruled out above, an
    // equal count means that no check lacks its entry.
    EXPECT_EQ(checks.size(), std::size_t(check_count - 1)) << "every Check but unnamed is in the table";
    EXPECT_EQ(checks.count(Check::unnamed), 0u);
}

TEST(ModuleImports, AreWindows95AndDirectSoundFunctionsOnly)
{
    // A function is judged together with its library: Polyline is allowed from GDI32 and refused
    // from USER32.
    struct Import {
        const char* library;
        const char* name;
        bool allowed;
    };
    const Import imports[] = {
        {"GDI32.dll", "Polyline", true},
        {"USER32.dll", "LoadCursorA", true},
        {"kernel32.DLL", "GetTickCount", true},  // a library's name in any case
        {"DSOUND.dll", "DirectSoundEnumerateA", true},
        {"GDI32.dll", "TextOutW", true},       // a Unicode form Windows 95 carries out
        {"USER32.dll", "LoadCursorW", false},  // one it has only as a stub
        // Functions of later systems.
        {"KERNEL32.dll", "GetTickCount64", false},
        {"KERNEL32.dll", "GetFileAttributesExA", false},
        {"KERNEL32.dll", "GetLongPathNameA", false},
        {"GDI32.dll", "AlphaBlend", false},
        {"GDI32.dll", "GradientFill", false},
        {"GDI32.dll", "TransparentBlt", false},
        {"GDI32.dll", "SetLayout", false},
        {"DSOUND.dll", "DirectSoundCreate8", false},
        // A function of another library, and one of the C runtime.
        {"USER32.dll", "Polyline", false},
        {"msvcrt.dll", "strlen", false},
    };
    // Each import is checked in a file record of its own that holds nothing else, so a finding can
    // come only from that import.
    for (const Import& import : imports) {
        ModuleFile file;
        // The third value is the ordinal, 0 here as the function is imported by name; the last is
        // the entry's address, which the message shows as 0x00005028.
        file.imported_functions.push_back({import.library, import.name, 0, 0x5028});
        std::vector<Finding> found;
        check_imports("Importer.gau", file, found);
        if (import.allowed) {
            EXPECT_TRUE(found.empty()) << import.name << " of " << import.library;
            // Goes on to the next import, since the assertions below are for a refused one.
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << import.name << " of " << import.library;
        EXPECT_EQ(found[0].check, Check::module_imports);
        EXPECT_EQ(found[0].message,
                  std::string("Importer.gau: import table entry at RVA 0x00005028: ") + import.name + " of " +
                      import.library + ": not a Windows 95 or DirectSound function");
    }
    // An import with an empty name and an ordinal. The library is an allowed one, so the finding
    // comes from the missing name.
    ModuleFile by_ordinal;
    by_ordinal.imported_functions.push_back({"GDI32.dll", "", 7, 0x5028});
    std::vector<Finding> found;
    check_imports("Importer.gau", by_ordinal, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("ordinal 7 of GDI32.dll: not a named function"), std::string::npos);
}

// Writes a result as text, reads it back and compares it field by field. The strings are chosen to
// be hard to carry in lines of text.
TEST(ModuleResultText, GivesTheResultBackWhole)
{
    ModuleResult module{"Odd Name.gau", "C:\\gauges\\Odd Name.gau"};
    // The place ends in a backslash and an n, while the message has real line ends and that same
    // pair of characters. A writer that did not escape the backslash itself would give one back as
    // the other.
    module.findings.push_back({Check::text_buffer,
                               "element root.next_list[1] \\n",
                               "line one\nline two\r\n\\n not an escape",
                               "panelhost --validate --only text.buffer \"C:\\gauges\\Odd Name.gau\""});
    // Empty strings must come back empty, without taking in the field that follows.
    module.findings.push_back({Check::cycle_growth, "", ""});
    // What a report shows beside a finding: its scenario and its pictures.
    Finding& shown = module.findings.front();
    shown.scenario = {"cruise", 90, "frame 1\nset 504 1\n"};
    shown.pictures.push_back({"found: after kill", "found", Image(2, 1)});
    // The second pixel's bytes all differ, so one lost, swapped or cut off would show.
    shown.pictures.back().image.pixels = {0xFF00FF00u, 0x12ABCDEFu};
    shown.pictures.push_back({"expected", "expected", Image(1, 1, 0)});
    module.not_run = {Check::state_after_kill, Check::x87_result};
    const std::string text = module_result_text(module);
    ModuleResult back;
    // The test ends here if the text is not read, since the comparisons need what it gives; the
    // text is shown to help find out why.
    ASSERT_TRUE(read_module_result(text, back)) << text;
    EXPECT_EQ(back.name, module.name);
    EXPECT_EQ(back.path, module.path);
    // The counts are asserted before the loop, which indexes both lists by the length of the
    // first.
    ASSERT_EQ(back.findings.size(), module.findings.size());
    for (std::size_t i = 0; i < module.findings.size(); ++i) {
        EXPECT_EQ(back.findings[i].check, module.findings[i].check);
        EXPECT_EQ(back.findings[i].place, module.findings[i].place);
        EXPECT_EQ(back.findings[i].message, module.findings[i].message);
        EXPECT_EQ(back.findings[i].reproduce, module.findings[i].reproduce);
        EXPECT_EQ(back.findings[i].scenario.preset, module.findings[i].scenario.preset);
        EXPECT_EQ(back.findings[i].scenario.frames, module.findings[i].scenario.frames);
        EXPECT_EQ(back.findings[i].scenario.steps, module.findings[i].scenario.steps);
        ASSERT_EQ(back.findings[i].pictures.size(), module.findings[i].pictures.size());
        for (std::size_t p = 0; p < module.findings[i].pictures.size(); ++p) {
            const FindingPicture &sent = module.findings[i].pictures[p], &got = back.findings[i].pictures[p];
            EXPECT_EQ(got.caption, sent.caption);
            EXPECT_EQ(got.name, sent.name);
            EXPECT_EQ(got.image.width, sent.image.width);
            EXPECT_EQ(got.image.height, sent.image.height);
            EXPECT_EQ(got.image.pixels, sent.image.pixels);
        }
    }
    EXPECT_EQ(back.not_run, module.not_run);
    // A text cut short before its end, or with more after it, is no result.
    for (std::size_t cut = 0; cut + 1 < text.size(); ++cut) {
        // A new result for each cut, so that nothing read from the one before is left in it.
        ModuleResult part;
        EXPECT_FALSE(read_module_result(text.substr(0, cut), part)) << text.substr(0, cut);
    }
    EXPECT_FALSE(read_module_result(text + "end\n", back));
}

TEST(Validator, HoldsTheVariablesItIsGivenThroughTheLifecycle)
{
    // Each fixture runs clean at cruise and faults at the value held.
    struct Held {
        const char* fixture;
        std::int32_t variable;
        double value;
        Check check;
    };
    // Each fixture is validated twice with the same request: first without settings, which must
    // find nothing, then with its variable held, which must give exactly one finding. This shows
    // that the held value causes it.
    for (const Held& held :
         {Held{"FixtureTextField", 504, 1, Check::text_buffer}, Held{"FixtureFaulting", 503, 1, Check::module_fault}}) {
        ValidationRequest request;
        request.paths = {fixture_path(held.fixture)};
        // Left out because that instruction would be a finding of its own and spoil the clean
        // first run.
        request.skip = {"module.instructions"};  // the faulting fixture's trap is a ud2
        EXPECT_TRUE(validate(request).modules.at(0).findings.empty()) << held.fixture;
        request.settings = {{held.variable, held.value}};
        const ValidationResult result = validate(request);
        ASSERT_EQ(result.modules.at(0).findings.size(), 1u) << held.fixture;
        const Finding& finding = result.modules[0].findings[0];
        EXPECT_EQ(finding.check, held.check) << finding.message;
        // A run of one frame at cruise, the variable held, is the lifecycle.
        EXPECT_EQ(finding.scenario.preset, "cruise");
        EXPECT_EQ(finding.scenario.frames, 1);
        // The search begins with a line end, so the step must start a line of its own and cannot
        // match inside another. For variable 504 it is "0 set 504 1" after the line end: at 0, set
        // 504 to 1.
        const std::string set = "\n0 set " + std::to_string(held.variable) + " 1";
        EXPECT_NE(finding.scenario.steps.find(set), std::string::npos) << finding.scenario.steps;
    }
}

TEST(Validator, FliesTheModuleAndWorksEveryMouseArea)
{
    // The faulting fixture's click callback faults at 5: one lifecycle
    // clicks nothing, the flight level presses every area, in each drive.
    ValidationRequest request;
    request.paths = {fixture_path("FixtureFaulting")};
    request.skip = {"module.instructions"};  // its trap is a ud2
    // The value is held at both levels below, so the level alone makes the difference between no
    // finding and three.
    request.settings = {{503, 5}};
    request.level = 3;
    // Shows that holding 5 does no harm as long as nothing is clicked.
    EXPECT_TRUE(validate(request).modules.at(0).findings.empty());
    request.level = 4;
    const ModuleResult module = validate(request).modules.at(0);
    // One finding for each drive: a fault in one does not keep the next from being flown.
    ASSERT_EQ(module.findings.size(), 3u);
    const char* drives[] = {"the default flight", "the cruise preset", "the cold preset"};
    for (std::size_t i = 0; i < 3; ++i) {
        const Finding& finding = module.findings[i];
        EXPECT_EQ(finding.check, Check::module_fault) << finding.message;
        // Only the beginning is compared, since which mouse area faults is for the fixture to
        // decide.
        EXPECT_EQ(finding.place.rfind(std::string(drives[i]) + ", mouse area ", 0), 0u) << finding.place;
        EXPECT_NE(finding.message.find("mouse callback"), std::string::npos) << finding.message;
        EXPECT_NE(finding.message.find("(in " + finding.place + ")"), std::string::npos) << finding.message;
    }

    // A run of a module alone flies no flight; each preset's drive is a
    // scenario, the press that faulted its last step, before the last
    // frame, which the run of the report's command plays to the same
    // fault.
    EXPECT_TRUE(module.findings[0].scenario.steps.empty());
    EXPECT_EQ(module.findings[1].scenario.preset, "cruise");
    EXPECT_EQ(module.findings[2].scenario.preset, "cold");
    // Starts at 1 because the first finding, from the default flight, has no steps to parse.
    for (std::size_t i = 1; i < 3; ++i) {
        std::vector<ScenarioStep> steps;
        std::vector<std::string> errors;
        EXPECT_TRUE(parse_scenario("scenario", module.findings[i].scenario.steps, steps, errors)) << errors.at(0);
        ASSERT_FALSE(steps.empty());
        // A press is followed by its release, so the release stands last.
        EXPECT_EQ(steps.back().action, ScenarioStep::Action::release);
        // Frames count from 0, so the last is one less than their number. With 90 frames the last
        // is 89, and the release, its time multiplied by the rate, must fall strictly between 88
        // and 89. One frame is then still to come after it.
        const long long last_frame = module.findings[i].scenario.frames - 1;
        EXPECT_LT(steps.back().time * default_rate, double(last_frame));
        EXPECT_GT(steps.back().time * default_rate, double(last_frame - 1));
    }
    ValidationResult result;
    result.modules = {module};
    const ReportAttachments files = attachments_of(test_folder() + "validator-scenario.json", result);
    // Two files for three findings, since one without steps gets none. The lists are therefore out
    // of step: finding 1, at cruise, belongs to scenario file 0.
    ASSERT_EQ(files.scenarios.size(), 2u);
    const FindingFiles& cruise = files.findings.at(0).at(1);
    EXPECT_EQ(cruise.scenario, "validator-scenario-scenarios/" + files.scenarios[0].first);
    // The call also fails when the folder is there from an earlier run, which is no obstacle here.
    ASSERT_TRUE(CreateDirectoryA(files.scenarios_folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::string scenario_file = files.scenarios_folder + files.scenarios[0].first;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the program reads it.
    std::ofstream(scenario_file, std::ios::binary) << files.scenarios[0].second;
    ASSERT_EQ(cruise.scenario_run.rfind("panelhost ", 0), 0u) << cruise.scenario_run;
    // run_program takes the program's name apart from its arguments, so the first word of the
    // command is cut off. The rest is run just as the report gives it.
    const ProgramRun played = run_program("panelhost", cruise.scenario_run.substr(std::strlen("panelhost ")));
    // The replay must fail, and the next line makes sure that it fails in a mouse callback and not
    // for some other reason.
    EXPECT_EQ(played.exit_code, 1u) << played.output;
    EXPECT_NE(played.output.find("mouse callback"), std::string::npos) << played.output;
    // The file goes first, because Windows removes only an empty folder.
    DeleteFileA(scenario_file.c_str());
    RemoveDirectoryA(files.scenarios_folder.c_str());
}

TEST(Validator, OutlinesTheElementItFindsShownOtherwise)
{
    // The plain gauge's readout counts its kills: after one it reads 1,
    // where a fresh load reads 0. Outside the outline both pictures agree,
    // inside they do not.
    const ModuleResult module = validated({fixture_path("PlainStateAfterKill")}, 4).modules.at(0);
    ASSERT_FALSE(module.findings.empty());
    const Finding& finding = module.findings[0];
    ASSERT_EQ(finding.check, Check::state_after_kill);
    // Both pictures are needed below: what was found comes first, what was expected second.
    ASSERT_EQ(finding.pictures.size(), 2u);
    const Image &found = finding.pictures[0].image, &expected = finding.pictures[1].image;
    EXPECT_EQ(finding.pictures[0].name, "found");
    EXPECT_EQ(finding.pictures[1].name, "expected");
    // Equal sizes let one pair of loops and the same coordinates serve both pictures.
    ASSERT_EQ(found.width, expected.width);
    ASSERT_EQ(found.height, expected.height);
    // Finds the outline by its colour and returns the smallest box around it. Each pixel is added
    // as a box of one by one: the one at 5, 7 becomes 5, 7, 6, 8, so the right and bottom edges
    // lie one past the last pixel.
    auto outline_of = [](const Image& image) {
        Rect box;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) == outline_colour) box = bounding(box, {x, y, x + 1, y + 1});
        return box;
    };
    const Rect box = outline_of(found);
    // Both pictures must be outlined in the same place, or the comparison below would have no
    // single inside and outside.
    EXPECT_EQ(outline_of(expected), box);
    ASSERT_FALSE(box.empty());
    // With an outline around the whole gauge no pixel would lie outside it, and the comparison
    // there would prove nothing.
    EXPECT_FALSE(box == whole(found)) << "the readout is not the whole gauge";
    bool inside_differs = false;
    for (int y = 0; y < found.height; ++y)
        for (int x = 0; x < found.width; ++x) {
            // The right and bottom edges are left out, to match the boxes built above. The
            // outline's own pixels count as inside.
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            // One differing pixel inside is enough, so the answers are gathered over the whole
            // picture, while outside the first difference ends the test.
            if (inside)
                inside_differs |= found.at(x, y) != expected.at(x, y);
            else
                ASSERT_EQ(found.at(x, y), expected.at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(inside_differs);
    EXPECT_TRUE(finding.scenario.steps.empty()) << "no scenario kills a gauge and starts it again";
}

TEST(Validator, SetsEveryVariableReadToItsExtremes)
{
    // The text field writes past its buffer for any value of 504 but 0,
    // which the cruise preset holds.
    ValidationRequest request;
    request.paths = {fixture_path("FixtureTextField")};
    request.level = 4;
    // Level 4 leaves the variable as the preset has it, so the fault found below comes from what
    // level 5 adds.
    EXPECT_TRUE(validate(request).modules.at(0).findings.empty());
    request.level = 5;
    // Keeps what other checks may say about the extremes out of the findings, so that the first
    // one is about the buffer.
    request.only = {"text.buffer"};
    const ModuleResult module = validate(request).modules.at(0);
    ASSERT_FALSE(module.findings.empty());
    // The place names the variable and the value it was set to. The order counts here: NaN must be
    // the value reported first.
    EXPECT_EQ(module.findings[0].place, "variable 504 at NaN") << module.findings[0].message;
}

TEST(Validator, ReplaysItsFuzzFromTheSeed)
{
    // The fixture's icon shows its variable raw: the fuzz soon hands it a
    // value that is no image index, or another callback one it refuses.
    auto fuzzed = [](std::uint64_t seed) {
        ValidationRequest request;
        request.paths = {fixture_path("FixtureGauge")};
        request.level = 5;
        request.seed = seed;
        std::vector<std::string> places;
        const ValidationResult result = validate(request);
        for (const Finding& finding : result.modules.at(0).findings)
            if (finding.place.rfind("the fuzz", 0) == 0) places.push_back(finding.place);
        return places;
    };
    const auto first = fuzzed(7);
    // One place, not a list of them: the fuzz reports a single finding for this gauge, and its
    // step is part of the text.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("the fuzz of seed 7, step ", 0), 0u) << first[0];
    // The place includes the step, so the same seed must lead to the fault at the same step, not
    // merely to some fault.
    EXPECT_EQ(fuzzed(7), first);
    EXPECT_NE(fuzzed(8), first);
}

TEST(Validator, NamesTheCommandThatReproducesAFinding)
{
    ValidationRequest request;
    request.paths = {fixture_path("PlainRoundingMode")};
    request.level = 5;
    request.seed = 3;
    // The setting has to come back in the command below as 137=0.25; this fraction is exact in
    // binary, so no rounding can blur its text.
    request.settings = {{137, 0.25}};
    const ModuleResult module = validate(request).modules.at(0);
    ASSERT_EQ(module.findings.size(), 1u);
    // Level, seed and setting are repeated from the request, and the command is narrowed to the
    // one check that raised the finding. The module's path comes last, as it was given.
    EXPECT_EQ(module.findings[0].reproduce,
              "panelhost --validate --level 5 --seed 3 --set 137=0.25 --only x87.result " + request.paths[0]);
    EXPECT_EQ(module.findings[0].pictures.size(), 2u) << "the x87 setting's picture beside the host's own";
    EXPECT_TRUE(module.findings[0].scenario.steps.empty()) << "no scenario sets the x87 control word";
}
