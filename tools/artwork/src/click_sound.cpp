/*
 * Synthesizes a switch click from a recipe and wraps it as a WAV file in memory. synthesize_click
 * sums three strikes, each a noise burst plus decaying sines, then scales and fades the sum.
 * click_wav calls it, builds the INFO list first because its length is fixed, and then writes the
 * chunks in file order. One noise generator runs through the whole click, so the order of draws is
 * part of the result.
 */
#include "click_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "byte_io.h"

namespace {

// Small seeded generator (splitmix64), so the noise is the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double next()
    {  // uniform in [-1, 1)
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // The top 53 bits divided by 2^52 give [0, 2), and subtracting 1 moves that to [-1, 1).
        return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t state_;
};

struct Resonance {
    double hz, decay_s, level;
};

// A plastic rocker snapping over: a faint pre-travel tick, then the main
// snap (a sharp noise burst ringing the housing), then a small rebound.
struct Strike {
    double at_s, level;
};

constexpr Resonance housing[] = {
    {1850, 0.010, 0.55}, {3320, 0.006, 0.45}, {5150, 0.0035, 0.35}, {760, 0.016, 0.30}, {190, 0.022, 0.20}};

double strike_sound(double t, double level, Noise& noise, double phase_seed)
{
    // A strike that has not begun draws no noise, so strike times also decide which random number
    // lands where.
    if (t < 0) return 0;
    // Rises from 0 at the moment of the strike, which avoids a step in the wave.
    const double attack = 1 - std::exp(-t / 0.00015);
    double s = noise.next() * 0.7 * std::exp(-t / 0.0011);
    for (const Resonance& r : housing)
        s += r.level * std::exp(-t / r.decay_s) * std::sin(2 * std::numbers::pi * r.hz * t + phase_seed * r.hz);
    return level * attack * s;
}

}  // namespace

std::vector<std::int16_t> synthesize_click(const ClickRecipe& recipe)
{
    const int samples = recipe.data_bytes / 2;
    // A peak at 0.11 s puts the strikes at 0.092, 0.110 and 0.121 s.
    const Strike strikes[] = {
        {recipe.peak_seconds - 0.018, 0.12}, {recipe.peak_seconds, 1.0}, {recipe.peak_seconds + 0.011, 0.28}};
    std::vector<double> wave(samples);
    Noise noise(recipe.seed);
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / click_sample_rate;
        double s = 0;
        for (const Strike& k : strikes) s += strike_sound(t - k.at_s, k.level, noise, k.at_s * 7.0);
        s += noise.next() * 0.0015;  // the faint hiss of a real recording
        wave[i] = s;
    }
    // The floor keeps the division below defined for an all-zero wave.
    const double peak = std::max(1e-9, std::abs(*std::max_element(wave.begin(), wave.end(), [](double a, double b) {
                                     return std::abs(a) < std::abs(b);
                                 })));
    const int fade = click_sample_rate / 200;  // 5 ms to silence at both ends
    std::vector<std::int16_t> out(samples);
    for (int i = 0; i < samples; ++i) {
        const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(samples - 1 - i) / fade});
        // The largest value is 0.82 * 32767, about 26869, so the cast to 16 bits cannot overflow.
        out[i] = static_cast<std::int16_t>(std::lround(wave[i] / peak * 0.82 * 32767 * edge));
    }
    return out;
}

std::vector<std::uint8_t> click_wav(const ClickRecipe& recipe)
{
    const std::vector<std::int16_t> samples = synthesize_click(recipe);

    std::vector<std::uint8_t> info;
    put_tag(info, "INFO");
    auto sub_chunk = [&info](const char* id, std::string text) {
        text.push_back('\0');
        put_tag(info, id);
        put_u32(info, static_cast<std::uint32_t>(text.size()));
        put_tag(info, text);
        // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's own size.
        if (text.size() % 2) info.push_back(0);
    };
    sub_chunk("ICRD", recipe.creation_date);
    // The comment fills the LIST chunk out to its fixed length.
    const int comment_bytes = list_chunk_content_bytes - static_cast<int>(info.size()) - 8;
    std::string comment = "Switch click";
    if (comment_bytes <= static_cast<int>(comment.size())) throw std::logic_error("creation date too long");
    comment.resize(comment_bytes - 1, ' ');
    sub_chunk("ICMT", comment);
    if (info.size() != list_chunk_content_bytes) throw std::logic_error("LIST chunk length");

    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    put_tag(out, "RIFF");
    // Counts everything after this field: "WAVE", then three chunks with their 8-byte headers. For
    // 11520 data bytes that is 11638.
    put_u32(out, 4 + (8 + 16) + (8 + data_bytes) + (8 + list_chunk_content_bytes));
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, click_sample_rate);
    put_u32(out, click_sample_rate * 2);  // bytes per second
    put_u16(out, 2);                      // block alignment
    put_u16(out, 16);                     // bits per sample
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
    put_tag(out, "LIST");
    put_u32(out, list_chunk_content_bytes);
    out.insert(out.end(), info.begin(), info.end());
    return out;
}
