// Many bytes at a time: the tests the editor's file reading and conversion scan text with.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blocks of bytes tested at once: sixteen with SSE2, else eight in a word. A mask has bits in
// byte order; First gives the index of the byte of its lowest set bit, Below the mask of the
// bytes before an index.
#if defined(__SSE2__)
namespace byteblocks {

inline constexpr bool kUsable = true;
inline constexpr size_t kSize = 16;
using Block = __m128i;
using Mask = uint32_t;

inline Block Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, Block b) { _mm_storeu_si128(static_cast<__m128i*>(p), b); }
inline Mask Equal(Block b, char c) { return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(c)))); }
inline Mask High(Block b) { return static_cast<Mask>(_mm_movemask_epi8(b)); }
inline unsigned First(Mask m) { return static_cast<unsigned>(std::countr_zero(m)); }
inline Mask Below(unsigned index) { return (Mask{1} << index) - 1; }

} // namespace byteblocks
#else
namespace byteblocks {

inline constexpr bool kUsable = bytewords::kUsable;
inline constexpr size_t kSize = 8;
using Block = uint64_t;
using Mask = uint64_t;

inline Block Load(const void* p) { return bytewords::Load(p); }
inline void Store(void* p, Block b) { bytewords::Store(p, b); }
inline Mask Equal(Block b, char c) { return bytewords::BytesEqual(b, static_cast<unsigned char>(c)); }
inline Mask High(Block b) { return b & bytewords::kHighBits; }
inline unsigned First(Mask m) { return bytewords::FirstByte(m); }
inline Mask Below(unsigned index) { return bytewords::BytesBelow(index); }

} // namespace byteblocks
#endif
