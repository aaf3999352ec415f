// A run's files in their folder whole or not at all: kept by a commit, as
// links to the temporaries or, where links are refused, as copies; gone
// without one. A set replaces the set before it whole, and a folder the
// run may not write into is said at once.
#include <windows.h>

#include <gtest/gtest.h>

#include "validation/import_patch.h"
#include "program/picture_set.h"
#include "simulator/system_text.h"
#include "test_support.h"

using panelhost::PictureSet;
using panelhost::to_wide;

namespace {

using Bytes = std::vector<std::uint8_t>;

using SetInformation = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);
SetInformation original_set_information;
bool refusing_links;
int links_made;

// Counts the links made, or refuses them as a file system without links.
LONG WINAPI watch_links(HANDLE file, void* status, void* information, ULONG size, int information_class)
{
    constexpr int link_information_class = 11;
    if (information_class != link_information_class)
        return original_set_information(file, status, information, size, information_class);
    if (refusing_links) return LONG(0xC00000BB);  // not supported
    const LONG result = original_set_information(file, status, information, size, information_class);
    links_made += result == 0;
    return result;
}

void write_file(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Makes nothing in the folder, as a folder the run may not write into.
HANDLE WINAPI refuse_making(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

constexpr const char* list = PictureSet::set_list_name;

// Larger than one piece of a copy, and no two pieces alike.
Bytes large_picture()
{
    Bytes bytes(150001);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 251);
    return bytes;
}

// A folder of the test's own beside the tests, empty at the start.
class PictureSetTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        folder = test_folder() + "picture-set-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        empty_folder();
        ASSERT_TRUE(CreateDirectoryW(to_wide(folder).c_str(), nullptr)) << folder;
    }
    void TearDown() override { empty_folder(); }

    // A whole set, one name of it over an older, longer file; then a set
    // with a folder where its last name would go, whose names given before
    // it go again. links: how many the whole set is given.
    void commits_whole_or_none(const char* way, int links)
    {
        const Bytes large = large_picture();
        const Bytes small = {'n', 'e', 'w'};
        write_file(folder + "\\b.png", "an older picture");
        links_made = 0;
        {
            PictureSet set(folder);
            std::string why;
            ASSERT_TRUE(set.open(why)) << why;
            ASSERT_TRUE(set.add("a.png", large, why)) << why;
            ASSERT_TRUE(set.add("b.png", small, why)) << why;
            ASSERT_TRUE(set.commit(why)) << way << ": " << why;
        }
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{list, "a.png", "b.png"})) << way;
        EXPECT_TRUE(file_bytes(folder + "\\a.png") == large) << way;
        EXPECT_TRUE(file_bytes(folder + "\\b.png") == small) << way;
        EXPECT_EQ(links_made, links) << way;
        DeleteFileW(to_wide(folder + "\\a.png").c_str());
        DeleteFileW(to_wide(folder + "\\b.png").c_str());

        ASSERT_TRUE(CreateDirectoryW(to_wide(folder + "\\c.png").c_str(), nullptr));
        {
            PictureSet set(folder);
            std::string why;
            ASSERT_TRUE(set.open(why)) << why;
            for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(set.add(name, large, why)) << why;
            EXPECT_FALSE(set.commit(why)) << way;
            EXPECT_EQ(why.rfind(folder + "/c.png: ", 0), 0u) << way << ": " << why;
            EXPECT_GT(why.size(), folder.size() + 9) << way << ": the system's text is missing";
        }
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{list, "c.png"})) << way;
        RemoveDirectoryW(to_wide(folder + "\\c.png").c_str());
    }

    void empty_folder()
    {
        for (const auto& name : files_in(folder)) {
            DeleteFileW(to_wide(folder + "\\" + name).c_str());
            RemoveDirectoryW(to_wide(folder + "\\" + name).c_str());
        }
        RemoveDirectoryW(to_wide(folder).c_str());
    }
};

}  // namespace

TEST_F(PictureSetTest, ACommitKeepsTheWholeSetOrNoneWithLinksOrCopies)
{
    ImportPatch patch(GetModuleHandleW(nullptr), "ntdll.dll", "NtSetInformationFile", (const void*)&watch_links);
    ASSERT_TRUE(patch.applied());
    original_set_information = SetInformation(patch.original());
    for (const bool refusing : {false, true}) {
        refusing_links = refusing;
        commits_whole_or_none(refusing ? "copied" : "linked", refusing ? 0 : 3);
    }
}

TEST_F(PictureSetTest, ASetEndedWithoutACommitLeavesNothing)
{
    write_file(folder + "\\a.png", "an older picture");
    {
        PictureSet set(folder);
        std::string why;
        ASSERT_TRUE(set.open(why)) << why;
        ASSERT_TRUE(set.add("a.png", large_picture(), why)) << why;
        ASSERT_TRUE(set.add("b.png", {1, 2, 3}, why)) << why;
    }
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"a.png"});
    const std::string older = "an older picture";
    EXPECT_TRUE(file_bytes(folder + "\\a.png") == Bytes(older.begin(), older.end()));
}

TEST_F(PictureSetTest, ASetReplacesTheWholeSetBeforeItAndNothingElse)
{
    write_file(folder + "\\notes.txt", "the user's own");
    auto commit = [&](std::vector<std::string> names) {
        PictureSet set(folder);
        std::string why;
        ASSERT_TRUE(set.open(why)) << why;
        for (const auto& name : names) ASSERT_TRUE(set.add(name, {'n', 'e', 'w'}, why)) << why;
        ASSERT_TRUE(set.commit(why)) << why;
    };
    // A record's three pictures, then a plain run's one under another case
    // of a name of them, then a run with two more.
    commit({"panel.png", "panel-frames.png", "panel-animation.png"});
    commit({"PANEL.png"});
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{list, "notes.txt", "panel.png"}))
        << "the file of a name in either case is replaced, not removed";
    commit({"b.png", "c.png"});
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{list, "b.png", "c.png", "notes.txt"}));
    // A list that names files outside the folder is not followed.
    write_file(folder + "\\" + list, "b.png\nsub/x.png\nsub\\x.png\n");
    CreateDirectoryW(to_wide(folder + "\\sub").c_str(), nullptr);
    write_file(folder + "\\sub\\x.png", "kept");
    commit({"c.png"});
    EXPECT_NE(GetFileAttributesW(to_wide(folder + "\\sub\\x.png").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(to_wide(folder + "\\sub\\x.png").c_str());
}

TEST_F(PictureSetTest, AFolderTheRunMayNotWriteIntoIsSaidAtOnce)
{
    ImportPatch patch(GetModuleHandleW(nullptr), "kernel32.dll", "CreateFileW", (const void*)&refuse_making);
    ASSERT_TRUE(patch.applied());
    PictureSet set(folder);
    std::string why;
    EXPECT_FALSE(set.open(why));
    EXPECT_EQ(why, "cannot write into " + folder + "/: " + panelhost::system_message(ERROR_ACCESS_DENIED));
}
