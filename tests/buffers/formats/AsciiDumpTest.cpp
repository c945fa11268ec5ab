// ASCII dump rows: layout by unit size, the character column, blocks and rows of a whole dump.
#include "buffers/formats/AsciiDump.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// Checks an ASCII memory dump at two levels: single rows compared as exact strings, then a whole
// dump written from a MemoryStore to a scratch file and read back. The file's text is cut at each
// CRLF, so a CRLF at the very end adds no empty entry, while two in a row give one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

TEST(AsciiDump, RowsLayTheUnitsAndTheirCharactersOut)
{
    // In the character column 0x1F and 0 turn into dots, while 0x20, 0x7E and 0xE9 stand as
    // themselves.
    const uint8_t bytes[16] = {'A', 'B', 0x1F, 0x20, 0x7E, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, '~'};
    const uint8_t words[4] = {0x41, 0x42, 0x05, 0x43}; // 0x4241, 0x4305: high byte first
    const uint8_t dwords[4] = {0x44, 0x43, 0x42, 0x41};
    struct Case {
        const char* name;
        std::string row;
        std::string expected;
    };
    // The padding is the width of a full row's units less what this row uses, so short rows keep
    // their characters in the same column. Bytes: 16 * 3 + 1 = 49, and two units use 6. Words: 16
    // * 5 + 1 = 81; double words: 4 * 9 + 1 = 37.
    const Case cases[] = {
        {"SixteenBytes", AsciiDumpRow('M', false, 0x10, bytes, 16, 1),
         "M:0010 41 42 1F 20 7E E9 00 00 00 00 00 00 00 00 00 7E AB. ~\xE9.........~\r\n"},
        {"ShortRowWideAddress", AsciiDumpRow('C', true, 0x12345, bytes, 2, 1),
         "C:00012345 41 42" + std::string(49 - 6, ' ') + "AB\r\n"},
        {"Words", AsciiDumpRow('M', false, 0, words, 2, 2),
         "M:0000 4241 4305" + std::string(81 - 10, ' ') + "BAC.\r\n"},
        {"DoubleWord", AsciiDumpRow('M', false, 0, dwords, 1, 4),
         "M:0000 41424344" + std::string(37 - 9, ' ') + "ABCD\r\n"},
        {"NoUnits", AsciiDumpRow('M', false, 0, bytes, 0, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row, c.expected);
    }
}

// 300 bytes: 16 rows for the first block of 256, then two full rows and a row of 12.
TEST(AsciiDump, ADumpWritesItsHeaderThenRowsBlockByBlock)
{
    ScratchDir dir;
    MemoryStore store(0x200, MemoryStore::Area::Byte, 0);
    // Each byte is the low part of its own address, so the row at 0x130 must begin with 30.
    for (size_t i = 0; i < store.Memory().size(); ++i)
        store.Memory()[i] = static_cast<uint8_t>(i);
    FormatReport report;
    ASSERT_TRUE(WriteAsciiDump(dir.File("dump.txt"), store, 'M', "ZENTA ASCII Dump\r\n\r\n", 0x10, 0x10 + 299, report));
    const std::vector<std::string> lines = Lines(ReadFile(dir.File("dump.txt")));
    ASSERT_EQ(lines.size(), 2u + 19u);
    EXPECT_EQ(lines[0], "ZENTA ASCII Dump");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 12), "M:0010 10 11");
    EXPECT_EQ(lines[17].substr(0, 7), "M:0100 ");
    EXPECT_EQ(lines[19].substr(0, 7), "M:0120 ");
    EXPECT_EQ(lines[20].substr(0, 7), "M:0130 ");
    EXPECT_EQ(lines[20].substr(7, 12 * 3 - 1), "30 31 32 33 34 35 36 37 38 39 3A 3B");
    EXPECT_EQ(lines[20].size(), 6u + 49u + 12u) << "the row ends after its character column";
}

} // namespace
