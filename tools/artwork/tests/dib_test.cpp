/*
 * Pins down the 8-bit bitmap format byte by byte, using one tiny image. The encoder is checked
 * against fixed offsets and then against the decoder. The decoder is also given files with a
 * single altered field, or cut short, and must refuse them.
 */
#include <gtest/gtest.h>

#include "byte_io.h"
#include "dib.h"

namespace {

// 5 x 3: odd width, so every stored row carries 3 padding bytes.
IndexedImage small_image()
{
    IndexedImage image;
    image.width = 5;
    image.height = 3;
    image.palette[0] = {0, 0, 0};
    image.palette[1] = {10, 20, 30};
    image.palette[2] = {200, 100, 50};
    // The rows are listed from the top down and all differ, so a flipped or shifted image cannot
    // pass.
    image.pixels = {1,
                    1,
                    1,
                    1,
                    2,  //
                    0,
                    0,
                    0,
                    0,
                    0,  //
                    2,
                    0,
                    1,
                    0,
                    2};
    return image;
}

TEST(Dib, HeaderFieldsStandWhereWindowsReadsThem)
{
    const std::vector<std::uint8_t> bytes = encode_dib(small_image());
    const std::span<const std::uint8_t> in(bytes);
    // A row of 5 pixels is padded to a multiple of 4, so 8 bytes. The pixels follow a 14-byte file
    // header, a 40-byte info header and 256 palette entries of 4 bytes, at 1078; three rows make
    // 1102 in total.
    const std::uint32_t stride = 8, pixel_offset = 14 + 40 + 1024;
    ASSERT_EQ(bytes.size(), pixel_offset + stride * 3);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(get_u32(in, 2), bytes.size());
    EXPECT_EQ(get_u32(in, 6), 0u);
    EXPECT_EQ(get_u32(in, 10), pixel_offset);
    EXPECT_EQ(get_u32(in, 14), 40u);
    EXPECT_EQ(get_u32(in, 18), 5u);
    EXPECT_EQ(get_u32(in, 22), 3u);  // positive: bottom-up
    EXPECT_EQ(get_u16(in, 26), 1u);
    EXPECT_EQ(get_u16(in, 28), 8u);
    EXPECT_EQ(get_u32(in, 30), 0u);
    EXPECT_EQ(get_u32(in, 34), stride * 3);
    // The full palette is stored, though the image uses just three entries.
    EXPECT_EQ(get_u32(in, 46), 256u);
    // Palette entries are blue, green, red, 0.
    const std::size_t entry2 = 54 + 2 * 4;
    // Entry 2 is red 200, green 100, blue 50, so the bytes come out in reverse.
    EXPECT_EQ(std::vector<int>(bytes.begin() + entry2, bytes.begin() + entry2 + 4),
              (std::vector<int>{50, 100, 200, 0}));
    // The bottom row comes first, padded with zeros.
    EXPECT_EQ(std::vector<int>(bytes.begin() + pixel_offset, bytes.begin() + pixel_offset + 8),
              (std::vector<int>{2, 0, 1, 0, 2, 0, 0, 0}));
}

TEST(Dib, DecodeReadsBackWhatEncodeWrote)
{
    const IndexedImage original = small_image();
    const std::optional<IndexedImage> decoded = decode_dib(encode_dib(original));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    // Compares the whole palette, including the entries that no pixel uses.
    EXPECT_EQ(decoded->palette, original.palette);
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(Dib, DecodeRejectsAnyOtherForm)
{
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        int width;  // bytes written
    };
    // Each case alters one field of a file that is otherwise valid, so that field must be the
    // reason for the refusal. The first height, 0xfffffffd, is -3 when read as signed, which marks
    // a top-down image.
    const Case cases[] = {
        {"top-down", 22, 0xfffffffd, 4},
        {"4 bits per pixel", 28, 4, 2},
        {"RLE compressed", 30, 1, 4},
        {"16-colour palette", 46, 16, 4},
        {"wrong file size", 2, 99, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = encode_dib(small_image());
        // Writes the value lowest byte first, as the format stores it.
        for (int i = 0; i < c.width; ++i) bytes[c.offset + i] = (c.value >> (8 * i)) & 0xff;
        std::string why;
        EXPECT_FALSE(decode_dib(bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::vector<std::uint8_t> truncated = encode_dib(small_image());
    // One byte short, so the size in the header no longer fits. This call also shows that the
    // reason argument may be left out.
    truncated.pop_back();
    EXPECT_FALSE(decode_dib(truncated));
}

}  // namespace
