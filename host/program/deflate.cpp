/*
 * Turns a block of bytes into a zlib stream: two header bytes, one deflate block whose Huffman
 * codes are built from this very data, and an Adler-32 check. Matcher first turns the whole input
 * into literal and copy tokens, because the symbols must be counted before their codes can be
 * chosen. The counts become code lengths, the lengths become canonical codes, and BitWriter packs
 * the code description and then the tokens. The hash heads, chain links and token list belong to
 * ZlibWriter and are reused between calls, so one writer cannot serve two calls at once.
 */
#include "program/deflate.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <tuple>
#include <utility>

namespace panelhost {

namespace {

constexpr std::size_t window = 32768;  // the farthest a copy may reach back
constexpr int min_match = 3, max_match = 258;
constexpr std::size_t long_run = 16;  // zero runs from this long on are written without a search
// These bound the search: at most 64 candidates are tried per place, a match of 128 or more ends
// it early, and only a match shorter than 16 is worth comparing with the one starting a byte
// later.
constexpr int max_chain = 64, nice_match = 128, lazy_match = 16;
constexpr int hash_bits = 13;

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths are written in.
constexpr std::array<int, 19> length_code_order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

using Token = ZlibWriter::Token;

// Finds the last base not above length. For 20 the first larger base is 23 at index 13, so the
// result is 12, whose base is 19; the caller adds 257 to get the symbol. Length must be at least
// 3, or the result is -1.
int length_symbol(int length)
{
    return int(std::upper_bound(length_base.begin(), length_base.end(), length) - length_base.begin()) - 1;
}
// Same search for distances: 100 falls between 97 and 129 and gives 13. Distance must be at least
// 1.
int distance_symbol(int distance)
{
    return int(std::upper_bound(distance_base.begin(), distance_base.end(), distance) - distance_base.begin()) - 1;
}

// How many zero bytes data starts with, sixty-four at a time while it can.
std::size_t zeros_at(const std::uint8_t* data, std::size_t size)
{
    std::size_t n = 0;
    const auto load = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)); };
    for (; n + 64 <= size; n += 64) {
        // The four loads are ORed together, so a byte of the result is zero only if it is zero in
        // all four; a mask other than 0xFFFF means some byte of the 64 is set. The byte loop below
        // then finds where exactly, and also handles a tail shorter than 64.
        const __m128i any = _mm_or_si128(_mm_or_si128(load(n), load(n + 16)), _mm_or_si128(load(n + 32), load(n + 48)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) break;
    }
    while (n < size && data[n] == 0) ++n;
    return n;
}

// The Adler-32 check of data, a run of zeros at a time where there is one.
std::uint32_t adler32(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint32_t base = 65521;
    std::uint64_t a = 1, b = 0;
    for (std::size_t i = 0; i < size;) {
        const std::size_t zeros = data[i] == 0 ? zeros_at(data + i, size - i) : 0;
        if (zeros > 0) {
            // Both a and b are already below base here, so the product stays under 2^32. With a =
            // 1 and b = 0, three zeros give b = 3.
            b = (b + zeros % base * a) % base;  // each zero adds a to b and nothing to a
            i += zeros;
            continue;
        }
        // At most 5552 bytes between reductions keep b below 2^64 many times over.
        const std::size_t end = std::min(size, i + 5552);
        // Stops at a zero byte too, so that the next round can take the run in one step.
        for (; i < end && data[i] != 0; ++i) a += data[i], b += a;
        a %= base, b %= base;
    }
    return std::uint32_t(b << 16 | a);
}

// The tokens of data: long zero runs as copies of the byte before, the rest
// matched through chains of earlier places with the same three bytes.
class Matcher {
public:
    Matcher(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>& head,
            std::vector<std::uint32_t>& previous)
        : data_(data), size_(size), head_(head), previous_(previous)
    {
        // The chains of an earlier stream's places may stay: a place is
        // taken only before this one and within the window, and matched
        // byte for byte.
        head_.assign(std::size_t(1) << hash_bits, 0);
        previous_.resize(window);
    }

    // Walks the data once; the tokens written, expanded in order, give back exactly the input.
    void tokens(std::vector<Token>& out)
    {
        out.clear();
        std::size_t at = 0;
        while (at < size_) {
            const std::size_t zeros = data_[at] == 0 ? zeros_at(data_ + at, size_ - at) : 0;
            if (zeros >= long_run) {
                std::size_t left = zeros;
                // A copy from distance 1 needs a zero already in place, so the first zero goes out
                // as a literal unless the byte before the run is one.
                if (at == 0 || data_[at - 1] != 0) out.push_back({0, 0}), --left;
                // A run of 600 after a nonzero byte becomes one literal and copies of 258, 258 and
                // 83. A run of 518 leaves one zero after its two copies, too short to copy, which
                // becomes a literal.
                for (; left >= std::size_t(min_match); left -= std::min<std::size_t>(left, max_match))
                    out.push_back({std::uint16_t(std::min<std::size_t>(left, max_match)), 1});
                for (; left > 0; --left) out.push_back({0, 0});
                // The places of the run are not entered in the chains, which keeps them from
                // filling with identical zero triples; no later match starts inside such a run.
                at += zeros;
                continue;
            }
            auto [length, distance] = longest_match(at);
            // A short match may hide a longer one starting a byte later. If there is one, this
            // byte goes out as a literal and the later match is taken; the comparison is made
            // once, not repeated from there.
            if (length >= min_match && length < lazy_match && at + 1 < size_) {
                // Entered before the second search so that the match at the next place may reach
                // back to this one, at distance 1.
                insert(at);
                const auto next = longest_match(at + 1);
                if (next.first > length) {
                    out.push_back({data_[at], 0});
                    ++at;
                    std::tie(length, distance) = next;
                }
            }
            if (length >= min_match) {
                out.push_back({std::uint16_t(length), std::uint16_t(distance)});
                // Every place the copy covers is entered, so later matches can start inside it.
                // The place already entered for the lazy search is passed over by insert.
                for (std::size_t p = at; p < at + std::size_t(length); ++p) insert(p);
                at += std::size_t(length);
            } else {
                out.push_back({data_[at], 0});
                insert(at);
                ++at;
            }
        }
    }

private:
    std::uint32_t hash(std::size_t at) const
    {
        // Keeps 13 bits, so different triples can share a value and longest_match must compare the
        // bytes. It reads three bytes; callers first check that they exist.
        return (std::uint32_t(data_[at]) << 10 ^ std::uint32_t(data_[at + 1]) << 5 ^ data_[at + 2]) &
               ((1u << hash_bits) - 1);
    }
    // Places are kept one up, so that 0 is none.
    void insert(std::size_t at)
    {
        // The last two places have no full triple to hash. Entering a place twice would link it to
        // itself and cut off the rest of its chain, so places only go upward.
        if (at + min_match > size_ || (inserted_ != 0 && at < inserted_)) return;
        inserted_ = at + 1;
        const std::uint32_t h = hash(at);
        previous_[at % window] = head_[h];
        head_[h] = std::uint32_t(at + 1);
    }
    // Returns length and distance of the best match for the bytes at this place, or two zeros when
    // nothing reaches min_match. The place itself need not be in the chains yet.
    std::pair<int, int> longest_match(std::size_t at) const
    {
        if (at + min_match > size_) return {0, 0};
        const int longest = int(std::min<std::size_t>(max_match, size_ - at));
        int best = 0, best_distance = 0;
        std::uint32_t candidate = head_[hash(at)];
        for (int chain = 0; candidate != 0 && chain < max_chain; ++chain) {
            const std::size_t from = candidate - 1;
            // Chains run from newest to oldest, so once one candidate is too far back the
            // remaining ones are too.
            if (from >= at || at - from > window) break;
            // A candidate can beat the best so far only if it also agrees at the byte just past
            // it, which rejects most without a full comparison. The index stays inside the data
            // because the search ends once best equals longest.
            if (data_[from + best] == data_[at + best]) {
                int length = 0;
                while (length < longest && data_[from + length] == data_[at + length]) ++length;
                // Strictly longer, so among equal matches the nearest is kept, which needs no more
                // extra distance bits than a farther one.
                if (length > best) {
                    best = length, best_distance = int(at - from);
                    if (best >= nice_match || best == longest) break;
                }
            }
            const std::uint32_t earlier = previous_[from % window];
            if (earlier >= candidate) break;  // the slot was taken by a later place
            candidate = earlier;
        }
        return best >= min_match ? std::pair{best, best_distance} : std::pair{0, 0};
    }

    const std::uint8_t* data_;
    std::size_t size_;
    // Borrowed from the caller, which must keep both vectors alive while the Matcher is in use.
    std::vector<std::uint32_t>& head_;
    std::vector<std::uint32_t>& previous_;
    std::size_t inserted_ = 0;  // one past the last place inserted
};

// Huffman code lengths for the counts, none longer than limit: counts
// halved until the longest code fits. Every code has at least two symbols
// (a count of 1 is added where needed), so that each is complete.
std::vector<int> code_lengths(std::vector<std::uint32_t> counts, int limit)
{
    auto used = std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c > 0; });
    // With no copies at all, distance symbols 0 and 1 each get a count of 1 and so a one-bit code,
    // although no token uses them.
    for (std::size_t s = 0; s < counts.size() && used < 2; ++s)
        if (counts[s] == 0) counts[s] = 1, ++used;
    // Ends because halving drives the counts towards 1, and equal counts give a nearly level tree:
    // at most 9 deep for 286 symbols and 5 for 19, within the limits of 15 and 7.
    for (;;) {
        struct Node {
            std::uint64_t weight;
            int left, right;  // -1: a leaf
        };
        std::vector<Node> nodes;
        std::vector<int> leaf_of(counts.size(), -1);
        using Entry = std::pair<std::uint64_t, int>;
        // Smallest weight first; equal weights are taken by node index, so the same counts give
        // the same lengths.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] == 0) continue;
            leaf_of[s] = int(nodes.size());
            queue.push({counts[s], int(nodes.size())});
            nodes.push_back({counts[s], -1, -1});
        }
        while (queue.size() > 1) {
            const auto [wa, a] = queue.top();
            queue.pop();
            const auto [wb, b] = queue.top();
            queue.pop();
            queue.push({wa + wb, int(nodes.size())});
            nodes.push_back({wa + wb, a, b});
        }
        std::vector<int> depth(nodes.size(), 0);
        // A parent is added after its children, so going from the last node, the root, downwards
        // sets each depth before it is passed on.
        for (int n = int(nodes.size()) - 1; n >= 0; --n)
            if (nodes[n].left >= 0) depth[nodes[n].left] = depth[nodes[n].right] = depth[n] + 1;
        std::vector<int> lengths(counts.size(), 0);
        int longest = 0;
        for (std::size_t s = 0; s < counts.size(); ++s)
            if (leaf_of[s] >= 0) lengths[s] = depth[leaf_of[s]], longest = std::max(longest, lengths[s]);
        if (longest <= limit) return lengths;
        for (auto& c : counts)
            if (c > 0) c = (c + 1) / 2;
    }
}

// Canonical codes for the lengths, bit-reversed: written first bit first.
std::vector<std::uint32_t> codes_of(const std::vector<int>& lengths)
{
    std::array<int, 16> count{}, next{};
    for (int length : lengths)
        if (length > 0) ++count[std::size_t(length)];
    // Finds the first code of each length. Lengths 2, 1, 3, 3 give first codes 0, 2 and 6 for
    // lengths 1, 2 and 3, so the symbols get 10, 0, 110 and 111 in binary. Unused symbols must
    // stay out of count, since count[0] enters the first step.
    for (int length = 1, code = 0; length < 16; ++length) {
        code = (code + count[std::size_t(length) - 1]) << 1;
        next[std::size_t(length)] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int length = lengths[s];
        if (length == 0) continue;
        std::uint32_t code = std::uint32_t(next[std::size_t(length)]++), reversed = 0;
        // BitWriter sends the lowest bit first while a Huffman code goes out from its highest, so
        // 110 is stored as 011.
        for (int bit = 0; bit < length; ++bit) reversed |= (code >> bit & 1) << (length - 1 - bit);
        codes[s] = reversed;
    }
    return codes;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Bits must have nothing set above count, or it would spill into the next value. Fewer than 8
    // bits wait between calls, so 32 more fit the buffer. Putting 1 in one bit and then 2 in two
    // bits leaves 101 in binary waiting. A count of 0 writes nothing.
    void put(std::uint32_t bits, int count)
    {
        buffer_ |= std::uint64_t(bits) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(std::uint8_t(buffer_));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    void flush()
    {
        // Fills the last byte with zero bits, so that whole bytes can follow it in the output.
        if (used_ > 0) put(0, 8 - used_);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int used_ = 0;
};

// The lengths of both codes as the block header writes them: runs of one
// length as code 16 (the length before, 3 to 6 times), runs of none as 17
// (3 to 10) and 18 (11 to 138). Each entry: the symbol and its extra bits.
std::vector<std::pair<int, int>> length_runs(const std::vector<int>& lengths)
{
    std::vector<std::pair<int, int>> runs;
    for (std::size_t i = 0; i < lengths.size();) {
        const int length = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            // 145 unused symbols become code 18 for 138 of them, with extra 127, then code 17 for
            // the other 7, with extra 4.
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                runs.push_back({18, int(std::min<std::size_t>(run, 138) - 11)});
            if (run >= 3) runs.push_back({17, int(run - 3)}), run = 0;
            for (; run > 0; --run) runs.push_back({0, 0});
        } else {
            // Code 16 repeats the length before it, so the first of a run is written out. Ten
            // lengths of 8 become 8, then 16 for six and 16 for three.
            runs.push_back({length, 0}), --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6))
                runs.push_back({16, int(std::min<std::size_t>(run, 6) - 3)});
            for (; run > 0; --run) runs.push_back({length, 0});
        }
    }
    return runs;
}

}  // namespace

std::vector<std::uint8_t> ZlibWriter::stream(const std::uint8_t* data, std::size_t size)
{
    Matcher(data, size, head_, previous_).tokens(tokens_);
    const std::vector<Token>& tokens = tokens_;

    std::vector<std::uint32_t> literal_counts(286, 0), distance_counts(30, 0);
    for (const Token& token : tokens) {
        if (token.distance == 0) {
            ++literal_counts[token.length];
        } else {
            ++literal_counts[std::size_t(257 + length_symbol(token.length))];
            ++distance_counts[std::size_t(distance_symbol(token.distance))];
        }
    }
    ++literal_counts[256];  // the end of the block
    const std::vector<int> literal_lengths = code_lengths(literal_counts, 15);
    const std::vector<int> distance_lengths = code_lengths(distance_counts, 15);
    const std::vector<std::uint32_t> literal_codes = codes_of(literal_lengths);
    const std::vector<std::uint32_t> distance_codes = codes_of(distance_lengths);

    // Unused symbols at the end are dropped from the description. The floors of 257 and 1 match
    // what the header subtracts from these counts below.
    std::size_t literals = 286, distances = 30;
    while (literals > 257 && literal_lengths[literals - 1] == 0) --literals;
    while (distances > 1 && distance_lengths[distances - 1] == 0) --distances;
    // Both lists are joined before the runs are taken, so one run may cross from the literal
    // lengths into the distance lengths.
    std::vector<int> both(literal_lengths.begin(), literal_lengths.begin() + std::ptrdiff_t(literals));
    both.insert(both.end(), distance_lengths.begin(), distance_lengths.begin() + std::ptrdiff_t(distances));
    const std::vector<std::pair<int, int>> runs = length_runs(both);
    std::vector<std::uint32_t> run_counts(19, 0);
    for (const auto& run : runs) ++run_counts[std::size_t(run.first)];
    // Limited to 7 because these lengths are themselves written in three bits each.
    const std::vector<int> run_lengths = code_lengths(run_counts, 7);
    const std::vector<std::uint32_t> run_codes = codes_of(run_lengths);
    std::size_t run_code_count = 19;
    while (run_code_count > 4 && run_lengths[std::size_t(length_code_order[run_code_count - 1])] == 0) --run_code_count;

    std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate with a 32K window, no dictionary
    // A guess for input that is mostly zeros; it sets capacity only, and the vector grows when the
    // data compresses worse.
    out.reserve(size / 16 + 1024);
    BitWriter bits(out);
    bits.put(1, 1);  // the last block
    bits.put(2, 2);  // of codes of its own
    bits.put(std::uint32_t(literals - 257), 5);
    bits.put(std::uint32_t(distances - 1), 5);
    bits.put(std::uint32_t(run_code_count - 4), 4);
    for (std::size_t i = 0; i < run_code_count; ++i)
        bits.put(std::uint32_t(run_lengths[std::size_t(length_code_order[i])]), 3);
    for (const auto& [symbol, extra] : runs) {
        bits.put(run_codes[std::size_t(symbol)], run_lengths[std::size_t(symbol)]);
        if (symbol == 16) bits.put(std::uint32_t(extra), 2);
        if (symbol == 17) bits.put(std::uint32_t(extra), 3);
        if (symbol == 18) bits.put(std::uint32_t(extra), 7);
    }
    for (const Token& token : tokens) {
        if (token.distance == 0) {
            bits.put(literal_codes[token.length], literal_lengths[token.length]);
            continue;
        }
        // A copy of 20 bytes from 100 back is written as symbol 269 with 1 in two extra bits, then
        // distance symbol 13 with 3 in five extra bits.
        const int length = length_symbol(token.length), distance = distance_symbol(token.distance);
        bits.put(literal_codes[std::size_t(257 + length)], literal_lengths[std::size_t(257 + length)]);
        bits.put(std::uint32_t(token.length - length_base[std::size_t(length)]), length_extra[std::size_t(length)]);
        bits.put(distance_codes[std::size_t(distance)], distance_lengths[std::size_t(distance)]);
        bits.put(std::uint32_t(token.distance - distance_base[std::size_t(distance)]),
                 distance_extra[std::size_t(distance)]);
    }
    bits.put(literal_codes[256], literal_lengths[256]);
    // Must come before the check, which is appended to out directly and would otherwise land ahead
    // of the bits still waiting.
    bits.flush();
    // Taken over the input rather than the compressed bytes, and written highest byte first,
    // unlike the bits of the block.
    const std::uint32_t check = adler32(data, size);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(check >> shift));
    return out;
}

}  // namespace panelhost
