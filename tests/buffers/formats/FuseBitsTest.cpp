// Packed fuse maps: bit copies, checksum weights and fuse characters against a bit at a time.
#include "buffers/formats/FuseBits.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Compares the packed-fuse functions with plain loops that take one bit or one byte at a time. Bit
// fixes the order the bit loops rely on: fuse n is bit n % 8 of byte n / 8, lowest bit first. The
// inputs are seeded random bytes, so a failure repeats, and many lengths and offsets lie just
// around multiples of 8, where a function working in larger steps has a remainder to treat.
bool Bit(const std::vector<uint8_t>& bytes, uint64_t n)
{
    return (bytes[n / 8] >> (n % 8)) & 1;
}

// Every length and alignment around the vector steps sums as a byte at a time does.
TEST(FuseBits, ByteSumIsTheSumOfTheBytes)
{
    // The furthest read is offset 15 with count 284, which ends at byte 298 of 300.
    const auto bytes = formattest::RandomBytes(300, 5);
    for (size_t offset : {0, 1, 15})
        for (size_t count : {0, 1, 15, 16, 31, 32, 33, 64, 255, 284}) {
            uint64_t expected = 0;
            for (size_t i = 0; i < count; ++i)
                expected += bytes[offset + i];
            EXPECT_EQ(ByteSum(bytes.data() + offset, count), expected) << offset << " " << count;
        }
}

TEST(FuseBits, CopyBitsMovesExactlyTheRange)
{
    unsigned seed = 0;
    for (uint64_t dstBit : {0, 1, 7, 8, 13})
        for (uint64_t srcBit : {0, 3, 8, 15})
            for (uint64_t count : {0, 1, 5, 8, 9, 63, 64, 65, 200}) {
                SCOPED_TRACE(testing::Message() << dstBit << " " << srcBit << " " << count);
                // The source has just enough bytes for its range. The target's 320 bits reach well
                // past the furthest range, which ends before bit 213, so stray writes show.
                const auto src = formattest::RandomBytes((srcBit + count + 7) / 8, ++seed);
                const auto before = formattest::RandomBytes(40, ++seed);
                std::vector<uint8_t> dst = before;
                CopyBits(dst.data(), dstBit, src.data(), srcBit, count);
                for (uint64_t n = 0; n < dst.size() * 8; ++n) {
                    const bool inside = n >= dstBit && n < dstBit + count;
                    ASSERT_EQ(Bit(dst, n), inside ? Bit(src, srcBit + n - dstBit) : Bit(before, n)) << n;
                }
            }
}

TEST(FuseBits, ChecksumWeightsAndCountsOfOnes)
{
    const auto bytes = formattest::RandomBytes(300, 9);
    for (uint64_t first : {0, 1, 5, 8, 19})
        for (uint64_t count : {0, 1, 6, 8, 11, 64, 1000, 2000}) {
            SCOPED_TRACE(testing::Message() << first << " " << count);
            // rotated takes bits from 0 but weighs them from first; inPlace both reads and weighs
            // from first. With first 5 and count 6 the weights are 32, 64, 128, 1, 2 and 4, so all
            // is 231.
            uint64_t ones = 0, rotated = 0, inPlace = 0, all = 0;
            for (uint64_t i = 0; i < count; ++i) {
                all += 1u << ((first + i) % 8);
                if (Bit(bytes, i)) {
                    ++ones;
                    rotated += 1u << ((first + i) % 8);
                }
                if (Bit(bytes, first + i))
                    inPlace += 1u << ((first + i) % 8);
            }
            EXPECT_EQ(CountOnes(bytes.data(), count), ones);
            EXPECT_EQ(FuseWeightOfOnes(bytes.data(), first, count), rotated);
            EXPECT_EQ(BitWeights(bytes.data(), first, count), inPlace);
            EXPECT_EQ(FuseWeightOfAll(first, count), all);
        }
}

TEST(FuseBits, CharactersOfFuses)
{
    const auto bytes = formattest::RandomBytes(20, 4);
    for (uint64_t count : {0, 3, 8, 150}) {
        // The extra '#' must survive: it shows a write past count characters, a terminating zero
        // included.
        std::string text(count + 1, '#');
        FuseCharacters(text.data(), bytes.data(), count);
        std::string expected;
        for (uint64_t i = 0; i < count; ++i)
            expected += Bit(bytes, i) ? '1' : '0';
        EXPECT_EQ(text, expected + '#');
    }
}

// A run of '0' and '1' ends at the first other character, wherever it falls in a step.
TEST(FuseBits, DigitRunsStopAtTheFirstOtherCharacter)
{
    const auto random = formattest::RandomBytes(700, 11);
    for (size_t stop : {0, 1, 7, 8, 9, 63, 64, 65, 127, 128, 300, 500}) {
        // '/' and '2' are the ASCII neighbours of the digits, and 0xB0 and 0xB1 are '0' and '1'
        // with the top bit set, so a comparison of only some bits would take them for digits.
        for (const char other : {' ', '*', '2', '/', '\xB0', '\xB1'}) {
            SCOPED_TRACE(testing::Message() << stop << " " << static_cast<int>(other));
            std::string text;
            for (size_t i = 0; i < 500; ++i)
                text += (random[i] & 1) ? '1' : '0';
            // A stop of 500 replaces nothing, so the run ends with the text.
            if (stop < text.size())
                text[stop] = other;
            // Rounded up to whole 8-byte groups: 500 digits get 64 bytes, not 63.
            std::vector<uint8_t> packed((text.size() + 63) / 64 * 8);
            // Starting at 7 shows that the call adds to the sum it is given: the digits 101 would
            // take it to 153.
            uint64_t sum = 7;
            const size_t n = FuseDigitRun(reinterpret_cast<const uint8_t*>(text.data()), text.size(), packed.data(), sum);
            ASSERT_EQ(n, std::min(stop, text.size()));
            uint64_t expectedSum = 7;
            for (size_t i = 0; i < n; ++i) {
                expectedSum += static_cast<uint8_t>(text[i]);
                ASSERT_EQ(Bit(packed, i), text[i] == '1') << i;
            }
            EXPECT_EQ(sum, expectedSum);
        }
    }
}

} // namespace
