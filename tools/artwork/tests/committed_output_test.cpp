/*
 * Guards the link between the generator and the files committed from it. One test regenerates
 * everything and compares it with the committed resources. The others run small made-up bitmaps
 * through a temporary folder, to show that one bad drawing prevents every write and that the
 * comparison reports changed and missing files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "outside_mask.h"
#include "paint.h"
#include "test_support.h"

namespace {

TEST(CommittedOutput, RegeneratingReproducesEveryCommittedFile)
{
    const Generation& g = generated_everything();
    ASSERT_TRUE(g.problems.empty()) << g.problems.front();
    // The comparison passes over files that the generator did not make, so this count catches a
    // resource that has dropped out of the generator.
    EXPECT_EQ(g.files.size(), 33u);  // 30 gauge bitmaps, the default panel's background and 2 sounds
    const std::vector<std::string> differences = compare_with(committed_resources(), g.files);
    EXPECT_TRUE(differences.empty()) << differences.front() << " (run the regenerate target and commit resources/)";
}

void write_text(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends unchanged, and the temporary stream closes at the end of the
    // statement, before the file is read again.
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = read_file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

Drawing grey_square(bool with_black_spot)
{
    // The spot at (3, 3) is well away from the notched corners, so it counts as black inside the
    // artwork. The flag is captured by value because the painting runs after this function has
    // returned.
    return {8,
            8,
            [with_black_spot](cairo_t* cr) {
                cairo_rectangle(cr, 0, 0, 8, 8);
                set_colour(cr, Rgb{90, 90, 90});
                cairo_fill(cr);
                if (with_black_spot) {
                    cairo_rectangle(cr, 3, 3, 1, 1);
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_fill(cr);
                }
            },
            outside_corner_notches(8, 8, 2),
            {}};
}

TEST(CommittedOutput, ABadDrawingStopsTheWholeWriteAndNamesIt)
{
    const std::filesystem::path dir = fresh_temporary_folder("refusal");
    // The old contents are plain text, so any overwriting would show. The good bitmap comes first
    // to prove that it is not written before the bad ones are found.
    write_text(dir / "Good/1.bmp", "kept");
    write_text(dir / "Bad/2.bmp", "kept");
    const std::vector<BitmapResource> bitmaps = {
        {{"Good"}, 1, 8, 8, [] { return grey_square(false); }},
        {{"Bad"}, 2, 8, 8, [] { return grey_square(true); }},
        {{"Bad"}, 3, 9, 8, [] { return grey_square(false); }},  // wrong size
    };
    std::ostringstream messages;
    EXPECT_FALSE(generate_and_write(bitmaps, {}, dir, messages));
    EXPECT_NE(messages.str().find("Bad/2.bmp: pure black painted inside the artwork"), std::string::npos)
        << messages.str();
    // The second bad bitmap is reported too: generation goes on after the first failure.
    EXPECT_NE(messages.str().find("Bad/3.bmp: canvas is 8 x 8 but the bitmap must be 9 x 8"), std::string::npos)
        << messages.str();
    EXPECT_EQ(read_text(dir / "Good/1.bmp"), "kept");
    EXPECT_EQ(read_text(dir / "Bad/2.bmp"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "Bad/3.bmp"));
}

TEST(CommittedOutput, CheckFindsChangedAndMissingFilesAndIgnoresOthers)
{
    const std::filesystem::path dir = fresh_temporary_folder("check");
    // One resource with two folder names yields two files, One/7.bmp and Two/7.bmp.
    const std::vector<BitmapResource> bitmaps = {{{"One", "Two"}, 7, 8, 8, [] { return grey_square(false); }}};
    std::ostringstream messages;
    ASSERT_TRUE(generate_and_write(bitmaps, {}, dir, messages)) << messages.str();
    const Generation g = generate(bitmaps, {});
    // A stray file that the generator does not know must not count as a difference.
    write_text(dir / "contact-sheet.png", "not ours");
    EXPECT_TRUE(compare_with(dir, g.files).empty());

    write_text(dir / "One/7.bmp", "changed");
    std::filesystem::remove(dir / "Two/7.bmp");
    EXPECT_EQ(compare_with(dir, g.files), (std::vector<std::string>{"differs: One/7.bmp", "missing: Two/7.bmp"}));
}

}  // namespace
