// ChipZENTA's address spaces over sub-levels made by hand: last addresses, unit reads and
// writes with bits packed, partial units, range checks.
#include "ProgrammerTestSupport.h"

#include "common/FrameOptions.h"
#include "common/Message.h"
#include "platform/Directories.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ChipTest : public testing::Test {
protected:
    void SetUp() override
    {
        BufferList().clear();
        AreaList().clear();
        chip_ = std::make_unique<ChipZENTA>();
        ASSERT_TRUE(chip_->ResourcesLoaded());
    }
    void TearDown() override
    {
        chip_.reset();
        BufferList().clear();
        AreaList().clear();
    }
    // One buffer whose sub-levels are the given areas.
    void Use(std::vector<std::unique_ptr<AREA>> areas)
    {
        areas_ = std::move(areas);
        AreaList().clear();
        for (auto& a : areas_)
            AreaList().push_back(a.get());
        BufferList().clear();
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
    }
    SubLevel& Level(uint16_t id) { return *GetSubLevel(chip_.get(), id); }

    std::unique_ptr<ChipZENTA> chip_;
    std::vector<std::unique_ptr<AREA>> areas_;
};

std::vector<std::unique_ptr<AREA>> Areas(std::initializer_list<std::tuple<uint32_t, BuffUnit>> list)
{
    std::vector<std::unique_ptr<AREA>> v;
    for (auto [units, unit] : list)
        v.push_back(MakeArea(2001, units, unit, 0));
    return v;
}

TEST_F(ChipTest, ConstructionSetsTheEditionsFields)
{
    EXPECT_EQ(chip_->hardware, 1);
    EXPECT_STREQ(chip_->defineName, "__ZENTA");
    EXPECT_EQ(chip_->defaultDevice, "Atmel^AT89C51");
    EXPECT_EQ(*chip_->codeSpace, 1);
    EXPECT_EQ(*chip_->dataSpace, 2);
    EXPECT_EQ(chip_->canBreakOnRead, 0);
    EXPECT_EQ(chip_->CanSetFrequency(), 0);
    EXPECT_EQ(chip_->GetSpaceByLetter('D'), 0xFF);
    EXPECT_EQ(chip_->GetSpaceName(0), nullptr);
    EXPECT_EQ(chip_->cpuDef->FindSection("Defines51"), nullptr) << "Defines sections are dropped";
    EXPECT_NE(chip_->cpuDef->FindSection("Atmel^AT89C51"), nullptr);
}

TEST_F(ChipTest, LastAddressesFollowTheUnit)
{
    // 4 KB of memory in each unit.
    Use(Areas({{4096, UnitByte}, {2048, UnitWord}, {1024, UnitDword}, {32768, UnitBit}}));
    struct Case {
        uint16_t space;
        uint32_t last;
        uint16_t unitSize;
    } cases[] = {{0, 0xFFF, 1}, {1, 0x7FF, 2}, {2, 0x3FF, 4}, {3, 0x7FFF, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(chip_->GetLastAddress(c.space), c.last) << c.space;
        EXPECT_EQ(chip_->GetUnitSize(c.space), c.unitSize) << c.space;
        EXPECT_TRUE(chip_->IsAddressValid(0, c.space, 0));
        EXPECT_TRUE(chip_->IsAddressValid(0, c.space, c.last));
        EXPECT_FALSE(chip_->IsAddressValid(0, c.space, c.last + 1));
    }
    EXPECT_EQ(chip_->GetSpaceCount(), 4);
    EXPECT_EQ(chip_->GetSpaceLetter(2), 'M');
}

TEST_F(ChipTest, AddressFormatsSwitchAboveSixteenBits)
{
    Use(Areas({{0x10000, UnitByte}, {0x10001, UnitByte}}));
    EXPECT_STREQ(chip_->GetAddrFormat(0), "%04X");
    EXPECT_STREQ(chip_->GetAddrFormatH(0), "0%04XH");
    EXPECT_STREQ(chip_->GetAddrFormat(1), "%08lX");
    EXPECT_STREQ(chip_->GetAddrFormatH(1), "0%08lXH");
}

TEST_F(ChipTest, BitAreasPackEightUnitsToAByte)
{
    Use(Areas({{64, UnitBit}}));
    uint8_t bytes[2] = {0x40, 0x01}; // bits 6 and 8 set
    Level(0).memory->Write(bytes, 2, 0);
    uint8_t bits[3] = {9, 9, 9};
    chip_->ReadUnits(bits, 6, 3, 0);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 3), (std::vector<uint8_t>{1, 0, 1}));

    uint8_t write[3] = {0, 5, 0};
    chip_->WriteUnits(write, 6, 3, 0);
    EXPECT_EQ(Bytes(Level(0), 0, 2), (std::vector<uint8_t>{0x80, 0x00}));

    uint8_t untouched = 7;
    chip_->ReadUnits(&untouched, 0, 0, 0);
    EXPECT_EQ(untouched, 7) << "a read of no bits reads nothing";
    chip_->ReadBits(&untouched, 0, 0, 0);
    EXPECT_EQ(untouched, 7);
}

TEST_F(ChipTest, WriteBytesKeepsTheBytesOfPartialUnits)
{
    Use(Areas({{8, UnitWord}, {4, UnitDword}}));
    Level(0).memory->Fill(1, 0xEE);
    Level(1).memory->Fill(1, 0xEE);
    const uint8_t src[5] = {1, 2, 3, 4, 5};
    chip_->WriteBytes(src, 1, 3, 0);
    EXPECT_EQ(Bytes(Level(0), 0, 6), (std::vector<uint8_t>{0xEE, 1, 2, 3, 0xEE, 0xEE}));
    chip_->WriteBytes(src, 0, 5, 1);
    EXPECT_EQ(Bytes(Level(1), 0, 9), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(ChipTest, ShortWriteIsSetPastTheEndAndClearedByTheNextWrite)
{
    Use(Areas({{16, UnitByte}}));
    uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    chip_->WriteUnits(src, 12, 8, 0);
    EXPECT_EQ(chip_->shortWrite, 1);
    EXPECT_EQ(Bytes(Level(0), 12, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    chip_->WriteUnits(src, 0, 8, 0);
    EXPECT_EQ(chip_->shortWrite, 0);
}

// One unit or one script value moves straight to its page; a range across a page boundary or
// past the end goes through the block, which cuts and reports it.
TEST_F(ChipTest, SmallAccessesAtTheEdgesOfPagesAndSpaces)
{
    Use(Areas({{0x20000, UnitByte}, {8, UnitWord}, {4, UnitDword}}));
    struct Case {
        uint16_t space;
        uint32_t address;
        uint16_t units;
        uint32_t byteOffset;
        uint32_t bytesWritten;
    } cases[] = {
        {0, 0, 1, 0, 1},
        {0, 0xFFFF, 1, 0xFFFF, 1},
        {0, 0xFFFF, 2, 0xFFFF, 2},     // across the page boundary
        {0, 0xFFFE, 4, 0xFFFE, 4},     // the same with a double word
        {0, 0x1FFFF, 1, 0x1FFFF, 1},   // the last byte of the space
        {0, 0x1FFFE, 4, 0x1FFFE, 2},   // past the end: cut
        {1, 7, 1, 14, 2},              // the last word
        {1, 6, 2, 12, 4},
        {1, 7, 2, 14, 2},
        {2, 3, 1, 12, 4},              // the last double word
        {2, 3, 2, 12, 4},
    };
    for (const Case& c : cases) {
        SubLevel& level = Level(c.space);
        level.memory->Fill(1, 0xEE);
        const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        chip_->WriteUnits(src, c.address, c.units, c.space);
        const uint32_t asked = c.units * chip_->GetUnitSize(c.space);
        EXPECT_EQ(chip_->shortWrite, c.bytesWritten < asked ? 1 : 0) << c.space << " " << c.address;
        std::vector<uint8_t> expected(src, src + c.bytesWritten);
        EXPECT_EQ(Bytes(level, c.byteOffset, c.bytesWritten), expected) << c.space << " " << c.address;
        if (c.byteOffset > 0) {
            EXPECT_EQ(Bytes(level, c.byteOffset - 1, 1), std::vector<uint8_t>{0xEE}) << "the byte before";
        }
        if (c.byteOffset + c.bytesWritten < level.size) {
            EXPECT_EQ(Bytes(level, c.byteOffset + c.bytesWritten, 1), std::vector<uint8_t>{0xEE}) << "the byte after";
        }

        uint8_t dst[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        chip_->ReadUnits(dst, c.address, c.units, c.space);
        if (c.bytesWritten == asked) {
            EXPECT_EQ(std::vector<uint8_t>(dst, dst + asked), expected) << c.space << " " << c.address;
        } else {
            EXPECT_EQ(dst[0], 0x55) << "a read past the end reads nothing";
        }
    }
}

TEST_F(ChipTest, ReadSymbolBytesRefusesRangesPastTheEnd)
{
    Use(Areas({{16, UnitByte}}));
    Level(0).memory->Fill(1, 0x77);
    uint8_t dst[32];
    EXPECT_TRUE(ReadSymbolBytes(chip_.get(), true, 0, 4, 12, dst));
    EXPECT_EQ(dst[3], 0x77);
    struct Case {
        uint32_t count;
        uint32_t address;
    } refused[] = {{5, 12}, {1, 16}, {32, 0}, {0xFFFFFFFF, 0}};
    for (const Case& c : refused) {
        std::fill(std::begin(dst), std::end(dst), 0x55);
        uint32_t count = std::min<uint32_t>(c.count, sizeof dst);
        EXPECT_FALSE(ReadSymbolBytes(chip_.get(), true, 0, count, c.address, dst)) << c.count << " " << c.address;
        EXPECT_EQ(dst[0], 0);
    }
    EXPECT_FALSE(ReadSymbolBytes(chip_.get(), true, 0, 17, 0, dst)) << "a count larger than the space";
}

TEST_F(ChipTest, UnknownSpacesReadNothingAndDoNotCrash)
{
    Use(Areas({{16, UnitByte}}));
    uint8_t dst[4] = {9, 9, 9, 9};
    chip_->ReadUnits(dst, 0, 4, 0x41);
    chip_->WriteUnits(dst, 0, 4, 0x41);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(chip_->GetLastAddress(0x41), 0u);
}

TEST_F(ChipTest, BeforeLoadClearsTheFuseAndFillsWhenAsked)
{
    auto areas = Areas({{16, UnitByte}});
    areas[0]->blank.value = 0xFF;
    Use(std::move(areas));
    Level(0).fuse = 1;
    Level(0).memory->Fill(1, 0);
    FillOnLoad = 1;
    chip_->BeforeLoad();
    EXPECT_EQ(Level(0).fuse, 0);
    EXPECT_EQ(Bytes(Level(0), 0, 1)[0], 0xFF);
}

// Two buffers over one word area, the first forcing bytes. The area's unit and size cells hold
// whatever the last binding wrote; each buffer still counts its own units, in either order of
// binding: last addresses, unit sizes, unit and byte writes, and the blank fill before a load.
TEST_F(ChipTest, AForcedBufferAndAnotherCountTheirOwnUnitsWhicheverWasBoundLast)
{
    auto areas = Areas({{0x80, UnitWord}});
    areas[0]->blank.value = 0x3FFF;
    Use(std::move(areas));
    BufferList().push_back(std::make_unique<Buffer>("Buffer #1"));
    SubLevel& forced = Level(0);
    SubLevel& words = Level(4);
    forced.forceByte = 1;
    FillOnLoad = 1;
    for (bool forcedLast : {false, true}) {
        SCOPED_TRACE(forcedLast ? "the forced buffer bound last" : "the word buffer bound last");
        BindInOrder(forcedLast, forced, words);
        EXPECT_EQ(chip_->GetLastAddress(0), 0xFFu);
        EXPECT_EQ(chip_->GetUnitSize(0), 1);
        EXPECT_EQ(chip_->GetLastAddress(4), 0x7Fu);
        EXPECT_EQ(chip_->GetUnitSize(4), 2);
        EXPECT_FALSE(chip_->IsAddressValid(0, 4, 0x80));
        EXPECT_TRUE(chip_->IsAddressValid(0, 0, 0xFF));

        // Room for the units of either width: a wrong unit must show as a wrong value.
        const uint8_t two[4] = {0x34, 0x12, 0, 0};
        forced.memory->Fill(1, 0);
        words.memory->Fill(1, 0);
        chip_->WriteUnits(two, 3, 2, 0);
        chip_->WriteUnits(two, 3, 1, 4);
        EXPECT_EQ(Bytes(forced, 2, 4), (std::vector<uint8_t>{0, 0x34, 0x12, 0}));
        EXPECT_EQ(Bytes(words, 5, 4), (std::vector<uint8_t>{0, 0x34, 0x12, 0}));
        uint8_t got[4] = {};
        chip_->ReadUnits(got, 4, 1, 0);
        EXPECT_EQ(got[0], 0x12);
        chip_->ReadUnits(got, 3, 1, 4);
        EXPECT_EQ(std::vector<uint8_t>(got, got + 2), (std::vector<uint8_t>{0x34, 0x12}));
        // A byte write into the word buffer keeps the other byte of its word.
        const uint8_t one = 0xAA;
        chip_->WriteBytes(&one, 7, 1, 4);
        EXPECT_EQ(Bytes(words, 6, 2), (std::vector<uint8_t>{0x34, 0xAA}));

        // The blank fill before a load goes at each buffer's width: bytes of FF, words of 3FFF.
        LoadAddrSpace = 0;
        chip_->BeforeLoad();
        LoadAddrSpace = 4;
        chip_->BeforeLoad();
        EXPECT_EQ(Bytes(forced, 0, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
        EXPECT_EQ(Bytes(words, 0, 2), (std::vector<uint8_t>{0xFF, 0x3F}));
    }
    LoadAddrSpace = 0;
}

// The version text comes from VERSION.INI of the current directory, or, when it has none, from
// the one the program ships in its own directory (a program started from anywhere else).
TEST(ChipVersion, TheCurrentDirectoryFirstThenTheProgramDirectory)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zenta-version-" + std::to_string(::getpid()));
    fs::create_directories(root / "prog");
    fs::create_directories(root / "work");
    fs::copy_file(ProgramDir() + "RES.DLL", root / "prog" / "RES.DLL");
    const auto write = [](const fs::path& path, const std::string& version) {
        std::ofstream(path, std::ios::binary) << "[Info]\r\nVersion=" << version << "\r\n";
    };
    const std::string savedDir = ProgramDir(), savedVersion = ProgramVersionText();
    const fs::path savedCwd = fs::current_path();
    SetProgramDir((root / "prog").string() + "/");
    fs::current_path(root / "work");
    struct Case {
        const char* here;    // the current directory's file, none when null
        const char* shipped; // the program directory's
        const char* version;
    } cases[] = {
        {nullptr, "2.5 выпуск", "2.5 выпуск"},
        {"version.ini", "2.5", "3.0 local"}, // found without regard to case
        {nullptr, nullptr, "Undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        fs::remove(root / "work" / "version.ini");
        fs::remove(root / "prog" / "VERSION.INI");
        if (c.here)
            write(root / "work" / c.here, "3.0 local");
        if (c.shipped)
            write(root / "prog" / "VERSION.INI", c.shipped);
        ProgramVersionText() = "Undefined";
        ChipZENTA chip;
        ASSERT_TRUE(chip.ResourcesLoaded());
        EXPECT_EQ(ProgramVersionText(), c.version);
    }
    fs::current_path(savedCwd);
    SetProgramDir(savedDir);
    ProgramVersionText() = savedVersion;
    fs::remove_all(root);
}

} // namespace
