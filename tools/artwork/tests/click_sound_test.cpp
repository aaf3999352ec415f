/*
 * Checks the committed click sounds in two ways. The first test reads each file's RIFF structure
 * field by field, up to the last byte of its closing LIST chunk. The second decodes the samples
 * and judges their shape: quiet ends, one loud peak at the expected time and a quick decay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "byte_io.h"
#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "test_support.h"

namespace {

// The caller must make sure that four bytes remain from this position.
std::string tag_at(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// The expected peak time, loudest_s, is in seconds from the first sample.
struct ClickFile {
    const char* path;
    std::uint32_t total_bytes, data_bytes;
    double loudest_s;
};

const ClickFile clicks[] = {
    {expected::enginereadout::click_file,
     expected::enginereadout::click_file_bytes,
     expected::enginereadout::click_sample_bytes,
     0.11},
    {expected::deiceswitches::click_file,
     expected::deiceswitches::click_file_bytes,
     expected::deiceswitches::click_sample_bytes,
     0.08},
};

TEST(ClickSound, ByteLayoutOfEachFile)
{
    for (const ClickFile& c : clicks) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> b = read_file_bytes(committed_resources() / c.path);
        const std::span<const std::uint8_t> in(b);
        // Stops here on a wrong size, since the reads below use fixed offsets.
        ASSERT_EQ(b.size(), c.total_bytes);
        EXPECT_EQ(tag_at(b, 0), "RIFF");
        // A RIFF size leaves out the tag and the size field itself, 8 bytes.
        EXPECT_EQ(get_u32(in, 4), c.total_bytes - 8);
        EXPECT_EQ(tag_at(b, 8), "WAVE");
        EXPECT_EQ(tag_at(b, 12), "fmt ");
        EXPECT_EQ(get_u32(in, 16), 16u);
        EXPECT_EQ(get_u16(in, 20), 1u);  // PCM
        EXPECT_EQ(get_u16(in, 22), 1u);  // mono
        EXPECT_EQ(get_u32(in, 24), 22050u);
        // Bytes per second: 22050 samples of 2 bytes each.
        EXPECT_EQ(get_u32(in, 28), 44100u);
        EXPECT_EQ(get_u16(in, 32), 2u);
        EXPECT_EQ(get_u16(in, 34), 16u);
        EXPECT_EQ(tag_at(b, 36), "data");
        EXPECT_EQ(get_u32(in, 40), c.data_bytes);

        // The samples start at byte 44, after the headers. They are 2 bytes each, so no padding
        // byte comes before the next chunk.
        const std::size_t list = 44 + c.data_bytes;
        EXPECT_EQ(tag_at(b, list), "LIST");
        // Of these 74 bytes, INFO takes 4 and the date chunk 20, which leaves 50 for the other
        // sub-chunks.
        EXPECT_EQ(get_u32(in, list + 4), 74u);
        EXPECT_EQ(list + 8 + 74, b.size());
        EXPECT_EQ(tag_at(b, list + 8), "INFO");
        EXPECT_EQ(tag_at(b, list + 12), "ICRD");
        const std::uint32_t date_length = get_u32(in, list + 16);
        const std::string date(b.begin() + list + 20, b.begin() + list + 20 + date_length);
        // Ten characters and the closing zero, which the stored length includes.
        EXPECT_EQ(date.size(), 11u);
        EXPECT_EQ(date.back(), '\0');
        // Sub-chunks (padded to even length) fill the list exactly.
        std::size_t at = list + 12;
        while (at < b.size()) at += 8 + ((get_u32(in, at + 4) + 1) & ~1u);
        // The date's 11 bytes are padded to 12 and follow an 8-byte header, so the walk moves on
        // by 20. A wrong length anywhere would make it overshoot the end.
        EXPECT_EQ(at, b.size());
    }
}

TEST(ClickSound, LoudestWhereTheClickShouldBeAndQuietAtBothEnds)
{
    for (const ClickFile& c : clicks) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> b = read_file_bytes(committed_resources() / c.path);
        ASSERT_EQ(b.size(), c.total_bytes);
        std::vector<int> samples;
        // Steps by one 16-bit sample. The cast restores the sign, so 0xffff is read as -1 and not
        // 65535.
        for (std::size_t i = 44; i < 44 + c.data_bytes; i += 2)
            samples.push_back(static_cast<std::int16_t>(get_u16(std::span<const std::uint8_t>(b), i)));
        const auto loudest =
            std::max_element(samples.begin(), samples.end(), [](int a, int z) { return std::abs(a) < std::abs(z); });
        // The tolerance of 5 ms is about 110 samples either way.
        EXPECT_NEAR((loudest - samples.begin()) / 22050.0, c.loudest_s, 0.005);
        EXPECT_GT(std::abs(*loudest), 16000);  // a clearly audible click, not clipped
        EXPECT_LT(std::abs(*loudest), 32767);
        EXPECT_LT(std::abs(samples.front()), 50);
        EXPECT_LT(std::abs(samples.back()), 50);
        // A click, not a tone: 40 ms after the peak it has died well away.
        const auto later = loudest + static_cast<std::ptrdiff_t>(0.04 * 22050);
        // Takes the loudest sample from 882 samples after the peak to the end, so a late echo
        // would count too. A peak of 20000 must have dropped below 2500 by then.
        const int tail =
            std::abs(*std::max_element(later, samples.end(), [](int a, int z) { return std::abs(a) < std::abs(z); }));
        EXPECT_LT(tail, std::abs(*loudest) / 8);
    }
}

}  // namespace
