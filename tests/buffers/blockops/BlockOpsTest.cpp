// The block operations against a plain unit-by-unit reference over small spaces, with pages
// crossed, overlapping moves, mixed unit sizes and bit spaces.
#include "buffers/blockops/BlockOps.h"
#include "buffers/blockops/ValueList.h"
#include "programmer/ProgrammerTestSupport.h"

#include "frame/UtilityOps.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Runs the block operations on noise-filled spaces and compares them with results worked out one
// unit at a time. A test calls Use to build one buffer, takes its sub-levels through Space, and
// often snapshots them with Units before and after an operation. Comparing whole snapshots also
// catches writes outside the requested range. The buffer and area lists are shared by all tests,
// so they are emptied on both sides of each one, and Use must come before Space.
class BlockOpsTest : public testing::Test {
protected:
    void SetUp() override
    {
        BufferList().clear();
        AreaList().clear();
    }
    void TearDown() override
    {
        // AreaList holds bare pointers to objects owned by areas_, which is destroyed with the
        // fixture after TearDown, so the lists must be emptied here.
        BufferList().clear();
        AreaList().clear();
    }
    // One buffer whose sub-levels have these units and sizes (in units), filled with noise.
    void Use(std::initializer_list<std::pair<uint32_t, BuffUnit>> list)
    {
        for (auto [units, unit] : list)
            areas_.push_back(MakeArea(2001, units, unit, 0));
        // The buffer is constructed from a name alone, so the areas have to be listed before it is
        // created for its sub-levels to follow them.
        for (auto& a : areas_)
            AreaList().push_back(a.get());
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
        // The fixed seed gives the same noise on every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (auto& level : BufferList()[0]->subLevels) {
            std::vector<uint8_t> noise(level->size);
            for (auto& b : noise)
                b = static_cast<uint8_t>(random() % 4); // small values: searches find something
            level->memory->Write(noise.data(), level->size, 0);
        }
    }
    // With a single buffer the sub-level's index is also its space id. The result is dereferenced
    // unchecked, so the level must be one that Use created.
    BlockSpace Space(uint16_t level) { return *SpaceOfId(level); }

    // The reference: every unit as a 32-bit value.
    static std::vector<uint32_t> Units(const BlockSpace& s)
    {
        // lastAddress is inclusive, hence the + 1, widened first so that the addition cannot wrap
        // at 32 bits. The loop below still needs lastAddress to be under 0xFFFFFFFF, or its
        // counter would never pass it.
        std::vector<uint32_t> v(static_cast<size_t>(s.lastAddress) + 1);
        for (uint32_t a = 0; a <= s.lastAddress; ++a)
            v[a] = ReadBlockUnit(s, a);
        return v;
    }

    std::vector<std::unique_ptr<AREA>> areas_;
};

TEST_F(BlockOpsTest, FillRepeatsTheListAcrossPagesInEveryUnitSize)
{
    // The byte, word and dword spaces take 0x30000, 0x30000 and 0x24000 bytes, so each of these
    // fills crosses 0x10000-byte seams.
    Use({{0x30000, UnitByte}, {0x18000, UnitWord}, {0x9000, UnitDword}, {0x1000, UnitBit}});
    const std::vector<uint32_t> values = {0x55, 0xAA, 0x12345678};
    for (uint16_t id = 0; id < 4; ++id) {
        BlockSpace s = Space(id);
        std::vector<uint32_t> want = Units(s);
        // Leaving three units free in front and five behind lets the comparison notice a fill that
        // strays over either end.
        const uint32_t start = 3, end = s.lastAddress - 5;
        // Dwords get their own branch because shifting a 32-bit value by 32 is undefined. The mask
        // cuts 0x12345678 to 0x78 for bytes and 0x5678 for words.
        uint32_t mask = s.bits ? 1 : s.unitSize == 4 ? 0xFFFFFFFF : (1u << (8 * s.unitSize)) - 1;
        for (uint32_t a = start; a <= end; ++a) {
            // The list is counted from the start address, not from address 0: address 3 takes the
            // first value and address 6 takes it again.
            uint32_t v = values[(a - start) % values.size()];
            // A bit becomes 1 when the low byte written for it is not zero, which holds for all
            // three values here.
            want[a] = s.bits ? ((v & 0xFF) != 0) : (v & mask);
        }
        BlockFill(s, start, end, values);
        EXPECT_EQ(Units(s), want) << "space " << id;
    }
}

TEST_F(BlockOpsTest, FillOfFiveBytesWithTwoValues)
{
    Use({{16, UnitByte}});
    BlockSpace s = Space(0);
    BlockFill(s, 0, 4, std::vector<uint32_t>{0x55, 0xAA});
    std::vector<uint32_t> units = Units(s);
    EXPECT_EQ(std::vector<uint32_t>(units.begin(), units.begin() + 5), (std::vector<uint32_t>{0x55, 0xAA, 0x55, 0xAA, 0x55}));
}

TEST_F(BlockOpsTest, SearchFindsEveryHitOnUnitBoundariesAndAcrossPageSeams)
{
    Use({{0x20010, UnitByte}, {0x10010, UnitWord}, {0x400, UnitBit}});
    for (uint16_t id : {0, 1, 2}) {
        BlockSpace s = Space(id);
        std::vector<uint32_t> units = Units(s);
        // Plant the pattern across the first page seam and at the very end.
        const std::vector<uint32_t> pattern = s.bits ? std::vector<uint32_t>{1, 1, 0, 1, 1, 1, 0}
                                                     : std::vector<uint32_t>{3, 2, 3, 1, 0};
        // Two units of the pattern lie before the 0x10000-byte seam and three after it: the start
        // is 0xFFFE for bytes and 0x7FFE for words.
        uint32_t seam = s.bits ? 0x100 : static_cast<uint32_t>(0x10000 / s.unitSize - 2);
        // The second position makes the pattern end exactly on the last unit: in the byte space it
        // covers 0x2000B to 0x2000F.
        for (uint32_t at : {seam, s.lastAddress - static_cast<uint32_t>(pattern.size()) + 1}) {
            // The array starts zeroed and each value goes into the lowest byte of its unit, so a
            // word 3 is laid out as 03 00.
            std::vector<uint8_t> bytes(pattern.size() * s.unitSize);
            for (size_t i = 0; i < pattern.size(); ++i)
                bytes[i * s.unitSize] = static_cast<uint8_t>(pattern[i]);
            WriteBlockUnits(s, at, static_cast<uint32_t>(pattern.size()), bytes.data());
        }
        // The snapshot is taken again because planting the pattern changed the space.
        units = Units(s);
        std::vector<uint32_t> want, got;
        // The 64-bit counter keeps the sum with the pattern length from wrapping.
        for (uint64_t p = 0; p + pattern.size() - 1 <= s.lastAddress; ++p)
            if (std::equal(pattern.begin(), pattern.end(), units.begin() + static_cast<ptrdiff_t>(p)))
                want.push_back(static_cast<uint32_t>(p));
        for (uint32_t from = 0;;) {
            auto hit = BlockSearch(s, from, s.lastAddress, pattern);
            if (!hit)
                break;
            got.push_back(*hit);
            // Going on one unit after the hit, rather than after the whole pattern, also finds
            // hits that overlap.
            from = *hit + 1;
        }
        EXPECT_EQ(got, want) << "space " << id;
        // Both planted copies must be among the hits, so two empty lists cannot pass as equal.
        EXPECT_GE(want.size(), 2u);
    }
}

TEST_F(BlockOpsTest, SearchRefusesValuesWiderThanTheUnitAndListsLongerThanTheRange)
{
    Use({{64, UnitByte}});
    BlockSpace s = Space(0);
    BlockFill(s, 0, 63, std::vector<uint32_t>{0xFF});
    EXPECT_EQ(BlockSearch(s, 0, 63, std::vector<uint32_t>{0xFF}), 0u);
    // The space is full of 0xFF, so a search that cut 0x1FF to its low byte would find a hit at
    // once. Unlike a fill, a search does not narrow its values.
    EXPECT_FALSE(BlockSearch(s, 0, 63, std::vector<uint32_t>{0x1FF}));
    // 10 to 12 holds three units for a list of four. Unit 13 would match as well, so a hit here
    // would mean reading past the end.
    EXPECT_FALSE(BlockSearch(s, 10, 12, std::vector<uint32_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(BlockOpsTest, ChecksumWrapsAndSumsUnitsOfTheirWidth)
{
    // The first three spaces run a few bytes over two 0x10000-byte pages (0x20003, 0x20002 and
    // 0x20004 bytes), so the sum has to handle a short tail.
    Use({{0x20003, UnitByte}, {0x10001, UnitWord}, {0x8001, UnitDword}, {0x300, UnitBit}});
    for (uint16_t id = 0; id < 4; ++id) {
        BlockSpace s = Space(id);
        std::vector<uint32_t> units = Units(s);
        uint32_t want = 0;
        // Starting at 1 puts the first unit off the page start. The 32-bit total is meant to wrap,
        // as it does for the dwords.
        for (uint32_t a = 1; a <= s.lastAddress; ++a)
            want += units[a];
        EXPECT_EQ(BlockChecksum(s, 1, s.lastAddress), want) << "space " << id;
    }
    BlockSpace bytes = Space(0);
    std::vector<uint8_t> three = {1, 2, 3};
    WriteBlockUnits(bytes, 0, 3, three.data());
    // The sum is 6, and 0 - 6 in 32 bits is 0xFFFFFFFA, the negated form that the dialog writes.
    EXPECT_EQ(0u - BlockChecksum(bytes, 0, 2), 0xFFFFFFFAu);
}

TEST_F(BlockOpsTest, CompareReportsEachMismatchInStep)
{
    Use({{0x20000, UnitByte}, {0x20000, UnitByte}, {0x10000, UnitWord}});
    BlockSpace a = Space(0), b = Space(1), w = Space(2);
    // Copying the whole space first makes both sides equal, so the next compare must find nothing.
    BlockTransform(BlockOp::Copy, 0, a, 0, 0x1FFFF, b, 0);
    EXPECT_FALSE(BlockCompare(a, 0, 0x1FFFF, b, 0));
    // The noise holds only 0 to 3, so 0x99 is sure to differ from the source byte.
    uint8_t x = 0x99;
    WriteBlockUnits(b, 0x10003, 1, &x);
    auto m = BlockCompare(a, 0x100, 0x1FFFF, b, 0x100);
    ASSERT_TRUE(m);
    // The addresses reported are positions in each space, not offsets from the 0x100 where the
    // compare began.
    EXPECT_EQ(m->sourceAddress, 0x10003u);
    EXPECT_EQ(m->destAddress, 0x10003u);
    EXPECT_EQ(m->destValue, 0x99u);
    EXPECT_EQ(m->sourceValue, ReadBlockUnit(a, 0x10003));
    // Resuming one unit after the mismatch finds no more, which is how a caller steps through
    // several.
    EXPECT_FALSE(BlockCompare(a, 0x10004, 0x1FFFF, b, 0x10004));
    // Mixed sizes compare zero-extended values unit by unit.
    std::vector<uint8_t> words = {0x05, 0x00, 0x06, 0x01};
    WriteBlockUnits(w, 0, 2, words.data());
    std::vector<uint8_t> two = {0x05, 0x06};
    WriteBlockUnits(a, 0, 2, two.data());
    // Unit 0 is 5 on both sides. Unit 1 is 0x06 against 0x0106, which differ only in the word's
    // high byte, so comparing low bytes alone would miss it.
    m = BlockCompare(a, 0, 1, w, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sourceAddress, 1u);
    EXPECT_EQ(m->destValue, 0x106u);
}

// One operation with its operand; Copy and Invert make no use of the operand and carry 0.
struct TransformCase {
    BlockOp op;
    uint32_t operand;
};

TEST_F(BlockOpsTest, TransformsOfEqualUnitsMatchTheReferenceAlsoWhenOverlapping)
{
    Use({{0x30000, UnitByte}, {0x18000, UnitWord}});
    // The operands are wider than the units and must be cut to fit: And with 0x1234F0F0 works as
    // 0xF0 on bytes and 0xF0F0 on words.
    const TransformCase cases[] = {{BlockOp::Copy, 0}, {BlockOp::Invert, 0}, {BlockOp::And, 0x1234F0F0},
                                   {BlockOp::Or, 0x0F0F0F0F}, {BlockOp::Xor, 0xA5A5A5A5}};
    for (uint16_t id : {0, 1}) {
        for (const TransformCase& c : cases) {
            // Up, down and apart, all within one sub-level.
            for (auto [start, end, dest] : {std::tuple{0x100u, 0x17000u, 0x105u}, std::tuple{0x205u, 0x17000u, 0x200u},
                                            std::tuple{0u, 0x1000u, 0x16000u}}) {
                BlockSpace s = Space(id);
                // Each case starts from what the previous one left in the space, so the expected
                // content is read anew.
                std::vector<uint32_t> want = Units(s);
                // The reference takes its input from this untouched copy, because with overlapping
                // ranges the destination covers units that are still to be read as source.
                const std::vector<uint32_t> before = want;
                uint32_t mask = s.unitSize == 1 ? 0xFF : 0xFFFF;
                for (uint32_t a = start; a <= end; ++a) {
                    uint32_t v = before[a];
                    uint32_t r = c.op == BlockOp::Copy ? v : c.op == BlockOp::Invert ? ~v : c.op == BlockOp::And ? v & c.operand
                               : c.op == BlockOp::Or ? v | c.operand : v ^ c.operand;
                    // Offsets are kept: moving 0x100 to 0x105 sends unit 0x103 to 0x108.
                    want[dest + a - start] = r & mask;
                }
                BlockTransform(c.op, c.operand, s, start, end, s, dest);
                ASSERT_EQ(Units(s), want) << "space " << id << " op " << static_cast<int>(c.op) << " from " << start;
            }
        }
    }
}

TEST_F(BlockOpsTest, LargeTransformsStreamTheirResultsWithTheSameBytes)
{
    // From 4 MB on the results bypass the cache; odd offsets put the stores off their alignment.
    Use({{0xA00000, UnitByte}, {0x500000, UnitByte}});
    BlockSpace a = Space(0), b = Space(1);
    std::vector<uint8_t> source(0x480000), after(0x480000);
    a.memory->Read(source.data(), 0x480000, 3);
    for (auto [op, operand] : {std::pair{BlockOp::Copy, 0u}, std::pair{BlockOp::Xor, 0x5Au}, std::pair{BlockOp::Invert, 0u}}) {
        // The end is inclusive: 3 + 0x480000 - 1 is 0x480002.
        BlockTransform(op, operand, a, 3, 0x480002, b, 9);
        b.memory->Read(after.data(), 0x480000, 9);
        bool same = true;
        // A single flag that stops at the first difference keeps a failure from printing millions
        // of bytes. The cast in the comparison is needed because ~ works on int: ~0x01 is
        // 0xFFFFFFFE and only 0xFE is stored.
        for (size_t i = 0; i < source.size() && same; ++i)
            same = after[i] == static_cast<uint8_t>(op == BlockOp::Copy ? source[i] : op == BlockOp::Xor ? source[i] ^ 0x5A : ~source[i]);
        EXPECT_TRUE(same) << static_cast<int>(op);
    }
    // Apart within one sub-level.
    BlockTransform(BlockOp::And, 0x0F, a, 3, 0x480002, a, 0x500011);
    std::vector<uint8_t> anded(0x480000);
    a.memory->Read(anded.data(), 0x480000, 0x500011);
    bool same = true;
    for (size_t i = 0; i < anded.size() && same; ++i)
        same = anded[i] == (source[i] & 0x0F);
    EXPECT_TRUE(same);
}

TEST_F(BlockOpsTest, MixedUnitSizesLayTheSourceBytesIntoDestinationUnitsAndReadNothingBeyond)
{
    Use({{8, UnitByte}, {8, UnitWord}, {16, UnitBit}});
    BlockSpace bytes = Space(0), words = Space(1), bits = Space(2);
    std::vector<uint8_t> src = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    WriteBlockUnits(bytes, 0, 8, src.data());
    std::vector<uint8_t> zeros(16, 0);
    WriteBlockUnits(words, 0, 8, zeros.data());
    // Three bytes make one whole word and one half word.
    BlockTransform(BlockOp::Copy, 0, bytes, 0, 2, words, 0);
    EXPECT_EQ(ReadBlockUnit(words, 0), 0x2211u);
    // The third byte fills the low half of the second word. A high half of 0x44 would mean that
    // the byte after the range had been read.
    EXPECT_EQ(ReadBlockUnit(words, 1), 0x0033u);
    EXPECT_EQ(ReadBlockUnit(words, 2), 0u);
    // Three bytes round up to two words.
    EXPECT_EQ(DestUnitsFor(bytes, 0, 2, words), 2u);
    // Two words make four bytes.
    BlockTransform(BlockOp::Xor, 0xFF, words, 0, 1, bytes, 4);
    // The words hold the bytes 11 22 33 00, low byte first, and the operand is applied to each
    // destination byte: 22 becomes DD. Applied to source words, 0x00FF would have left the 22 as
    // it was.
    EXPECT_EQ(ReadBlockUnit(bytes, 4), 0xEEu);
    EXPECT_EQ(ReadBlockUnit(bytes, 5), 0xDDu);
    EXPECT_EQ(ReadBlockUnit(bytes, 6), 0xCCu);
    EXPECT_EQ(ReadBlockUnit(bytes, 7), 0xFFu);
    // Invert on a bit space flips each bit.
    std::vector<uint8_t> pattern = {1, 0, 1, 1};
    // Through these calls each bit travels as a byte of its own.
    WriteBlockUnits(bits, 0, 4, pattern.data());
    BlockTransform(BlockOp::Invert, 0, bits, 0, 3, bits, 0);
    std::vector<uint8_t> flipped(4);
    ReadBlockUnits(bits, 0, 4, flipped.data());
    EXPECT_EQ(flipped, (std::vector<uint8_t>{0, 1, 0, 0}));
    // Bits into bytes and back, overlapping within the bit space.
    BlockTransform(BlockOp::Copy, 0, bits, 0, 3, bits, 2);
    std::vector<uint8_t> moved(6);
    ReadBlockUnits(bits, 0, 6, moved.data());
    // The bits 0, 1, 0, 0 arrive at 2 to 5 as they were. An ascending copy that reread its own
    // output would end in 1 instead of 0.
    EXPECT_EQ(moved, (std::vector<uint8_t>{0, 1, 0, 1, 0, 0}));
}

// A bit takes the byte written for it: what an operand holds above its low byte changes nothing.
TEST_F(BlockOpsTest, LogicalOperationsOnBitsTakeTheByteWritten)
{
    Use({{16, UnitBit}});
    const BlockSpace bits = Space(0);
    struct Case {
        BlockOp op;
        uint32_t operand;
        std::vector<uint8_t> result;
    };
    // For a 0 bit, Or with 0x100 gives 0x100, whose low byte is 0, so the bit stays 0; testing the
    // whole value would set it. Xor with 0x101 flips the bits because its low byte is 1.
    const Case cases[] = {
        {BlockOp::Or, 0x100, {1, 0, 1, 1}},  {BlockOp::Xor, 0x100, {1, 0, 1, 1}},
        {BlockOp::Xor, 0x101, {0, 1, 0, 0}}, {BlockOp::Or, 0x201, {1, 1, 1, 1}},
        {BlockOp::And, 0x100, {0, 0, 0, 0}}, {BlockOp::And, 0xFF01, {1, 0, 1, 1}},
        {BlockOp::Copy, 0, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " " << c.operand);
        const std::vector<uint8_t> pattern = {1, 0, 1, 1};
        WriteBlockUnits(bits, 0, 4, pattern.data());
        // The result goes to bits 8 to 11, clear of the source at 0 to 3.
        BlockTransform(c.op, c.operand, bits, 0, 3, bits, 8);
        std::vector<uint8_t> written(4);
        ReadBlockUnits(bits, 8, 4, written.data());
        EXPECT_EQ(written, c.result);
    }
}

TEST(ValueList, QuotedTextsGiveTheirBytesAndListsTheirNumbers)
{
    std::vector<uint32_t> v;
    // Leading blanks are skipped, the closing quote may be absent, and the escape ends before the
    // z, which is not a hex digit.
    EXPECT_TRUE(ParseValueList("  \"A\\xFFz", v));
    EXPECT_EQ(v, (std::vector<uint32_t>{'A', 0xFF, 'z'}));
    EXPECT_TRUE(ParseValueList("0x55, 170;3 4", v));
    // The vector still held the text's three values, so this also shows that a parse replaces the
    // old content instead of adding to it.
    EXPECT_EQ(v, (std::vector<uint32_t>{0x55, 170, 3, 4}));
    EXPECT_FALSE(ParseValueList("   ", v));
    // An empty quoted text counts as no values, just like a blank field.
    EXPECT_FALSE(ParseValueList("\"\"", v));
}

} // namespace
