// The format-number switch: which writer and which mode a number and a range get.
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// Checks which reader or writer a format number reaches, and for Intel HEX whether the range gets
// standard or extended records. Each save row runs in its own scratch directory over a zero-filled
// store, and the start of the written file shows the choice. The load test gives one Intel HEX
// text to each row's number, then looks at the outcome, at one byte of a new store and at who
// closed the handle.
struct SaveCase {
    const char* name;
    uint16_t format;
    MemoryStore::Area area;
    uint32_t last;
    FormatOutcome outcome;
    std::string start; // of the file written
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// Intel HEX turns to extended records once the last unit's byte address passes 0xFFFF: word unit
// 0x7FFF starts at byte 0xFFFE and stays standard, 0x8000 starts at 0x10000. A standard record of
// sixteen words has the count 0x20.
const SaveCase kSaveCases[] = {
    {"HexStandardBelow64K", kFormatIntelHex, MemoryStore::Area::Byte, 0xFFFF, FormatOutcome::Done, ":10000000"},
    {"HexExtendedFrom64K", kFormatIntelHex, MemoryStore::Area::Byte, 0x10000, FormatOutcome::Done, ":020000040000FA\r\n"},
    {"WordsTo0x7FFFStandard", kFormatIntelHex, MemoryStore::Area::Word, 0x7FFF, FormatOutcome::Done, ":20000000"},
    {"WordsTo0x8000Extended", kFormatIntelHex, MemoryStore::Area::Word, 0x8000, FormatOutcome::Done, ":020000040000FA\r\n"},
    {"PrgRecordsFirst", kFormatPrg, MemoryStore::Area::Byte, 0x100, FormatOutcome::Done, ":01FFFE00"},
    {"Binary", kFormatBinary, MemoryStore::Area::Byte, 0x100, FormatOutcome::Done, std::string(4, '\0')},
    {"MotorolaS", kFormatMotorolaS, MemoryStore::Area::Byte, 0x100, FormatOutcome::Done, "S0030000FC\r\nS113"},
    {"PofNotHere", kFormatPof, MemoryStore::Area::Byte, 0x100, FormatOutcome::NotHandled, ""},
    {"HoltekLoadOnly", kFormatHoltekOtp, MemoryStore::Area::Byte, 0x100, FormatOutcome::NotHandled, ""},
    {"SevenWritesNothing", 7, MemoryStore::Area::Byte, 0x100, FormatOutcome::NotHandled, ""},
};

class FormatDispatchSave : public testing::TestWithParam<SaveCase> {};

TEST_P(FormatDispatchSave, ChoosesTheWriter)
{
    const SaveCase& c = GetParam();
    // Holds byte unit 0x10000 and word unit 0x8000; the zero fill makes the binary file's first
    // four bytes known.
    MemoryStore store(0x20000, c.area, 0);
    ScratchDir dir;
    FormatReport report(dir.File("out"));
    EXPECT_EQ(WriteDataFile(c.format, dir.File("out"), store, 0, c.last, report), c.outcome);
    // A number without a writer must not even leave an empty file.
    if (c.outcome == FormatOutcome::NotHandled)
        EXPECT_TRUE(dir.Names().empty());
    else
        EXPECT_EQ(ReadFile(dir.File("out")).substr(0, c.start.size()), c.start);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatDispatchSave, testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatDispatchLoad, ReadersByNumber)
{
    ScratchDir dir;
    WriteFile(dir.File("in"), ":0100100042AD\r\n:00000001FF\r\n");
    struct Row {
        uint16_t format;
        FormatOutcome outcome;
        uint32_t address; // where the first byte of the file's data lands
        uint8_t value;
    } rows[] = {
        {kFormatIntelHex, FormatOutcome::Done, 0x110, 0x42},
        {kFormatPrg, FormatOutcome::Done, 0x110, 0x42},
        {kFormatBinary, FormatOutcome::Done, 0x20, ':'},
        {kFormatMotorolaS, FormatOutcome::Failed, 0, 0xFF},
        {kFormatJedec, FormatOutcome::NotHandled, 0, 0xFF},
        {9, FormatOutcome::NotHandled, 0, 0xFF},
    };
    for (const Row& row : rows) {
        MemoryStore store(0x200);
        MessageCapture capture;
        FormatReport report;
        int fd = OpenRead(dir.File("in"));
        // The two offsets tell the readers apart: Intel HEX address 0x10 plus 0x100 lands at
        // 0x110, while the binary reader puts the file's first character at 0x20.
        FormatOutcome outcome = ReadDataFile(row.format, fd, store, report, 0x20, 0x100);
        EXPECT_EQ(outcome, row.outcome) << row.format;
        EXPECT_EQ(store.Memory()[row.address], row.value) << row.format;
        // A format without a reader here leaves the handle to the caller.
        EXPECT_EQ(::close(fd) == 0, outcome == FormatOutcome::NotHandled) << row.format;
    }
}

} // namespace
