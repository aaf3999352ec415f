#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int click_sample_rate = 22050;

// A switch click: its length in data bytes (16-bit mono samples), when it is
// loudest, the noise seed and the creation date its INFO list carries.
struct ClickRecipe {
    int data_bytes = 0;
    double peak_seconds = 0;
    std::uint32_t seed = 0;
    std::string creation_date;
};

std::vector<std::int16_t> synthesize_click(const ClickRecipe& recipe);

// RIFF WAVE: "fmt " (16 bytes, PCM mono 22050 Hz 16-bit) at byte 12, "data"
// at byte 36, then a LIST chunk of 74 content bytes: an INFO list with the
// creation date (ICRD) and a comment (ICMT).
std::vector<std::uint8_t> click_wav(const ClickRecipe& recipe);

inline constexpr int list_chunk_content_bytes = 74;
