// Packed fuse maps: bit copies, sums and the '0'/'1' characters of the fuse-map formats, a word at a time.
#include "buffers/formats/FuseBits.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Eight bytes as a number whose low byte is the first, on any byte order.
uint64_t LoadLittle64(const uint8_t* p)
{
    uint64_t x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap64(x);
    return x;
}

[[maybe_unused]] void StoreLittle64(uint8_t* p, uint64_t x)
{
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap64(x);
    std::memcpy(p, &x, 8);
}

// The ones of a word by halves, nibbles and bytes: the processor's own count is not always there.
uint64_t Ones(uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return (x * kEveryByte) >> 56;
}

// The sum of (byte & mask) over count bytes: two bytes a 16-bit lane, folded before a lane can overflow.
uint64_t MaskedByteSum(const uint8_t* p, size_t count, uint8_t mask)
{
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    const uint64_t wide = mask * kEveryByte;
    uint64_t sum = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i masks = _mm_set1_epi8(static_cast<char>(mask));
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), masks);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128()));
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
    sum = lanes[0] + lanes[1];
#endif
    while (i + 8 <= count) {
        // 128 words add at most 128 x 510 to a lane.
        uint64_t lanes = 0;
        for (size_t words = 0; words < 128 && i + 8 <= count; ++words, i += 8) {
            uint64_t x;
            std::memcpy(&x, p + i, 8);
            x &= wide;
            lanes += (x & kLanes) + ((x >> 8) & kLanes);
        }
        sum += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    }
    for (; i < count; ++i)
        sum += p[i] & mask;
    return sum;
}

} // namespace

uint64_t ByteSum(const uint8_t* p, size_t count)
{
    uint64_t sum = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Two sums of absolute differences against zero a step, in two accumulators, so that the
    // additions of one do not wait on the other's.
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, b = zero;
    for (; i + 32 <= count; i += 32) {
        a = _mm_add_epi64(a, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
        b = _mm_add_epi64(b, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)), zero));
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi64(a, b));
    sum = lanes[0] + lanes[1];
#endif
    return sum + MaskedByteSum(p + i, count - i, 0xFF);
}

namespace {

struct CharacterTable {
    std::array<std::array<char, 8>, 256> chars;
    constexpr CharacterTable() : chars()
    {
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned bit = 0; bit < 8; ++bit)
                chars[byte][bit] = static_cast<char>('0' + ((byte >> bit) & 1));
    }
};
constexpr CharacterTable kCharacters;

} // namespace

void CopyBits(uint8_t* dst, uint64_t dstBit, const uint8_t* src, uint64_t srcBit, uint64_t count)
{
    if (count == 0)
        return;
    dst += dstBit / 8;
    dstBit %= 8;
    src += srcBit / 8;
    srcBit %= 8;
    if (dstBit == 0 && srcBit == 0) {
        std::memcpy(dst, src, static_cast<size_t>(count / 8));
        if (count % 8 != 0) {
            const uint8_t keep = static_cast<uint8_t>(0xFF << (count % 8));
            dst[count / 8] = static_cast<uint8_t>((dst[count / 8] & keep) | (src[count / 8] & ~keep));
        }
        return;
    }
    const auto one = [&](uint64_t at) {
        const uint64_t from = srcBit + at, to = dstBit + at;
        const uint8_t mask = static_cast<uint8_t>(1u << (to % 8));
        if ((src[from / 8] >> (from % 8)) & 1)
            dst[to / 8] = static_cast<uint8_t>(dst[to / 8] | mask);
        else
            dst[to / 8] = static_cast<uint8_t>(dst[to / 8] & ~mask);
    };
    uint64_t done = 0;
    for (; done < count && (dstBit + done) % 8 != 0; ++done)
        one(done);
    // Whole destination bytes, each gathered from the two source bytes it straddles.
    const unsigned shift = static_cast<unsigned>((srcBit + done) % 8);
    for (; done + 8 <= count; done += 8) {
        const uint8_t* from = src + (srcBit + done) / 8;
        unsigned value = from[0] >> shift;
        if (shift != 0)
            value |= static_cast<unsigned>(from[1]) << (8 - shift);
        dst[(dstBit + done) / 8] = static_cast<uint8_t>(value);
    }
    for (; done < count; ++done)
        one(done);
}

uint64_t CountOnes(const uint8_t* packed, uint64_t count)
{
    const size_t bytes = static_cast<size_t>(count / 8);
    uint64_t ones = 0;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x;
        std::memcpy(&x, packed + i, 8);
        ones += Ones(x);
    }
    for (; i < bytes; ++i)
        ones += Ones(packed[i]);
    if (count % 8 != 0)
        ones += Ones(packed[bytes] & ((1u << (count % 8)) - 1));
    return ones;
}

uint64_t FuseWeightOfOnes(const uint8_t* packed, uint64_t first, uint64_t count)
{
    const size_t bytes = static_cast<size_t>(count / 8);
    const uint8_t last = count % 8 != 0 ? static_cast<uint8_t>(packed[bytes] & ((1u << (count % 8)) - 1)) : 0;
    const unsigned s = static_cast<unsigned>(first % 8);
    if (s == 0)
        return ByteSum(packed, bytes) + last;
    // A packed byte holds fuses s .. s + 7 of a checksum byte's weights: its low 8 - s bits move
    // up by s, its high s bits wrap round to the bottom.
    const uint8_t low = static_cast<uint8_t>((1u << (8 - s)) - 1);
    const uint8_t high = static_cast<uint8_t>(~low);
    const uint64_t lows = MaskedByteSum(packed, bytes, low) + (last & low);
    const uint64_t highs = MaskedByteSum(packed, bytes, high) + (last & high);
    return (lows << s) + (highs >> (8 - s));
}

uint64_t BitWeights(const uint8_t* bytes, uint64_t firstBit, uint64_t count)
{
    if (count == 0)
        return 0;
    bytes += firstBit / 8;
    const auto from = static_cast<unsigned>(firstBit % 8);
    const uint64_t end = from + count;
    if (end <= 8)
        return bytes[0] & (0xFFu << from) & ((1u << end) - 1);
    uint64_t sum = bytes[0] & (0xFFu << from);
    sum += ByteSum(bytes + 1, static_cast<size_t>(end / 8 - 1));
    if (end % 8 != 0)
        sum += bytes[end / 8] & ((1u << (end % 8)) - 1);
    return sum;
}

uint64_t FuseWeightOfAll(uint64_t first, uint64_t count)
{
    uint64_t sum = count / 8 * 255;
    for (uint64_t k = 0; k < count % 8; ++k)
        sum += 1u << ((first + k) % 8);
    return sum;
}

void FuseCharacters(char* out, const uint8_t* packed, uint64_t count)
{
    const size_t bytes = static_cast<size_t>(count / 8);
    for (size_t i = 0; i < bytes; ++i)
        std::memcpy(out + 8 * i, kCharacters.chars[packed[i]].data(), 8);
    if (count % 8 != 0)
        std::memcpy(out + 8 * bytes, kCharacters.chars[packed[bytes]].data(), static_cast<size_t>(count % 8));
}

size_t FuseDigitRun(const uint8_t* text, size_t size, uint8_t* packed, uint64_t& sum)
{
    size_t n = 0;
#if defined(__SSE2__)
    // 64 characters a step: a byte is a digit when it is '1' with its bit 0 set, and bit 0 moved
    // to the top of each byte marks the '1's. A step that is not all digits is left to the
    // steps below. Four digits add up to at most 196 in a byte, so one sum of absolute
    // differences from zero adds up the step's characters.
    const __m128i one = _mm_set1_epi8('1');
    const __m128i low = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (; n + 64 <= size; n += 64) {
        __m128i v[4];
        for (unsigned k = 0; k < 4; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n + 16 * k));
        const __m128i digits =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(v[0], low), one),
                                        _mm_cmpeq_epi8(_mm_or_si128(v[1], low), one)),
                          _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(v[2], low), one),
                                        _mm_cmpeq_epi8(_mm_or_si128(v[3], low), one)));
        if (_mm_movemask_epi8(digits) != 0xFFFF)
            break;
        uint64_t ones = 0;
        for (unsigned k = 0; k < 4; ++k)
            ones |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(v[k], 7))))
                    << (16 * k);
        const __m128i bytes = _mm_add_epi8(_mm_add_epi8(v[0], v[1]), _mm_add_epi8(v[2], v[3]));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
        StoreLittle64(packed + n / 8, ones);
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
    sum += lanes[0] + lanes[1];
#endif
    // Eight characters a step while all are '0' or '1': bit 0 of each byte is the fuse, and the
    // multiplication gathers the eight of them into the top byte.
    for (; n + 8 <= size; n += 8) {
        const uint64_t x = LoadLittle64(text + n);
        if ((x & (0xFE * kEveryByte)) != '0' * kEveryByte)
            break;
        const auto bits = static_cast<uint8_t>(((x & kEveryByte) * 0x0102040810204080ull) >> 56);
        packed[n / 8] = bits;
        sum += 8 * '0' + Ones(bits);
    }
    for (; n < size && (text[n] == '0' || text[n] == '1'); ++n) {
        const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
        packed[n / 8] = static_cast<uint8_t>(text[n] == '1' ? packed[n / 8] | mask : packed[n / 8] & ~mask);
        sum += text[n];
    }
    return n;
}
