/*
 * Shared helpers for the artwork tests: they load committed bitmaps, hand out one generated
 * result, classify mark colours by thresholds and prepare temporary folders.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include "dib.h"

std::filesystem::path committed_resources() { return ARTWORK_RESOURCES_DIR; }

IndexedImage committed_bitmap(const std::string& path)
{
    bool found = false;
    const std::vector<std::uint8_t> bytes = read_file_bytes(committed_resources() / path, &found);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; after a failure
    // the caller carries on with a default image.
    EXPECT_TRUE(found) << path;
    std::string why;
    std::optional<IndexedImage> image = decode_dib(bytes, &why);
    EXPECT_TRUE(image.has_value()) << path << ": " << why;
    return image.value_or(IndexedImage{});
}

const Generation& generated_everything()
{
    static const Generation generation = generate_everything();
    return generation;
}

bool is_mark_white(Rgb c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; }
bool is_mark_red(Rgb c) { return c.r >= 170 && c.g < 90 && c.b < 90; }

std::filesystem::path fresh_temporary_folder(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("artwork-test-" + name);
    // Clears leftovers from an earlier run; callers using the same name share one folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
