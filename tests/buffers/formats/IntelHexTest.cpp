// Intel HEX and PRG: reading by a table of cases, exact writer output, round trips.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// Runs Intel HEX text through the reader into a memory store and store contents through the writer
// into a file, then compares bytes, messages and exact text. ReadText and Write each wrap one such
// pass in a scratch directory of their own, and the table tests feed them rows. Records built by
// HexRecord carry a correct count and checksum, so damaged ones are spelled out as literals. The
// round trips join both directions and compare only the units that were saved. This end record
// closes most of the inputs and expected outputs.
const std::string kEnd = ":00000001FF\r\n";

// Values wrap after 255, so a start of 2 with 255 bytes ends in 0.
std::vector<uint8_t> Iota(size_t count, uint8_t start = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(start + i);
    return bytes;
}

struct Placed {
    // The final place in the store, with the base record and the load offset already added.
    uint32_t address;
    std::vector<uint8_t> bytes;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<Placed> stored; // everything else stays blank
    unsigned message = 0;       // 0: the read succeeds
    // Counted from 1, and compared only when a message is expected.
    uint64_t line = 0;
    uint32_t loadOffset = 0;
};

struct ReadResult {
    bool ok;
    FormatReport report;
    std::vector<unsigned> shown;
};

// The store keeps what was read after the scratch file is gone. The message ids are copied into
// the result because MessageCapture holds them in static lists, which the next capture clears. The
// capture must exist before the read starts, or its messages go to the earlier handler.
ReadResult ReadText(const std::string& text, MemoryStore& store, uint32_t loadOffset = 0)
{
    ScratchDir dir;
    WriteFile(dir.File("in.hex"), text);
    MessageCapture capture;
    FormatReport report(dir.File("in.hex"));
    bool ok = ReadIntelHexFile(OpenRead(dir.File("in.hex")), store, report, loadOffset);
    return {ok, report, capture.ids()};
}

// Takes off the CR LF, so that a case can add more characters to the same line.
std::string RecordLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    std::string line = HexRecord(type, address, data);
    return line.substr(0, line.size() - 2);
}

// A segment base counts in 16s and a linear base in 64 KB: 0x1000 with address 0x10 gives 0x10010,
// and 0x0001 with 0x20 gives 0x10020. Bytes wait in a staged run, so an error loses that run but
// not those already stored: in ChecksumErrorDropsOnlyStaged the gap before 0x100 has sent out {1,
// 2}, and only the 3 is lost. In OddCharactersReadAsZero the pair ?5 gives 05 and 5G gives 00,
// which agrees with the checksum: 02 + 05 + 00 + F9 = 0x100. Offset 0xFFFFFFF0 plus 0x10 is the
// first address past 32 bits.
const ReadCase kReadCases[] = {
    {"DataThenEnd", ":0300300002337A1E\r\n" + kEnd, {{0x30, {0x02, 0x33, 0x7A}}}},
    {"LowerCaseDigits", ":0300300002337a1e\n:00000001ff\n", {{0x30, {0x02, 0x33, 0x7A}}}},
    {"ZeroCountEndsWhateverTheType", HexRecord(0, 0, {1}) + ":0000000000\r\n" + HexRecord(0, 0x10, {2}), {{0, {1}}}},
    {"CountNotHexIsDamage", HexRecord(0, 0, {1}) + ":G0000000\r\n" + kEnd, {}, kMsgInvalidHexFormat, 2},
    {"SegmentBase", HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0x10, {0xAA}) + kEnd, {{0x10010, {0xAA}}}},
    {"SegmentBaseWithLoadOffset", HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0x10, {0xAA}) + kEnd, {{0x10110, {0xAA}}}, 0, 0, 0x100},
    {"LinearBase", HexRecord(4, 0, {0x00, 0x01}) + HexRecord(0, 0x20, {1, 2}) + kEnd, {{0x10020, {1, 2}}}},
    {"StartRecordsIgnoredWithoutTheirChecksum",
     ":0400000300001000E9\r\n:04000005000000001F\r\n" + HexRecord(0, 0x40, {9}) + kEnd, {{0x40, {9}}}},
    // A damaged base record would move every byte after it.
    {"DamagedLinearBaseRefused", HexRecord(0, 0, {1}) + ":020000040001FA\r\n" + HexRecord(0, 0x40, {9}) + kEnd, {},
     kMsgCrcMismatch, 2},
    {"DamagedSegmentBaseRefused", ":020000021000EB\r\n" + HexRecord(0, 0x40, {9}) + kEnd, {}, kMsgCrcMismatch, 1},
    {"TypeAboveFiveRefused", HexRecord(0, 0, {1}) + HexRecord(6, 0, {1}) + kEnd, {}, kMsgInvalidHexFormat, 2},
    {"LineWithoutColon", HexRecord(0, 0, {1}) + "0100000001FE\r\n" + kEnd, {}, kMsgInvalidHexFormat, 2},
    {"BlankLine", HexRecord(0, 0, {1}) + "\r\n" + kEnd, {}, kMsgInvalidHexFormat, 2},
    {"ChecksumErrorDropsOnlyStaged", HexRecord(0, 0, {1, 2}) + HexRecord(0, 0x100, {3}) + ":01010100040A\r\n" + kEnd,
     {{0, {1, 2}}}, kMsgCrcMismatch, 3},
    {"NoEndRecordStillStores", HexRecord(0, 0, {1}), {{0, {1}}}},
    {"CtrlZEndsTheFile", HexRecord(0, 0, {5}) + "\x1A" + "junk\r\n", {{0, {5}}}},
    {"OddCharactersReadAsZero", ":02000000?55GF9\r\n" + kEnd, {{0, {0x05, 0x00}}}},
    {"NoWrapAt64K", HexRecord(0, 0xFFF8, Iota(16)) + kEnd, {{0xFFF8, Iota(16)}}},
    {"NoWrapInsideASegment", HexRecord(2, 0, {0x10, 0x00}) + HexRecord(0, 0xFFF8, Iota(16)) + kEnd, {{0x1FFF8, Iota(16)}}},
    {"LongLineComesInPieces", RecordLine(0, 0, {7}) + std::string(750, ' ') + "\r\n" + kEnd, {}, kMsgInvalidHexFormat, 1},
    {"TruncatedRecord", ":0300300002\r\n" + kEnd, {}, kMsgCrcMismatch, 1},
    {"EmptyFile", "", {}},
    // Past the 32-bit addresses a record would wrap to the start of the sub-level: refused.
    {"OffsetPastFourGigabytesRefused", HexRecord(0, 0, {1}) + HexRecord(0, 0x10, {2}) + kEnd, {}, kMsgAddressRange, 2, 0xFFFFFFF0},
    {"RecordAcrossFourGigabytesRefused", HexRecord(0, 0x8, Iota(16)) + kEnd, {}, kMsgAddressRange, 1, 0xFFFFFFF0},
    {"RecordAcrossFourGigabytesWithoutOffset", HexRecord(4, 0, {0xFF, 0xFF}) + HexRecord(0, 0xFFF8, Iota(16)) + kEnd, {},
     kMsgAddressRange, 2},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IntelHexRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IntelHexRead, StoresOrReports)
{
    const ReadCase& c = GetParam();
    // Large enough for the highest stored case, sixteen bytes at 0x1FFF8; the fill is the default
    // 0xFF that the expected image repeats.
    MemoryStore store(0x30000);
    ReadResult result = ReadText(c.text, store, c.loadOffset);

    std::vector<uint8_t> expected(0x30000, 0xFF);
    for (const Placed& p : c.stored)
        std::copy(p.bytes.begin(), p.bytes.end(), expected.begin() + p.address);
    // The whole image is compared, so a byte stored at a wrong address fails as surely as a
    // missing one.
    EXPECT_EQ(store.Memory(), expected);
    EXPECT_EQ(result.ok, c.message == 0);
    EXPECT_EQ(result.report.MessageId(), c.message);
    if (c.message != 0) {
        EXPECT_EQ(result.shown, std::vector<unsigned>{c.message});
        EXPECT_EQ(result.report.Line(), c.line);
    } else {
        // A successful case must show no warning either.
        EXPECT_TRUE(result.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntelHexRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes reach the store in runs: a new run at a gap or once 3840 bytes wait.
struct FlushCase {
    const char* name;
    std::string text;
    std::vector<MemoryStore::WriteCall> writes;
    unsigned message = 0;
};

// Each record starts where the one before it ended, so no gap forces a write; only the amount
// waiting does.
std::string Contiguous(int records, unsigned size)
{
    std::string text;
    for (int i = 0; i < records; ++i)
        text += HexRecord(0, static_cast<uint16_t>(i * size), Iota(size, static_cast<uint8_t>(i)));
    return text;
}

// Fifteen records of 255 bytes make 3825, still under 3840; the sixteenth brings 4080 and the run
// goes out whole, so a write may be longer than the limit. The seventeenth waits for the end of
// the file. Twelve records of 250 make 3000, which is 0xBB8, the address of the bad record: it
// follows without a gap, so nothing has been written when its checksum fails.
const FlushCase kFlushCases[] = {
    {"SixteenFullRecordsOneWrite", Contiguous(16, 255) + kEnd, {{0, 4080}}},
    {"SeventeenFullRecordsTwoWrites", Contiguous(17, 255) + kEnd, {{0, 4080}, {4080, 255}}},
    {"GapSplitsTheRun", HexRecord(0, 0, {1}) + HexRecord(0, 0x10, {2}) + kEnd, {{0, 1}, {0x10, 1}}},
    {"ChecksumErrorAfter3000StagedWritesNothing", Contiguous(12, 250) + ":010BB800FF00\r\n" + kEnd, {}, kMsgCrcMismatch},
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class IntelHexFlush : public testing::TestWithParam<FlushCase> {};

TEST_P(IntelHexFlush, WritesRuns)
{
    MemoryStore store(0x10000);
    // Must be set before the read, as the log is what this test compares.
    store.logWrites = true;
    ReadResult result = ReadText(GetParam().text, store);
    EXPECT_EQ(store.writes, GetParam().writes);
    EXPECT_EQ(result.report.MessageId(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntelHexFlush, testing::ValuesIn(kFlushCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntelHexReadErrors, FailedReadIsNotSuccess)
{
    ScratchDir dir;
    WriteFile(dir.File("in.hex"), HexRecord(0, 0, {1}) + kEnd);
    MemoryStore store(0x100);
    MessageCapture capture;
    FormatReport report;
    // A handle that cannot be read: the reader must not take the silence for an end of file.
    int fd = ::open(dir.File("in.hex").c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_FALSE(ReadIntelHexFile(fd, store, report));
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgReadError});
}

// The bytes that the sub-level cannot take are counted over the whole file and told once.
TEST(IntelHexReadErrors, BytesPastTheSubLevelAreToldOnce)
{
    MemoryStore store(0x200, MemoryStore::Area::Word);
    // The first record has eight bytes inside and eight outside, the second lies wholly outside,
    // and the third must still be stored after them.
    ReadResult result = ReadText(HexRecord(0, 0x1F8, Iota(16)) + HexRecord(0, 0x300, {1, 2}) + HexRecord(0, 0x10, {3}) + kEnd, store);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.shown, std::vector<unsigned>{kMsgBytesOutside});
    EXPECT_EQ(result.report.WarningId(), kMsgBytesOutside);
    EXPECT_EQ(store.Memory()[0x10], 3);
    // Offset 0x1FF is the eighth byte of the first record, whose values count from 0: the part
    // that fits is kept.
    EXPECT_EQ(store.Memory()[0x1FF], 7);

    // Created only after ReadText has returned: two captures alive together would share the same
    // static lists.
    MessageCapture capture;
    FormatReport report;
    ScratchDir dir;
    // Four of the first eight bytes fit below 0x100, so 4 + 20 = 24 are counted as outside.
    WriteFile(dir.File("in.hex"), HexRecord(0, 0xFC, Iota(8)) + HexRecord(0, 0x1000, Iota(20)) + kEnd);
    MemoryStore bytes(0x100);
    EXPECT_TRUE(ReadIntelHexFile(OpenRead(dir.File("in.hex")), bytes, report, 0));
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgBytesOutside});
    EXPECT_EQ(capture.numbers(), std::vector<uint64_t>{24});
}

// A damaged file never crashes the reader, and it fails exactly when it shows a message.
TEST(IntelHexReadErrors, DamagedFilesFailOnlyWithAMessage)
{
    // 0x300 bytes are 0x180 words, so the save up to 0x17F covers them all.
    MemoryStore source(0x300, MemoryStore::Area::Word);
    source.Memory() = RandomBytes(0x300, 1);
    ScratchDir dir;
    FormatReport report;
    ASSERT_TRUE(WriteIntelHexFile(dir.File("good.hex"), source, 0, 0x17F, {.extended = true, .prg = true}, report));
    for (const std::string& text : Damaged(ReadFile(dir.File("good.hex")), 400, 2)) {
        MemoryStore store(0x100, MemoryStore::Area::Word);
        // The offset depends on the text's length, so the copies are loaded at differing
        // addresses, many of them far beyond the small store.
        ReadResult result = ReadText(text, store, static_cast<uint32_t>(text.size()) * 0x1001);
        ASSERT_EQ(result.ok, result.report.MessageId() == 0) << text;
        // Bytes outside the store give a warning and still a successful read, so a shown message
        // alone does not mean failure.
        ASSERT_EQ(result.shown.empty(), result.report.MessageId() == 0 && result.report.WarningId() == 0) << text;
        ASSERT_LE(result.shown.size(), 1u);
    }
}

struct WriteResult {
    bool ok;
    std::string text;
};

// The file is read back before the scratch directory is removed, and also after a failed write,
// where the text is whatever the path then holds.
WriteResult Write(MemoryStore& store, uint32_t first, uint32_t last, HexWriteMode mode)
{
    ScratchDir dir;
    FormatReport report(dir.File("out.hex"));
    bool ok = WriteIntelHexFile(dir.File("out.hex"), store, first, last, mode, report);
    return {ok, ReadFile(dir.File("out.hex"))};
}

TEST(IntelHexWrite, StandardRecordsOfSixteenUnits)
{
    MemoryStore store = CountingStore(0x100);
    // Units 0 to 0x14 inclusive are 21, hence one record of 16 and one of 5. The first checksum:
    // 0x10 plus the data sum 0x78 is 0x88, and 0x100 - 0x88 is 0x78.
    WriteResult out = Write(store, 0, 0x14, {});
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                        ":05001000101112131491\r\n"
                        ":00000001FF\r\n");
}

TEST(IntelHexWrite, ExtendedSplitsAt64K)
{
    MemoryStore store = CountingStore(0x20000);
    // A record's address has only 16 bits, so these sixteen bytes are split at 0x10000 into eight
    // and eight, with a new base record between. The base record for the first 64 KB is written
    // although it is zero.
    WriteResult out = Write(store, 0xFFF8, 0x10007, {.extended = true});
    EXPECT_EQ(out.text, ":020000040000FA\r\n"
                        ":08FFF800F8F9FAFBFCFDFEFF25\r\n"
                        ":020000040001F9\r\n"
                        ":080000000001020304050607DC\r\n"
                        ":00000001FF\r\n");
}

TEST(IntelHexWrite, PrgRecordsComeFirst)
{
    MemoryStore store(0x10000, MemoryStore::Area::Byte, 0);
    store.Memory()[0xFFFE] = 0x12;
    store.Memory()[0xFFFF] = 0x34;
    // Units 0xFFFE and 0xFFFF are written although the range is only 0x100, each in a record of
    // its own.
    WriteResult out = Write(store, 0x100, 0x100, {.prg = true});
    EXPECT_EQ(out.text, ":01FFFE0012F0\r\n:01FFFF0034CD\r\n" + HexRecord(0, 0x100, {0}) + kEnd);

    // A sub-level without those units gives zeros there.
    MemoryStore small(0x100, MemoryStore::Area::Byte, 0x55);
    // The fill of 0x55 proves that the zeros are supplied by the writer and not taken from the
    // store.
    EXPECT_EQ(Write(small, 0, 0, {.prg = true}).text,
              ":01FFFE000002\r\n:01FFFF000001\r\n" + HexRecord(0, 0, {0x55}) + kEnd);
}

TEST(IntelHexWrite, WordUnitsAtByteAddresses)
{
    MemoryStore store = CountingStore(0x40, MemoryStore::Area::Word);
    // Word unit 0x10 starts at byte 0x20, and two words give the four counting bytes 0x20 to 0x23.
    WriteResult out = Write(store, 0x10, 0x11, {});
    EXPECT_EQ(out.text, HexRecord(0, 0x20, {0x20, 0x21, 0x22, 0x23}) + kEnd);
}

TEST(IntelHexWrite, DriverFramesFollowTheData)
{
    MemoryStore store = CountingStore(0x100);
    StoreFrame small;
    small.units = 2;
    small.unitAddress = 0x80;
    small.data[0] = 0xA1;
    small.data[1] = 0xA2;
    StoreFrame large; // more than one record holds
    large.units = 300;
    large.unitAddress = 0x200;
    StoreFrame high; // above 64 KB in a standard file
    high.units = 1;
    high.unitAddress = 0x12340;
    store.frames = {small, large, high};
    store.reportedFrames = 3;
    // Only unit 0 is saved, so everything after the first record comes from the frames.
    WriteResult out = Write(store, 0, 0, {});
    EXPECT_TRUE(store.lastBindAreas);
    // The 300 units split into 255, the most a one-byte count can hold, and 45 at 0x200 + 0xFF =
    // 0x2FF. Unit address 0x12340 needs a base record of 1 and the address 0x2340, even without
    // extended mode. The end record must still come last.
    EXPECT_EQ(out.text, HexRecord(0, 0, {0}) + HexRecord(0, 0x80, {0xA1, 0xA2}) + HexRecord(0, 0x200, std::vector<uint8_t>(255)) +
                            HexRecord(0, 0x2FF, std::vector<uint8_t>(45)) + HexRecord(4, 0, {0x00, 0x01}) +
                            HexRecord(0, 0x2340, {0}) + kEnd);
}

TEST(IntelHexWrite, FrameCountBeyondTheTableUsesSixteen)
{
    MemoryStore store(0x10);
    StoreFrame frame;
    frame.units = 1;
    store.frames.assign(16, frame);
    // More frames than the table holds: the writer has to limit the count itself.
    store.reportedFrames = 40;
    std::string text = Write(store, 0, 0, {}).text;
    size_t records = std::count(text.begin(), text.end(), '\n');
    // One data record, one for each of the sixteen frames, and the end record; each ends in a
    // single line feed, which is what is counted.
    EXPECT_EQ(records, 1u + 16u + 1u);
}

TEST(IntelHexWrite, FrameUnitsBeyondItsBufferAreCut)
{
    MemoryStore store(0x10, MemoryStore::Area::Word);
    StoreFrame frame;
    frame.units = 5000; // the frame's buffer holds 1024 bytes: 512 words
    frame.unitAddress = 0x100;
    store.frames = {frame};
    store.reportedFrames = 1;
    ScratchDir dir;
    FormatReport report;
    ASSERT_TRUE(WriteIntelHexFile(dir.File("f.hex"), store, 0, 0, {}, report));
    // A byte store, so the log shows byte addresses: the saved word is {0, 2}, and the frame at
    // word 0x100 starts at byte 0x200. Its 1024 bytes stay below the reader's limit and arrive as
    // one write.
    MemoryStore back(0x1000);
    back.logWrites = true;
    ASSERT_TRUE(ReadIntelHexFile(OpenRead(dir.File("f.hex")), back, report));
    EXPECT_EQ(back.writes, (std::vector<MemoryStore::WriteCall>{{0, 2}, {0x200, 1024}}));
}

struct RoundTrip {
    const char* name;
    MemoryStore::Area area;
    size_t bytes;
    uint32_t first;
    uint32_t last;
    HexWriteMode mode;
};

// The extended ranges start just below a 64 KB byte boundary and end just past another. Words
// 0x7FF7 to 0x18001 are bytes 0xFFEE to 0x30003 and cross three of them; double words 0x3FFD to
// 0x8003 are bytes 0xFFF4 to 0x2000F and cross two.
const RoundTrip kRoundTrips[] = {
    {"BytesStandard", MemoryStore::Area::Byte, 0x10000, 3, 0xFFF0, {}},
    {"BytesExtended", MemoryStore::Area::Byte, 0x40000, 0x0FFF1, 0x3000F, {.extended = true}},
    {"WordsExtended", MemoryStore::Area::Word, 0x40000, 0x7FF7, 0x18001, {.extended = true}},
    {"DoubleWordsExtended", MemoryStore::Area::DoubleWord, 0x40000, 0x3FFD, 0x8003, {.extended = true}},
    {"BitsStandard", MemoryStore::Area::Bit, 0x100, 5, 0x7FF, {}},
    {"PrgStandard", MemoryStore::Area::Byte, 0x10000, 0x10, 0x1000, {.prg = true}},
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class IntelHexRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(IntelHexRoundTrip, ReadsBackTheSameUnits)
{
    const RoundTrip& c = GetParam();
    MemoryStore source(c.bytes, c.area);
    source.Memory() = RandomBytes(c.bytes, 7);
    ScratchDir dir;
    FormatReport report(dir.File("t.hex"));
    ASSERT_TRUE(WriteIntelHexFile(dir.File("t.hex"), source, c.first, c.last, c.mode, report));

    // Same size and area as the source, so that equal unit addresses mean the same bytes on both
    // sides.
    MemoryStore target(c.bytes, c.area, 0xFF);
    FormatReport readReport(dir.File("t.hex"));
    ASSERT_TRUE(ReadIntelHexFile(OpenRead(dir.File("t.hex")), target, readReport));

    // Both ends are included. Units outside the range are not compared, since the file does not
    // carry them.
    uint32_t count = c.last - c.first + 1;
    EXPECT_EQ(UnitBytes(target, c.first, count), UnitBytes(source, c.first, count));
    // The saved range ends at 0x1000, so these two units can only have come from the PRG records.
    // In a byte area the unit address is also the index into the memory.
    if (c.mode.prg) {
        uint8_t high[2];
        target.ReadUnits(high, 0xFFFE, 2);
        EXPECT_EQ(high[0], source.Memory()[0xFFFE]);
        EXPECT_EQ(high[1], source.Memory()[0xFFFF]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntelHexRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
