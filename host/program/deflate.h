// The compressed form of data for a PNG: a zlib stream (RFC 1950) of one
// block with Huffman codes of its own (RFC 1951), made for data that is
// mostly runs of zero bytes, as the rows of a recorded frame that keeps only
// what changed are. A long run of zeros is written as copies of the byte
// before it, a few bits each 258 bytes, without a search; the rest is
// matched against what came before as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace panelhost {

class ZlibWriter {
public:
    std::vector<std::uint8_t> stream(const std::uint8_t* data, std::size_t size);

    // A literal byte (distance 0) or a copy of length bytes from distance back.
    struct Token {
        std::uint16_t length;  // the byte itself for a literal
        std::uint16_t distance;
    };

private:
    // Kept from one stream to the next, so that a stream allocates only its own bytes.
    std::vector<std::uint32_t> head_, previous_;  // the places matches are looked for
    std::vector<Token> tokens_;
};

}  // namespace panelhost
