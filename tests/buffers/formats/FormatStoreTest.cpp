// The store's byte runs over word and double-word units, and the memory store's edges.
#include "buffers/formats/DataFormat.h"
#include "buffers/formats/MemoryStore.h"

#include <gtest/gtest.h>

namespace {

using Area = MemoryStore::Area;

struct BytesCase {
    const char* name;
    Area area;
    uint32_t byteAddress;
    std::vector<uint8_t> run;
    std::vector<uint8_t> memory; // the first 8 bytes afterwards
    bool whole;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

const BytesCase kBytesCases[] = {
    {"WordRunStartsAndEndsInsideUnits", Area::Word, 1, {1, 2, 3}, {0xFF, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF}, true},
    {"WordRunInsideOneUnit", Area::Word, 3, {9}, {0xFF, 0xFF, 0xFF, 9, 0xFF, 0xFF, 0xFF, 0xFF}, true},
    {"DoubleWordRun", Area::DoubleWord, 2, {1, 2, 3, 4, 5, 6}, {0xFF, 0xFF, 1, 2, 3, 4, 5, 6}, true},
    {"PastTheEndIsShort", Area::Word, 6, {1, 2, 3, 4}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, false},
};

class StoreBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(StoreBytes, KeepsTheOtherBytesOfPartUnits)
{
    const BytesCase& c = GetParam();
    MemoryStore store(8, c.area);
    EXPECT_EQ(store.WriteBytes(c.run.data(), c.byteAddress, static_cast<uint32_t>(c.run.size())), c.whole);
    EXPECT_EQ(store.Memory(), c.memory);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreBytes, testing::ValuesIn(kBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryStore, BitAreaTravelsAsOneBytePerBit)
{
    MemoryStore store(2, Area::Bit, 0);
    const uint8_t bits[] = {1, 0, 7, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(store.WriteUnits(bits, 0, 10));
    EXPECT_EQ(store.Memory(), (std::vector<uint8_t>{0x05, 0x02}));
    EXPECT_EQ(store.LastUnit(), 1u); // memory bytes - 1: a bit image never reads more bytes
    uint8_t back[18];
    EXPECT_FALSE(store.ReadUnits(back, 0, 18)); // two units past the sixteen bits
    EXPECT_EQ(back[2], 1);
    EXPECT_EQ(back[16], 0);
}

TEST(DataFormat, ExtendedHexFromTheLastUnitsByteAddress)
{
    EXPECT_FALSE(NeedsExtendedIntelHex(1, 0xFFFF));
    EXPECT_TRUE(NeedsExtendedIntelHex(1, 0x10000));
    EXPECT_FALSE(NeedsExtendedIntelHex(2, 0x7FFF));
    EXPECT_TRUE(NeedsExtendedIntelHex(2, 0x8000));
    // 4 × 0x40000000 does not wrap to 0.
    EXPECT_TRUE(NeedsExtendedIntelHex(4, 0x40000000));
}

} // namespace
