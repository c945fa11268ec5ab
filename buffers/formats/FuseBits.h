// FuseBits: fuse maps packed eight fuses a byte, the first in bit 0, and the sums taken over them.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies count bits from src, starting at bit srcBit, to dst from bit dstBit. The bits of dst
// outside the range keep their values; src is read no further than its last bit in the range.
void CopyBits(uint8_t* dst, uint64_t dstBit, const uint8_t* src, uint64_t srcBit, uint64_t count);

// Clears the bits of the last byte of a count-bit run that lie past it.
inline void ClearBitsPast(uint8_t* packed, uint64_t count)
{
    if (count % 8 != 0)
        packed[count / 8] = static_cast<uint8_t>(packed[count / 8] & ((1u << (count % 8)) - 1));
}

// The sum of count bytes.
uint64_t ByteSum(const uint8_t* bytes, size_t count);

// The ones among count packed bits from bit 0.
uint64_t CountOnes(const uint8_t* packed, uint64_t count);

// The sum of 2^(n mod 8) over the fuses n = first .. first + count - 1 that are 1 in packed
// (fuse first in bit 0): what they add to a fuse checksum. Bits past count are not looked at.
uint64_t FuseWeightOfOnes(const uint8_t* packed, uint64_t first, uint64_t count);
// The sum of 2^(p mod 8) over the bits p = firstBit .. firstBit + count - 1 that are 1 in bytes:
// of fuses kept at the bit places of their numbers.
uint64_t BitWeights(const uint8_t* bytes, uint64_t firstBit, uint64_t count);
// The sum of 2^(n mod 8) over every fuse n = first .. first + count - 1, whatever its state.
uint64_t FuseWeightOfAll(uint64_t first, uint64_t count);

// Writes one character a fuse, '1' or '0', for count packed fuses.
void FuseCharacters(char* out, const uint8_t* packed, uint64_t count);

// Takes the run of '0' and '1' characters at the start of text, at most size of them: answers
// how many. Their states go to packed (the first in bit 0, 1 for '1'), which has room for
// (size + 63) / 64 * 8 bytes; sum grows by the sum of the characters.
size_t FuseDigitRun(const uint8_t* text, size_t size, uint8_t* packed, uint64_t& sum);
