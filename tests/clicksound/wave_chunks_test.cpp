// Finding the format and the samples in crafted RIFF images and in the two
// click resources: every length is checked against the end of the form and
// of the image, and no length, however large, wraps the search around.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "wave_chunks.h"

using clicksound::find_wave_chunks;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_id(Bytes& bytes, const char* id) { bytes.insert(bytes.end(), id, id + 4); }

void put_32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// A chunk with its contents and, after an odd length, the pad byte. A stated
// length other than the contents' own makes a lying header.
Bytes chunk(const char* id, Bytes contents, std::optional<std::uint32_t> stated_length = {})
{
    Bytes bytes;
    put_id(bytes, id);
    put_32(bytes, stated_length.value_or(std::uint32_t(contents.size())));
    bytes.insert(bytes.end(), contents.begin(), contents.end());
    if (contents.size() % 2) bytes.push_back(0);
    return bytes;
}

Bytes filled(std::size_t count, std::uint8_t value = 0x5A) { return Bytes(count, value); }

// The format of the clicks; a shorter one is cut from its front.
Bytes pcm_format(std::size_t length = 16)
{
    Bytes bytes = {1, 0, 1, 0};
    put_32(bytes, 22050);
    put_32(bytes, 44100);
    bytes.insert(bytes.end(), {2, 0, 16, 0});
    bytes.resize(length, 0);
    return bytes;
}

struct Form {
    const char* magic = "RIFF";
    const char* type = "WAVE";
    std::optional<std::uint32_t> riff_length;  // by default what follows byte 8
};

Bytes riff(std::vector<Bytes> chunks, Form form = {})
{
    Bytes body;
    put_id(body, form.type);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes bytes;
    put_id(bytes, form.magic);
    put_32(bytes, form.riff_length.value_or(std::uint32_t(body.size())));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes followed_by(Bytes image, const Bytes& tail)
{
    image.insert(image.end(), tail.begin(), tail.end());
    return image;
}

struct Case {
    const char* name;
    Bytes image;
    int found;
    // Where the outputs point, as offsets into the image, when found.
    std::ptrdiff_t format_at = 0;
    std::ptrdiff_t data_at = 0;
    std::uint32_t data_size = 0;
};

std::vector<Case> crafted_cases()
{
    const Bytes list = chunk("LIST", filled(74));
    return {
        {"fmt, then data, then a list",
         riff({chunk("fmt ", pcm_format()), chunk("data", filled(10)), list}),
         1,
         20,
         44,
         10},
        {"data before fmt", riff({chunk("data", filled(10)), chunk("fmt ", pcm_format())}), 1, 38, 20, 10},
        {"an odd length is followed by its pad byte",
         riff({chunk("junk", filled(3)), chunk("fmt ", pcm_format()), chunk("data", filled(5))}),
         1,
         32,
         56,
         5},
        {"other chunks of any length are skipped",
         riff({chunk("fact", filled(4)),
               chunk("fmt ", pcm_format(18)),
               chunk("cue ", filled(1000)),
               chunk("data", filled(4))}),
         1,
         32,
         1066,
         4},
        {"a 14-byte fmt is enough", riff({chunk("fmt ", pcm_format(14)), chunk("data", filled(4))}), 1, 20, 42, 4},
        {"a 12-byte fmt ends the search, even before a valid one",
         riff({chunk("fmt ", pcm_format(12)), chunk("fmt ", pcm_format()), chunk("data", filled(4))}),
         0},
        {"a second fmt after a valid first is ignored",
         riff({chunk("fmt ", pcm_format()), chunk("fmt ", pcm_format(12)), chunk("data", filled(4))}),
         1,
         20,
         64,
         4},
        {"an empty data chunk after fmt is found, with size 0",
         riff({chunk("fmt ", pcm_format()), chunk("data", {})}),
         1,
         20,
         44,
         0},
        {"an empty data chunk is replaced by a later one",
         riff({chunk("data", {}), chunk("fmt ", pcm_format()), chunk("data", filled(4))}),
         1,
         28,
         52,
         4},
        {"no data chunk", riff({chunk("fmt ", pcm_format()), list}), 0},
        {"no fmt chunk", riff({chunk("data", filled(10)), list}), 0},
        {"not RIFF", riff({chunk("fmt ", pcm_format()), chunk("data", filled(4))}, {.magic = "RIFX"}), 0},
        {"not WAVE", riff({chunk("fmt ", pcm_format()), chunk("data", filled(4))}, {.type = "AVI "}), 0},
        {"shorter than a RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, 0},
        {"RIFF length 0", riff({chunk("fmt ", pcm_format()), chunk("data", filled(4))}, {.riff_length = 0}), 0},
        {"data past the end of the form, within the image",
         riff({chunk("fmt ", pcm_format()), chunk("data", filled(10))}, {.riff_length = 4 + 24 + 8 + 4}),
         0},
        {"data longer than what is left of the image",
         riff({chunk("fmt ", pcm_format()), chunk("data", filled(10), 11)}),
         0},
        {"fmt longer than what is left of the image",
         riff({chunk("data", filled(4)), chunk("fmt ", pcm_format(), 17)}),
         0},
        {"a chunk header cut off by the end of the form",
         followed_by(riff({chunk("fmt ", pcm_format())}, {.riff_length = 4 + 24 + 6}), {'d', 'a', 't', 'a', 4, 0}),
         0},
        {"a RIFF length near 2^32 ends the form at the image's end",
         riff({chunk("fmt ", pcm_format()), chunk("data", filled(4))}, {.riff_length = 0xFFFFFFFFu}),
         1,
         20,
         44,
         4},
        {"a skipped chunk of length 2^32 - 1",
         riff({chunk("junk", filled(8), 0xFFFFFFFFu), chunk("fmt ", pcm_format()), chunk("data", filled(4))}),
         0},
        {"a skipped chunk of length 2^32 - 8, which wraps a 32-bit position back onto itself",
         riff({chunk("junk", filled(8), 0xFFFFFFF8u), chunk("fmt ", pcm_format()), chunk("data", filled(4))}),
         0},
        {"a data chunk of length 2^32 - 16",
         riff({chunk("fmt ", pcm_format()), chunk("data", filled(4), 0xFFFFFFF0u)}),
         0},
        {"an fmt chunk of length 2^32 - 2",
         riff({chunk("fmt ", pcm_format(), 0xFFFFFFFEu), chunk("data", filled(4))}),
         0},
    };
}

}  // namespace

TEST(FindWaveChunks, CraftedImages)
{
    for (const Case& c : crafted_cases()) {
        const std::uint8_t* image = c.image.data();
        const void* format = nullptr;
        const void* data = nullptr;
        std::uint32_t data_size = 0xDEAD;
        const int found = find_wave_chunks(image, std::uint32_t(c.image.size()), &format, &data, &data_size);
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) continue;
        EXPECT_EQ(static_cast<const std::uint8_t*>(format) - image, c.format_at) << c.name;
        EXPECT_EQ(static_cast<const std::uint8_t*>(data) - image, c.data_at) << c.name;
        EXPECT_EQ(data_size, c.data_size) << c.name;
    }
}

// The image's size is the bound, not the RIFF length: the last bytes of the
// data chunk lie beyond a shortened image, whatever follows in memory.
TEST(FindWaveChunks, StopsAtTheGivenSizeNotAtTheBuffersEnd)
{
    const Bytes image = riff({chunk("fmt ", pcm_format()), chunk("data", filled(10))});
    EXPECT_EQ(find_wave_chunks(image.data(), std::uint32_t(image.size()), nullptr, nullptr, nullptr), 0)
        << "nothing wanted, nothing to find";
    std::uint32_t size = 0;
    const void* format = nullptr;
    EXPECT_EQ(find_wave_chunks(image.data(), std::uint32_t(image.size()), &format, nullptr, &size), 1);
    EXPECT_EQ(find_wave_chunks(image.data(), std::uint32_t(image.size() - 1), &format, nullptr, &size), 0);
    EXPECT_EQ(find_wave_chunks(nullptr, 100, &format, nullptr, &size), 0);
}

// Each output is wanted or not on its own; the search ends as soon as those
// wanted are found, and the outputs given are cleared before anything else.
TEST(FindWaveChunks, OutputsAreOptional)
{
    const Bytes image = riff({chunk("data", filled(6)), chunk("fmt ", pcm_format())});
    const std::uint32_t size = std::uint32_t(image.size());
    const void* format = image.data();
    const void* data = image.data();
    std::uint32_t data_size = 1;

    EXPECT_EQ(find_wave_chunks(image.data(), size, &format, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(format) - image.data(), 34);
    EXPECT_EQ(find_wave_chunks(image.data(), size, nullptr, &data, nullptr), 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(data) - image.data(), 20);
    EXPECT_EQ(find_wave_chunks(image.data(), size, nullptr, nullptr, &data_size), 1);
    EXPECT_EQ(data_size, 6u);

    const Bytes not_wave = riff({chunk("fmt ", pcm_format()), chunk("data", filled(4))}, {.type = "AVI "});
    EXPECT_EQ(find_wave_chunks(not_wave.data(), std::uint32_t(not_wave.size()), &format, &data, &data_size), 0);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(data_size, 0u);
}

// Both clicks as the gauges carry them: fmt at byte 12 with its 16 bytes,
// data at byte 36; the list chunk behind them is never reached.
TEST(FindWaveChunks, TheTwoClickResources)
{
    struct Resource {
        const char* name;
        std::uint32_t size;
        std::uint32_t data_size;
    };
    namespace deice = expected::deiceswitches;
    namespace readout = expected::enginereadout;
    for (const Resource& r : {Resource{"SWITCH_CLICK", deice::click_file_bytes, deice::click_sample_bytes},
                              Resource{"ENGINE_CLICK", readout::click_file_bytes, readout::click_sample_bytes}}) {
        HRSRC found = FindResourceA(nullptr, r.name, "WAV");
        ASSERT_NE(found, nullptr) << r.name;
        const auto* image = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
        ASSERT_EQ(SizeofResource(nullptr, found), r.size) << r.name;
        const void* format = nullptr;
        const void* data = nullptr;
        std::uint32_t data_size = 0;
        ASSERT_EQ(find_wave_chunks(image, r.size, &format, &data, &data_size), 1) << r.name;
        EXPECT_EQ(static_cast<const std::uint8_t*>(format) - image, 20) << r.name;
        EXPECT_EQ(static_cast<const std::uint8_t*>(data) - image, 44) << r.name;
        EXPECT_EQ(data_size, r.data_size) << r.name;
        EXPECT_EQ(Bytes(image + 20, image + 36), pcm_format()) << r.name;
        // The list behind the data is whole and inside the form: a search
        // that went on would find it.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image) + 44 + r.data_size, 4), "LIST") << r.name;
    }
}
