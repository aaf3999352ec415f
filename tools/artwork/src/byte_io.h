/*
 * Appends and reads little-endian integers in byte vectors.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Little-endian helpers shared by the bitmap and sound writers.
inline void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Bits above the low 16 are dropped: 0x12345 is stored as 45 23.
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put_u16(out, v & 0xffff);
    put_u16(out, v >> 16);
}
inline void put_tag(std::vector<std::uint8_t>& out, std::string_view tag)
{
    // Writes neither a length nor a terminator.
    for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}
// The caller must ensure that at + 1 is within the span.
inline std::uint32_t get_u16(std::span<const std::uint8_t> in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
inline std::uint32_t get_u32(std::span<const std::uint8_t> in, std::size_t at)
{
    return get_u16(in, at) | (get_u16(in, at + 2) << 16);
}
