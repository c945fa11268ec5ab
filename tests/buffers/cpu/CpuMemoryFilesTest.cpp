// The CPU-memory save by format number and the binary reader, over the chip's spaces.
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/ViewsTestSupport.h"
#include "buffers/formats/FormatTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace viewstest;

// Saves a small known image in each format and reads binary files back, checking the bytes on disk
// or in memory. One buffer holds 0x100 bytes in space 0 and 0x10 words in space 1; the four seeded
// bytes are what the save tests expect to find. Files are named through dir_, so no test depends
// on a fixed path.
class CpuMemoryFiles : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        Use(1, {{0x100, UnitByte}, {0x10, UnitWord}});
        Put(0, 0, {0x12, 0x34, 0x05, 0x41});
    }
    formattest::ScratchDir dir_;
};

TEST_F(CpuMemoryFiles, EachFormatNumberHasItsWriter)
{
    struct Case {
        uint16_t format;
        bool written;
        std::string start; // the file's first bytes; empty: no file
    } cases[] = {
        {kCpuIntelHex, true, ":0400000012340541"},
        {kCpuExtIntelHex, true, ":020000040000FA\r\n:0400000012340541"},
        {kCpuBinary, true, std::string("\x12\x34\x05\x41", 4)},
        {kCpuDisassembly, true, ""},
        {kCpuAsciiDump, true, "ZENTA"},
        {kCpuSaveFormats, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Messages add up from case to case; clearing ties the check below to this format alone.
        Shown().clear();
        const std::string path = dir_.File("out" + std::to_string(c.format));
        // Both addresses are inclusive: 0 to 3 is four bytes, hence the 04 that opens the Intel
        // HEX data record.
        EXPECT_EQ(SaveMemoryToFile(c.format, 0, path, 0, 3), c.written);
        if (c.start.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            const std::string text = formattest::ReadFile(path);
            EXPECT_EQ(text.substr(0, c.start.size()), c.start) << text;
        }
        // kCpuSaveFormats is the first number past the valid ones, so it is the one case that
        // brings this message.
        EXPECT_EQ(WasShown("Save file: invalid file format number"), c.format >= kCpuSaveFormats);
    }
    const std::string dump = formattest::ReadFile(dir_.File("out4"));
    EXPECT_NE(dump.find(" ASCII Dump       "), std::string::npos) << dump;
    // 12h and 05h are not printable and show as dots; 34h and 41h show as 4 and A.
    EXPECT_NE(dump.find("\r\n\r\nM:0000 12 34 05 41" + std::string(37, ' ') + ".4.A\r\n"), std::string::npos) << dump;
}

TEST_F(CpuMemoryFiles, ARangeOutsideTheSpaceWritesNothing)
{
    // The space ends at 0xFF, so an end of 0x100 is one unit too far.
    EXPECT_FALSE(SaveMemoryToFile(kCpuBinary, 0, dir_.File("x.bin"), 0, 0x100));
    EXPECT_TRUE(WasShown("5254"));
    EXPECT_FALSE(SaveMemoryToFile(kCpuBinary, 0, dir_.File("x.bin"), 5, 4));
    // Both refused calls name this file, so one look covers them.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("x.bin")));
}

// The file fills whole units from the first address up to the space's end; what does not fit
// is not read.
TEST_F(CpuMemoryFiles, ABinaryImageFillsWholeUnitsUpToTheSpacesEnd)
{
    struct Case {
        uint16_t space;
        uint32_t first;
        std::string file;
        std::vector<uint8_t> expected; // the space's bytes from unit 0x0C on (byte space) or 0 (word)
    } cases[] = {
        {0, 0xFC, "ABCDEF", {0, 0, 0, 0, 'A', 'B', 'C', 'D'}},
        {1, 0x0E, "ABCDEF", {'A', 'B', 'C', 'D'}},
        {1, 0x0F, "ABC", {0, 0, 'A', 'B'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Put(0, 0xF8, std::vector<uint8_t>(8, 0));
        // Two cases share the word space, so its tail is zeroed each time. Put counts bytes: 0x1C
        // is word 0x0E.
        Put(1, 0x1C, std::vector<uint8_t>(4, 0));
        formattest::WriteFile(dir_.File("in.bin"), c.file);
        // A file longer than the room left still counts as read: from 0xFC four of the six bytes
        // fit.
        EXPECT_TRUE(ReadCpuBinaryFile(c.first, c.space, formattest::OpenRead(dir_.File("in.bin"))));
        EXPECT_EQ(c.space == 0 ? Bytes(0, 0xF8, 8) : Bytes(1, 0x1C, 4), c.expected);
    }
}

} // namespace
