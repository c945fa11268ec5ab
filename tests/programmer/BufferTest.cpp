// Buffers and sub-levels over areas made by hand: sizes, fills, descriptions, rebinding.
#include "ProgrammerTestSupport.h"

#include "programmer/DeviceSelection.h"

#include <gtest/gtest.h>

namespace {

// Buffers, areas and FillOnSelect are global, so each test starts from empty lists with filling
// off, and leaves empty lists with filling on.
class BufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        LoadTextsOnce();
        BufferList().clear();
        AreaList().clear();
        FillOnSelect = 0;
    }
    void TearDown() override
    {
        // The global lists are emptied here, while areas_ still owns the areas they refer to;
        // areas_ itself goes later, with the fixture.
        BufferList().clear();
        AreaList().clear();
        FillOnSelect = 1;
    }
    AREA* Add(uint32_t nameId, uint32_t units, BuffUnit unit, uint32_t blank, uint32_t grow = 0)
    {
        areas_.push_back(MakeArea(nameId, units, unit, blank, grow));
        // The pointer stays valid when the vector grows, because the vector holds owning pointers
        // and not the areas themselves.
        return areas_.back().get();
    }
    std::vector<std::unique_ptr<AREA>> areas_;
};

TEST_F(BufferTest, DescriptionsScaleTheSizeAndNameTheUnit)
{
    // The number shown is a size in bytes whatever the unit: 1048576 words are 2 M, 16 double
    // words are 64, and 64 bits are 8. Scaling drops the fraction, so 1536 shows as 1 K.
    struct Case {
        uint32_t units;
        BuffUnit unit;
        const char* text;
    } cases[] = {
        {512, UnitByte, "Code (512), bytes"},
        {65536, UnitByte, "Code (64 K), bytes"},
        {1536, UnitByte, "Code (1 K), bytes"},
        {1048576, UnitWord, "Code (2 M), words"},
        {16, UnitDword, "Code (64), dwords"},
        {64, UnitBit, "Code (8), bits"},
    };
    for (const Case& c : cases) {
        SubLevel level(Add(2001, c.units, c.unit, 0), nullptr);
        EXPECT_EQ(level.GetDescription(), c.text) << c.units;
    }
    // A buffer makes its sub-levels from the current area list, so the list has to be set before
    // the constructor runs.
    AreaList() = {Add(2001, 65536, UnitByte, 0xFF), Add(2002, 512, UnitByte, 0xFF)};
    Buffer buffer("Buffer #0");
    EXPECT_EQ(buffer.GetDescription(), "Buffer #0:  Code (64 K), bytes, Data (512), bytes");
}

TEST_F(BufferTest, LastUnitAndFillFollowTheUnitWidth)
{
    // Each row covers 65536 bytes. The fill value is cut to the unit and stored low byte first:
    // 0x1234 fills bytes with 0x34 and words with 34 12. A bit fill of 1 sets whole bytes to 0xFF,
    // and the last unit of a bit area is counted in bytes, 65535 and not 524287.
    struct Case {
        BuffUnit unit;
        uint32_t units;
        uint32_t lastUnit;
        uint32_t fill;
        std::vector<uint8_t> head;
    } cases[] = {
        {UnitByte, 65536, 65535, 0x1234, {0x34, 0x34, 0x34, 0x34}},
        {UnitBit, 65536 * 8, 65535, 1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {UnitWord, 32768, 32767, 0x1234, {0x34, 0x12, 0x34, 0x12}},
        {UnitDword, 16384, 16383, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        SubLevel level(Add(2001, c.units, c.unit, 0), nullptr);
        ASSERT_EQ(level.size, 65536u);
        EXPECT_EQ(level.GetLastUnit(), c.lastUnit) << c.unit;
        level.Fill(c.fill);
        EXPECT_EQ(Bytes(level, 0, 4), c.head) << c.unit;
        // The last four bytes show that the fill reaches the very end.
        EXPECT_EQ(Bytes(level, 65532, 4), c.head) << c.unit;
    }
    SubLevel bits(Add(2001, 16, UnitBit, 1), nullptr);
    EXPECT_EQ(Bytes(bits, 0, 2), (std::vector<uint8_t>{0xFF, 0xFF})) << "new sub-levels hold the blank value";
    bits.Fill(0);
    EXPECT_EQ(Bytes(bits, 0, 2), (std::vector<uint8_t>{0, 0}));
}

TEST_F(BufferTest, IdsIgnoreTheHighByte)
{
    AreaList() = {Add(2001, 16, UnitByte, 0), Add(2002, 16, UnitByte, 0)};
    BufferList().push_back(std::make_unique<Buffer>("A"));
    BufferList().push_back(std::make_unique<Buffer>("B"));
    // An id is the buffer number times four plus the sub-level number, so 5 means buffer 1,
    // sub-level 1. 261 is 0x105, which is 5 again once the high byte is dropped.
    SubLevel* level = FindSubLevel(5);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level, FindSubLevel(261));
    EXPECT_EQ(level, BufferList()[1]->subLevels[1].get());
    EXPECT_EQ(FindSubLevel(2), nullptr) << "sub-level 2 does not exist";
    EXPECT_EQ(FindSubLevel(8), nullptr) << "buffer 2 does not exist";
    // Binding writes the sub-level's id into its area.
    BufferList()[1]->BindAreas();
    EXPECT_EQ(AreaList()[1]->bufferId.value, 5u);
}

TEST_F(BufferTest, ForceByteMakesTheSizeCellCountBytes)
{
    AREA* area = Add(2001, 1024, UnitWord, 0xFFFF);
    SubLevel level(area, nullptr);
    level.forceByte = 1;
    // The constructor bound the area in words, so it must be bound again for forceByte to take
    // effect: 1024 words become 2048 bytes, and the last address 2047.
    level.SetArea(area);
    EXPECT_EQ(area->size.value, 2048u);
    EXPECT_EQ(area->unit.value, UnitByte);
    EXPECT_EQ(level.chipEnd, 2047u);
    EXPECT_EQ(level.unit, UnitByte);
    EXPECT_EQ(level.size, 2048u);
}

TEST_F(BufferTest, SecondForcedBufferKeepsTheWholeRange)
{
    // The unit and size cells are shared: the second forced sub-level must not convert the
    // default size with the byte unit the first one left in the area.
    for (BuffUnit unit : {UnitWord, UnitDword}) {
        AREA* area = Add(2001, 1024, unit, 0);
        const uint32_t bytes = 1024 * UnitBytes(unit);
        SubLevel first(area, nullptr), second(area, nullptr);
        first.forceByte = second.forceByte = 1;
        first.SetArea(area);
        second.SetArea(area);
        EXPECT_EQ(area->size.value, bytes) << unit;
        EXPECT_EQ(area->unit.value, UnitByte) << unit;
        EXPECT_EQ(second.chipEnd, bytes - 1) << unit;
        EXPECT_EQ(second.size, bytes) << unit;
        // With the force taken off, binding must bring back the area's own unit and count, so the
        // default may not be lost while bytes were forced.
        second.forceByte = 0;
        second.SetArea(area);
        EXPECT_EQ(area->size.value, 1024u) << unit;
        EXPECT_EQ(area->unit.value, static_cast<uint32_t>(unit)) << unit;
    }
}

TEST_F(BufferTest, GrowOnlyAreasShrinkOnlyWhenForced)
{
    SubLevel grow(Add(2001, 4096, UnitByte, 0, 1), nullptr);
    // Without force, an area marked as growing ignores the smaller size, while the plain one below
    // shrinks at once.
    grow.Resize(1024, false);
    EXPECT_EQ(grow.size, 4096u);
    grow.Resize(8192, false);
    EXPECT_EQ(grow.size, 8192u);
    grow.Resize(1024, true);
    EXPECT_EQ(grow.size, 1024u);
    SubLevel plain(Add(2001, 4096, UnitByte, 0), nullptr);
    plain.Resize(1024, false);
    EXPECT_EQ(plain.size, 1024u);
}

TEST_F(BufferTest, RebuildKeepsContentsOfSurvivingSubLevels)
{
    std::vector<AREA*> four = {Add(2001, 256, UnitByte, 0xFF), Add(2002, 256, UnitByte, 0xFF),
                               Add(2003, 8, UnitBit, 1), Add(2004, 64, UnitByte, 0)};
    AreaList() = four;
    BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
    SubLevel& code = *BufferList()[0]->subLevels[0];
    uint8_t data[3] = {1, 2, 3};
    code.memory->Write(data, 3, 0);
    code.fileName = "CODE.HEX";
    code.chipStart = 5;

    // Dropping the fourth area keeps the bytes and file name of the first, but its chipStart of 5
    // goes back to 0.
    AreaList() = {four[0], four[1], four[2]};
    RebuildBuffers(nullptr);
    // This reference is used again after the later rebuild, so the test relies on RebuildBuffers
    // keeping the Buffer object.
    Buffer& buffer = *BufferList()[0];
    ASSERT_EQ(buffer.subLevels.size(), 3u);
    EXPECT_EQ(Bytes(*buffer.subLevels[0], 0, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(buffer.subLevels[0]->fileName, "CODE.HEX");
    EXPECT_EQ(buffer.subLevels[0]->chipStart, 0u) << "ranges go back to their defaults";

    // With FillOnSelect set, a rebuild refills surviving sub-levels with their blank value and
    // forgets the file name. The new area of 128 words takes 256 bytes and starts with CD AB, the
    // low byte of 0xABCD first.
    FillOnSelect = 1;
    AreaList() = {four[0], four[1], four[2], Add(2001, 128, UnitWord, 0xABCD)};
    RebuildBuffers(nullptr);
    ASSERT_EQ(buffer.subLevels.size(), 4u);
    EXPECT_EQ(Bytes(*buffer.subLevels[0], 0, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(buffer.subLevels[0]->fileName, "");
    EXPECT_EQ(buffer.subLevels[3]->size, 256u);
    EXPECT_EQ(Bytes(*buffer.subLevels[3], 0, 2), (std::vector<uint8_t>{0xCD, 0xAB}));

    AreaList().clear();
    RebuildBuffers(nullptr);
    EXPECT_TRUE(BufferList()[0]->subLevels.empty()) << "a device without areas gives buffers without sub-levels";
}

TEST_F(BufferTest, SaveAndRestoreOfUnitsKeepsForceByteWithManyBuffers)
{
    AREA* area = Add(2001, 1024, UnitWord, 0xFFFF);
    AreaList() = {area};
    // Three buffers share one area, and only the first forces bytes. Restoring must bring back the
    // byte view that was bound before the save, although the other two count in words.
    for (const char* name : {"A", "B", "C"})
        BufferList().push_back(std::make_unique<Buffer>(name));
    SubLevel& first = *BufferList()[0]->subLevels[0];
    first.forceByte = 1;
    first.SetArea(area);
    ASSERT_EQ(area->unit.value, UnitByte);
    SaveAllUnits();
    EXPECT_EQ(area->unit.value, UnitWord) << "the driver sees its own unit";
    EXPECT_EQ(area->size.value, 1024u);
    RestoreAllUnits();
    EXPECT_EQ(area->unit.value, UnitByte);
    EXPECT_EQ(area->size.value, 2048u);
}

TEST_F(BufferTest, DriverPagesReachOnlyExistingSubLevels)
{
    // 0x18000 bytes make one full page of 0x10000 and a last one of 0x8000.
    AreaList() = {Add(2001, 0x18000, UnitByte, 0x5A)};
    BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
    ChipBufferAccess& access = TheBufferAccess();
    EXPECT_TRUE(access.HasSubLevel(0));
    EXPECT_TRUE(access.HasSubLevel(0x100)) << "bits 8-15 are ignored";
    EXPECT_FALSE(access.HasSubLevel(1));
    EXPECT_FALSE(access.HasSubLevel(4));
    // Id 7 would be buffer 1, sub-level 3, which does not exist, so the page comes back empty.
    EXPECT_TRUE(access.LockPage(7, 0).empty());
    // The address only picks the page: the span starts at 0x10000, not at 0x10010, so page[1] is
    // the byte at 0x10001. Writing through it changes the sub-level's memory directly.
    auto page = access.LockPage(0, 0x10010);
    ASSERT_EQ(page.size(), 0x8000u) << "the last page is short";
    EXPECT_EQ(page[0], 0x5A);
    page[1] = 0x11;
    EXPECT_EQ(Bytes(*BufferList()[0]->subLevels[0], 0x10001, 1)[0], 0x11);
    // The first address past the end gives an empty page.
    EXPECT_TRUE(access.LockPage(0, 0x18000).empty());
}

} // namespace
