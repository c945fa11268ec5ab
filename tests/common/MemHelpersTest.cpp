/*
 * Runs small byte-level helpers over tables and loops of inputs and compares whole buffers, so
 * that a stray write shows up as well as a wrong result. The tests share no state and can run in
 * any order.
 */
#include "common/MemHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(MemHelpers, ReverseByteOrder)
{
    struct Case {
        Bytes in;
        uint8_t enable;
        Bytes out;
    } cases[] = {
        {{0x12, 0x34, 0x56, 0x78}, 1, {0x78, 0x56, 0x34, 0x12}},
        {{0x12, 0x34, 0x56, 0x78}, 0, {0x12, 0x34, 0x56, 0x78}},
        {{1, 2, 3}, 1, {3, 2, 1}},
        {{9}, 1, {9}},
    };
    // Not const, because the reversal happens in place.
    for (Case& c : cases) {
        ReverseByteOrder(c.in.data(), static_cast<uint16_t>(c.in.size()), c.enable);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(MemHelpers, FillPatternWritesWholeCopiesOnly)
{
    const uint8_t pattern[] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    struct Case {
        uint16_t total, unit;
        Bytes out;
    } cases[] = {
        {10, 3, {0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0}},
        {5, 2, {0xA1, 0xB2, 0xA1, 0xB2, 0, 0, 0, 0, 0, 0}},
        {8, 4, {0xA1, 0xB2, 0xC3, 0xD4, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0}},
        {3, 1, {0xA1, 0xA1, 0xA1, 0, 0, 0, 0, 0, 0, 0}},
        {4, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The number of copies is total / unit rounded down: 10 / 3 gives three copies, nine bytes,
    // and the tenth stays 0. A unit larger than the total writes nothing.
    for (const Case& c : cases) {
        // One byte in front, so that word-sized units land unaligned.
        Bytes buffer(11, 0);
        FillPattern(buffer.data() + 1, pattern, c.total, c.unit);
        EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end()), c.out) << c.total << "/" << c.unit;
        EXPECT_EQ(buffer[0], 0);
    }
}

TEST(MemHelpers, NegateValueBySize)
{
    uint8_t b = 1;
    NegateValue(&b, 1);
    EXPECT_EQ(b, 0xFF);
    uint16_t w = 0x8000;
    NegateValue(&w, 2);
    // 0x8000 is its own negative in 16 bits, since 0x10000 - 0x8000 = 0x8000.
    EXPECT_EQ(w, 0x8000);
    w = 2;
    NegateValue(&w, 2);
    EXPECT_EQ(w, 0xFFFE);
    // Sizes 3 and 8 behave like 4: four bytes are negated, and the marker in byte 4 must survive.
    for (uint8_t size : {uint8_t(4), uint8_t(3), uint8_t(8)}) {
        std::array<uint8_t, 8> bytes{};
        uint32_t d = 5;
        std::memcpy(bytes.data(), &d, 4);
        bytes[4] = 0x77;
        NegateValue(bytes.data(), size);
        std::memcpy(&d, bytes.data(), 4);
        EXPECT_EQ(d, 0xFFFFFFFBu) << int(size);
        EXPECT_EQ(bytes[4], 0x77) << int(size);
    }
}

TEST(MemHelpers, MemMoveBackToAnOverlappingHigherAddress)
{
    for (uint32_t unit : {0u, 1u, 2u}) {
        for (uint32_t shift : {1u, 2u, 3u}) {
            Bytes data = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
            // The destination overlaps the source from above, so a plain forward copy with shift 1
            // would overwrite the 2 before reading it. The count is in bytes for every unit, and 7
            // is odd, so unit 2 must still move the last byte.
            MemMoveBack(data.data() + shift, data.data(), 7, unit);
            Bytes want(data.size(), 0);
            for (uint32_t i = 0; i < shift; ++i)
                want[i] = static_cast<uint8_t>(i + 1);
            for (uint32_t i = 0; i < 7; ++i)
                want[i + shift] = static_cast<uint8_t>(i + 1);
            EXPECT_EQ(data, want) << "unit " << unit << " shift " << shift;
        }
    }
}

TEST(MemHelpers, IdentifierCharacters)
{
    for (int c = 0; c < 256; ++c) {
        // The limit of 128 keeps the locale from deciding about high bytes; of those, only 0xC0
        // and above count.
        bool ident = std::isalnum(c) && c < 128;
        ident = ident || c == '_' || c == '?' || c == '@' || c >= 0xC0;
        EXPECT_EQ(IsIdentChar(static_cast<uint8_t>(c)), ident ? 1 : 0) << c;
    }
}

} // namespace
