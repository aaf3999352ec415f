// The panel host program and the file system: names in any script, two
// modules of one file name, and pictures written all or none, run as a user
// would run the program.
#include <windows.h>

#include "simulator/system_text.h"
#include "test_support.h"

using panelhost::to_wide;

namespace {

// Works depth first, because RemoveDirectoryW takes only an empty folder. A path that doesn't
// exist is harmless: the search finds nothing and the final call just fails. No result is checked
// here; a folder that could not be cleared shows up when SetUp tries to make it anew.
void remove_tree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // The search also returns the folder itself and its parent; following ".." would climb
            // out and delete the neighbours.
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(path + L"\\" + name);
            else
                DeleteFileW((path + L"\\" + name).c_str());
        } while (FindNextFileW(search, &entry));
        // An open search keeps hold of the folder, so it has to end before the folder can be
        // removed.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// A folder of the test's own beside the tests, empty at the start.
class PanelhostFiles : public ::testing::Test {
protected:
    // Narrow text, since it also goes into command lines and expected messages; to_wide converts
    // it at each system call.
    std::string folder;

    void SetUp() override
    {
        folder = test_folder() + "files-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was cut short never reached TearDown, and CreateDirectoryW fails on a folder
        // that already exists.
        remove_tree(to_wide(folder));
        ASSERT_TRUE(CreateDirectoryW(to_wide(folder).c_str(), nullptr)) << folder;
    }
    void TearDown() override { remove_tree(to_wide(folder)); }

    // Copies a fixture gauge to folder\<relative>, making its folder.
    std::string copy_fixture(const std::string& fixture, const std::string& relative)
    {
        const std::string target = folder + "\\" + relative;
        // Makes one level only, so relative may name at most one new folder. The result is ignored
        // because a second copy into the same folder finds it already there.
        CreateDirectoryW(to_wide(target.substr(0, target.find_last_of('\\'))).c_str(), nullptr);
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
        EXPECT_TRUE(CopyFileW(to_wide(fixture_path(fixture)).c_str(), to_wide(target).c_str(), FALSE)) << target;
        return target;
    }
};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// The list of a run's set, which names its files for the next run there.
const std::string list = ".panelhost-set";

}  // namespace

TEST_F(PanelhostFiles, NamesInAnyScriptAreReadAndWritten)
{
    // Folder and file names both hold a space as well as letters beyond ASCII, hence the quotes on
    // the command line.
    const std::string gauge = copy_fixture("FixtureGauge", "Приборы ö\\Давление №1.gau");
    const std::string out = folder + "\\Картинки ü";
    const ProgramRun run = run_program("panelhost", "--out " + quoted(out) + " " + quoted(gauge));
    EXPECT_EQ(run.exit_code, 0u) << run.output;
    EXPECT_NE(run.output.find("panelhost: wrote " + out + "/Давление №1.png (64 x 48)"), std::string::npos)
        << run.output;
    EXPECT_EQ(files_in(out), (std::vector<std::string>{list, "Давление №1.png"}))
        << "no temporary file may stay behind";
}

TEST_F(PanelhostFiles, ASecondModuleOfTheSameFileNameGetsANumberedPicture)
{
    // The three names differ only in case, which Windows treats as one file, so the later two need
    // numbers although their spelling is different.
    const std::string first = copy_fixture("FixtureGauge", "a\\Same.gau");
    const std::string second = copy_fixture("FixtureTwin", "b\\SAME.gau");
    const std::string third = copy_fixture("FixtureGauge", "c\\same.gau");
    // With several gauges the panel's own picture takes panel.png, so a module called panel has to
    // move to panel-2.png.
    const std::string named_panel = copy_fixture("FixtureTwin", "c\\panel.gau");
    const std::string out = folder + "\\out";
    const ProgramRun run =
        run_program("panelhost", "--out " + quoted(out) + " " + first + " " + second + " " + third + " " + named_panel);
    EXPECT_EQ(run.exit_code, 0u) << run.output;
    // The expected order is by character code: capitals before small letters, and "-" before ".",
    // which puts panel-2.png ahead of panel.png.
    EXPECT_EQ(files_in(out),
              (std::vector<std::string>{list, "SAME-2.png", "Same.png", "panel-2.png", "panel.png", "same-3.png"}))
        << run.output;
    EXPECT_NE(run.output.find("/SAME-2.png (64 x 48), the picture of " + second), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/panel-2.png (64 x 48), the picture of " + named_panel), std::string::npos)
        << run.output;
}

TEST_F(PanelhostFiles, APanelPictureThatCannotBeWrittenTakesTheGaugesPicturesWithIt)
{
    const std::string out = folder + "\\out";
    ASSERT_TRUE(CreateDirectoryW(to_wide(out).c_str(), nullptr));
    // A folder where the panel's picture would go.
    ASSERT_TRUE(CreateDirectoryW(to_wide(out + "\\panel.png").c_str(), nullptr));
    const ProgramRun run = run_program(
        "panelhost", "--out " + quoted(out) + " " + fixture_path("FixtureGauge") + " " + fixture_path("FixtureTwin"));
    EXPECT_EQ(run.exit_code, 1u) << run.output;
    EXPECT_NE(run.output.find("panelhost: cannot write " + out + "/panel.png: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("; no picture of the run is kept"), std::string::npos) << run.output;
    // What remains is the blocking folder itself; neither a gauge's picture nor the set's list is
    // left beside it.
    EXPECT_EQ(files_in(out), std::vector<std::string>{"panel.png"}) << run.output;
    EXPECT_EQ(run.output.find("wrote"), std::string::npos) << run.output;
}

TEST_F(PanelhostFiles, ARunReplacesTheSetOfARunOfAnotherKindWhole)
{
    const std::string out = folder + "\\out";
    ASSERT_TRUE(CreateDirectoryW(to_wide(out).c_str(), nullptr));
    // A file that no run wrote, so it is in no list and must outlast both runs.
    HANDLE own = CreateFileW(to_wide(out + "\\notes.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(own);
    const std::string gauge = fixture_path("FixtureGauge");
    const ProgramRun recorded = run_program("panelhost", "--record --seconds 0.2 --out " + quoted(out) + " " + gauge);
    ASSERT_EQ(recorded.exit_code, 0u) << recorded.output;
    EXPECT_EQ(
        files_in(out),
        (std::vector<std::string>{list, "FixtureGauge.png", "notes.txt", "panel-animation.png", "panel-frames.png"}));
    const ProgramRun plain = run_program("panelhost", "--out " + quoted(out) + " " + gauge);
    EXPECT_EQ(plain.exit_code, 0u) << plain.output;
    // The plain run makes neither panel-animation.png nor panel-frames.png, so their absence shows
    // that the earlier set was removed and not merely written over.
    EXPECT_EQ(files_in(out), (std::vector<std::string>{list, "FixtureGauge.png", "notes.txt"})) << plain.output;
}

TEST_F(PanelhostFiles, AFolderThatCannotBeMadeSaysWhatTheSystemSaid)
{
    // Windows limits a single name to 255 characters, so making this folder fails on any machine.
    const std::string out = folder + "\\" + std::string(300, 'n');
    const ProgramRun run = run_program("panelhost", "--out " + out + " " + fixture_path("FixtureGauge"));
    EXPECT_EQ(run.exit_code, 1u) << run.output;
    const std::string said = "panelhost: cannot make the folder " + out + ": ";
    const auto at = run.output.find(said);
    ASSERT_NE(at, std::string::npos) << run.output;
    // Measures the text between the message's last ": " and the end of its line. With no reason
    // given the line would end at once, giving 0.
    EXPECT_GT(run.output.find_first_of("\r\n", at) - (at + said.size()), 2u) << "the system's text is missing";
}

TEST_F(PanelhostFiles, APanelThatFaultsPartWayWritesNoPictureAtAll)
{
    // The panel file names its gauges without a folder, so both modules lie beside it. This copy
    // also makes the gauges folder, which write needs because it makes none.
    copy_fixture("FixtureGauge", "gauges\\FixtureGauge.gau");
    copy_fixture("FixtureFaulting", "gauges\\FixtureFaulting.gau");
    auto write = [&](const std::string& name, const std::string& text) {
        HANDLE file =
            CreateFileW(to_wide(folder + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
        // The file was opened without sharing, so the program could not read it until this handle
        // is closed.
        CloseHandle(file);
        return folder + "\\" + name;
    };
    // gauge01 stands on the third line, which is the 3 in the message expected below; at x = 80 it
    // also clears the first gauge's 64 pixels.
    const std::string panel =
        write("gauges\\panel.cfg", "[Window00]\ngauge00=FixtureGauge, 0, 0\ngauge01=FixtureFaulting, 80, 0\n");
    // Frames run, a snapshot is taken, and then the second gauge faults.
    const std::string scenario = write("steps.txt", "0.2 snapshot early.png\n0.5 set 503 1\n");
    const std::string out = folder + "\\out";
    // The one second recorded has to reach past the fault at 0.5, and the snapshot at 0.2 has to
    // come before it, so that there is already a picture to withhold.
    const ProgramRun run = run_program("panelhost",
                                       "--preset cold --record --seconds 1 --scenario " + quoted(scenario) + " --out " +
                                           quoted(out) + " " + quoted(panel));
    EXPECT_EQ(run.exit_code, 1u) << run.output;
    EXPECT_NE(run.output.find("panelhost: " + panel +
                              ":3: gauge01: FixtureFaulting.gau: update: the module's code "
                              "faulted"),
              std::string::npos)
        << run.output;
    // Not even the output folder exists, so the early snapshot never reached it.
    EXPECT_EQ(GetFileAttributesW(to_wide(out).c_str()), INVALID_FILE_ATTRIBUTES) << run.output;
}
