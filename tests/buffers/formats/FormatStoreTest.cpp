// The store's byte runs over word and double-word units, and the memory store's edges.
#include "buffers/formats/DataFormat.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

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

// The bulk fuse calls leave the store and read back exactly what the unit calls do, one fuse a
// unit: every area as it is and taken as bits, from any first fuse, up to and past the end.
TEST(MemoryStore, BulkFusesMatchTheUnitCalls)
{
    struct Kind {
        Area area;
        bool asBits;
    };
    const Kind kinds[] = {{Area::Bit, false},  {Area::Byte, false},       {Area::Bit, true},
                          {Area::Byte, true},  {Area::Word, true},        {Area::DoubleWord, true}};
    struct Range {
        uint64_t first, count;
    };
    // 40 bytes: 320 fuses as bits, 40 as bytes.
    const Range ranges[] = {{0, 320}, {3, 100}, {8, 64},  {77, 200}, {1, 7},  {5, 1},
                            {300, 50}, {36, 9}, {320, 10}, {5, 0},   {0, 41}, {9, 2000}};
    unsigned seed = 1;
    for (const Kind& kind : kinds) {
        for (const Range& r : ranges) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind.area) << (kind.asBits ? " as bits " : " ")
                                            << r.first << "+" << r.count);
            const auto memory = formattest::RandomBytes(40, ++seed);
            const auto packed = formattest::RandomBytes(r.count / 8 + 1, ++seed);
            MemoryStore bulk(40, kind.area), single(40, kind.area);
            bulk.Memory() = single.Memory() = memory;
            if (kind.asBits) {
                bulk.UseBitUnits();
                single.UseBitUnits();
            }
            EXPECT_TRUE(bulk.WriteFuseBits(packed.data(), r.first, r.count));
            formattest::WriteFusesOneByOne(single, packed.data(), r.first, r.count);
            EXPECT_EQ(bulk.Memory(), single.Memory());

            // Reading never writes past the last byte of the fuses, and clears the bits after them.
            std::vector<uint8_t> got((r.count + 7) / 8 + 1, 0xA5);
            const bool inside = r.first + r.count <= static_cast<FormatStore&>(bulk).UnitCount();
            EXPECT_EQ(bulk.ReadFuseBits(got.data(), r.first, r.count), inside);
            EXPECT_EQ(got.back(), 0xA5);
            got.pop_back();
            EXPECT_EQ(got, formattest::ReadFusesOneByOne(bulk, r.first, r.count));
        }
    }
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
