// Eight bytes at a time: the word tests the editor's file reading and conversion scan text with.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace bytewords {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The scans take the lowest set bit for the first byte in memory.
constexpr bool kUsable = std::endian::native == std::endian::little;

inline uint64_t Load(const void* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline void Store(void* p, uint64_t word) { std::memcpy(p, &word, 8); }

// The high bit of every byte of word equal to c set. A bit above such a byte may be set too,
// never one below the lowest: the lowest set bit is exact, and so is "any set".
constexpr uint64_t BytesEqual(uint64_t word, unsigned char c)
{
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighBits;
}

// The index of the byte that the lowest set high bit belongs to.
inline unsigned FirstByte(uint64_t mask) { return static_cast<unsigned>(std::countr_zero(mask)) / 8; }

// The bits of the bytes below the byte at index (0 to 7).
constexpr uint64_t BytesBelow(unsigned index) { return (uint64_t{1} << (8 * index)) - 1; }

// The number of bytes of word equal to c, exactly.
constexpr unsigned CountEqual(uint64_t word, unsigned char c)
{
    constexpr uint64_t kLow7 = ~kHighBits;
    const uint64_t x = word ^ (kOnes * c);
    const uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7);
    return static_cast<unsigned>(((found >> 7) * kOnes) >> 56);
}

} // namespace bytewords
