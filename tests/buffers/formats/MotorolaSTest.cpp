// Motorola S records: reading by a table of cases, exact writer output, round trips.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/MotorolaS.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// The checksum is the ones' complement of the low byte of the sum of count, address and data: 03 +
// 00 + 00 = 03, so FC. The type digit is not summed, which is why the S9 record below ends in FC
// too.
const std::string kHeader = "S0030000FC\r\n";
// Carries no line end, because the writer's last record has none. It therefore has to come last in
// a case's text.
const std::string kEnd9 = "S9030000FC";

// A run of bytes expected in the store. The address is a byte index into its memory with the load
// offset already added.
struct Placed {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// A message of 0 means that the load succeeds, and the line is then not compared. The defaults let
// a successful row stop after its stored bytes.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<Placed> stored;
    unsigned message = 0;
    uint64_t line = 0;
    uint32_t loadOffset = 0;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"S1DataThenEnd", kHeader + "S1050010801159\r\n" + kEnd9, {{0x10, {0x80, 0x11}}}},
    {"S2AndS3Addresses", SRecord(2, 3, 0x012345, {1}) + SRecord(3, 4, 0x00010000, {2, 3}) + SRecord(7, 4, 0, {}),
     {{0x12345, {1}}, {0x10000, {2, 3}}}},
    {"LowerCaseDigits", "S1050010ab112e\r\nS9030000fc\r\n", {{0x10, {0xAB, 0x11}}}},
    {"LowerCaseSRefused", "s1050010801159\r\n" + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"LoadOffsetAdded", SRecord(1, 2, 0x10, {7}) + kEnd9, {{0x110, {7}}}, 0, 0, 0x100},
    {"CountRecordSkipped", SRecord(1, 2, 0, {1}) + SRecord(5, 2, 2, {}) + SRecord(1, 2, 1, {2}) + SRecord(8, 3, 0, {}), {{0, {1, 2}}}},
    {"S4Refused", SRecord(4, 2, 0, {}) + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"S6Refused", SRecord(1, 2, 0, {1}) + SRecord(6, 3, 0, {}) + kEnd9, {}, kMsgInvalidHexFormat, 2},
    {"NonDigitTypeRefused", "SX030000FC\r\n" + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"LineWithoutS", kHeader + ":00000001FF\r\n", {}, kMsgInvalidHexFormat, 2},
    {"ChecksumErrorDropsOnlyStaged", SRecord(1, 2, 0, {1}) + SRecord(1, 2, 0x10, {2}) + "S1040020FF00\r\n" + kEnd9,
     {{0, {1}}}, kMsgCrcMismatch, 3},
    {"HeaderChecksumVerified", "S0030000FB\r\n" + kEnd9, {}, kMsgCrcMismatch, 1},
    {"CountTooSmallForTheAddress", "S10200FD\r\n" + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"NonHexDigit", "S1050010G01159\r\n" + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"ShortLine", "S10500108011\r\n" + kEnd9, {}, kMsgInvalidHexFormat, 1},
    {"EndRecordWithoutLineEnd", SRecord(3, 4, 0x100, {4, 5}) + "S70500000000FA", {{0x100, {4, 5}}}},
    // Past the 32-bit addresses a record would wrap to the start of the sub-level: refused.
    {"OffsetPastFourGigabytesRefused", SRecord(3, 4, 0x10, {7}) + kEnd9, {}, kMsgAddressRange, 1, 0xFFFFFFF0},
    {"RecordAcrossFourGigabytesRefused", SRecord(3, 4, 0xFFFFFFFE, {1, 2, 3}) + kEnd9, {}, kMsgAddressRange, 1},
};

// A file that ends without an end record (as srec_cat writes one by default) keeps every byte
// read and warns once that the end record is missing.
TEST(MotorolaSReadEnd, MissingEndRecordKeepsTheDataAndWarns)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<uint32_t, uint8_t>> stored;
    };
    // Ctrl-Z ends the input, so the S9 record behind it does not count and the warning still
    // comes. The count record in the first row does not stand in for an end record either.
    const Case cases[] = {
        {"HeaderDataCount", kHeader + SRecord(1, 2, 0, {1}) + SRecord(1, 2, 1, {2}) + SRecord(1, 2, 0x20, {3}) + SRecord(5, 2, 3, {}),
         {{0, 1}, {1, 2}, {0x20, 3}}},
        {"EmptyFile", "", {}},
        {"CtrlZBeforeTheEndRecord", SRecord(1, 2, 0, {1}) + "\x1A" + kEnd9, {{0, 1}}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        WriteFile(dir.File("in.s"), c.text);
        MemoryStore store(0x100);
        MessageCapture capture;
        FormatReport report(dir.File("in.s"));
        EXPECT_TRUE(ReadMotorolaSFile(OpenRead(dir.File("in.s")), store, report)) << c.name;
        EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgNoEndRecord}) << c.name;
        // The warning is kept apart from the failure message: the load returns true and this id
        // stays 0.
        EXPECT_EQ(report.MessageId(), 0u) << c.name;
        for (auto [address, value] : c.stored)
            EXPECT_EQ(store.Memory()[address], value) << c.name << " at " << address;
    }
}

class MotorolaSRead : public testing::TestWithParam<ReadCase> {};

// Compares the whole memory, not just the named bytes, so a stray write anywhere in the store
// fails the case.
TEST_P(MotorolaSRead, StoresOrReports)
{
    const ReadCase& c = GetParam();
    ScratchDir dir;
    WriteFile(dir.File("in.s"), c.text);
    MemoryStore store(0x20000);
    MessageCapture capture;
    FormatReport report(dir.File("in.s"));
    bool ok = ReadMotorolaSFile(OpenRead(dir.File("in.s")), store, report, c.loadOffset);

    // 0xFF is the blank state of the store. The size has to exceed the highest address in the
    // table, 0x12345, or the copy below would run past the end.
    std::vector<uint8_t> expected(0x20000, 0xFF);
    for (const Placed& p : c.stored)
        std::copy(p.bytes.begin(), p.bytes.end(), expected.begin() + p.address);
    EXPECT_EQ(store.Memory(), expected);
    EXPECT_EQ(ok, c.message == 0);
    EXPECT_EQ(report.MessageId(), c.message);
    if (c.message != 0) {
        EXPECT_EQ(capture.ids(), std::vector<unsigned>{c.message});
        EXPECT_EQ(report.Line(), c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MotorolaSRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An address past the store is no error: the load returns true and shows nothing, not even the
// warning about the end record. The last line would be a format error if it were parsed, so the
// silence also shows that reading stopped before it.
TEST(MotorolaSReadEnd, DataPastTheSubLevelEndsSilently)
{
    ScratchDir dir;
    std::vector<uint8_t> full(16, 0xAB);
    // The second block starts at a gap and lies past the end; the third is never read.
    WriteFile(dir.File("in.s"), SRecord(1, 2, 0, full) + SRecord(1, 2, 0x200, {1}) + SRecord(1, 2, 0x20, {2}) + "garbage\r\n");
    MemoryStore store(0x100);
    store.logWrites = true;
    MessageCapture capture;
    FormatReport report;
    EXPECT_TRUE(ReadMotorolaSFile(OpenRead(dir.File("in.s")), store, report));
    EXPECT_TRUE(capture.ids().empty());
    // The gap splits the data into two writes, 16 bytes at 0 and one at 0x200. No write for 0x20
    // may follow.
    EXPECT_EQ(store.writes, (std::vector<MemoryStore::WriteCall>{{0, 16}, {0x200, 1}}));
}

// A damaged file never crashes the reader, and it fails exactly when it shows a message.
TEST(MotorolaSReadEnd, DamagedFilesFailOnlyWithAMessage)
{
    MemoryStore source(0x300, MemoryStore::Area::DoubleWord);
    source.Memory() = RandomBytes(0x300, 1);
    ScratchDir dir;
    FormatReport report;
    // 0x300 bytes hold 0xC0 double words, so 0xBF is the last unit and the good file covers the
    // whole source.
    ASSERT_TRUE(WriteMotorolaSFile(dir.File("good.s"), source, 0, 0xBF, report));
    for (const std::string& text : Damaged(ReadFile(dir.File("good.s")), 400, 3)) {
        WriteFile(dir.File("in.s"), text);
        MemoryStore store(0x100, MemoryStore::Area::Word);
        MessageCapture capture;
        FormatReport readReport;
        // The offset follows the length of the text, so texts of different lengths load at
        // different places: 100 characters give 0x64 * 0x1001 = 0x64064.
        bool ok = ReadMotorolaSFile(OpenRead(dir.File("in.s")), store, readReport, static_cast<uint32_t>(text.size()) * 0x1001);
        ASSERT_EQ(ok, readReport.MessageId() == 0) << text;
        // A warning also shows a message although the load succeeds, so both ids must be 0 when
        // nothing was shown.
        ASSERT_EQ(capture.ids().empty(), readReport.MessageId() == 0 && readReport.WarningId() == 0) << text;
        // A failed load must not add the end record warning to its own message.
        ASSERT_LE(capture.ids().size(), 1u);
    }
}

// Saves the units first to last, both included, and returns the file's text. Each call has its own
// directory, and the text is read before that directory object goes out of scope. The store is
// taken by reference so that a test can look at its state after the write.
std::string Write(MemoryStore& store, uint32_t first, uint32_t last, bool* ok = nullptr)
{
    ScratchDir dir;
    FormatReport report(dir.File("out.s"));
    bool written = WriteMotorolaSFile(dir.File("out.s"), store, first, last, report);
    if (ok)
        *ok = written;
    return ReadFile(dir.File("out.s"));
}

// Memory goes out in rows of 16 bytes. The count 13 is 2 address bytes, 16 data bytes and the
// checksum; 0x13 plus the data's 0x78 is 0x8B, whose complement is 74.
TEST(MotorolaSWrite, S1RecordsAndTheEndWithoutLineEnd)
{
    MemoryStore store = CountingStore(0x100);
    store.Memory()[0x10] = 0x80;
    bool ok = false;
    EXPECT_EQ(Write(store, 0, 0x11, &ok),
              "S0030000FC\r\nS1130000000102030405060708090A0B0C0D0E0F74\r\nS1050010801159\r\nS9030000FC");
    EXPECT_TRUE(ok);
    EXPECT_FALSE(store.lastBindAreas);
}

// The last field is a unit number, not a byte address; the store must be large enough to contain
// that unit.
struct KindCase {
    const char* name;
    MemoryStore::Area area;
    size_t bytes;
    uint32_t last;
    std::string kind; // of the data record
    std::string end;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The rows sit on both sides of the limits of two and three address bytes. Word 0x7FFF starts at
// byte 0xFFFE and still fits S1, while word 0x8000 starts at 0x10000 and needs S2. The end record
// follows the kind: S9 for S1, S8 for S2, S7 for S3.
const KindCase kKinds[] = {
    {"BytesTo0xFFFF", MemoryStore::Area::Byte, 0x10000, 0xFFFF, "S1", "S9030000FC"},
    {"BytesTo0x10000", MemoryStore::Area::Byte, 0x20000, 0x10000, "S2", "S804000000FB"},
    {"WordsTo0x7FFF", MemoryStore::Area::Word, 0x10000, 0x7FFF, "S1", "S9030000FC"},
    {"WordsTo0x8000", MemoryStore::Area::Word, 0x20000, 0x8000, "S2", "S804000000FB"},
    {"BytesTo0x1000000", MemoryStore::Area::Byte, 0x1000001, 0x1000000, "S3", "S70500000000FA"},
};

class MotorolaSKind : public testing::TestWithParam<KindCase> {};

TEST_P(MotorolaSKind, ChosenByTheLastUnitsByteAddress)
{
    const KindCase& c = GetParam();
    MemoryStore store(c.bytes, c.area, 0);
    // A single unit is written, so the kind can come only from its address and not from the amount
    // of data.
    std::string out = Write(store, c.last, c.last);
    EXPECT_EQ(out.substr(0, 12), kHeader);
    // The header record takes 12 characters with its line end, so the data record's type starts at
    // index 12.
    EXPECT_EQ(out.substr(12, 2), c.kind);
    EXPECT_TRUE(out.ends_with("\r\n" + c.end)) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, MotorolaSKind, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Byte 0 alone would be an S1 record, but the frame at 0x23456 needs three address bytes and makes
// every data record S2. A count byte holds at most 255: less 3 address bytes and the checksum, 251
// data bytes remain, so the frame of 260 splits into 251 and 9. Frames keep the store's order and
// are not sorted by address.
TEST(MotorolaSWrite, DriverFramesAfterTheDataWidenTheKind)
{
    MemoryStore store(0x100);
    StoreFrame frame;
    frame.units = 1;
    frame.unitAddress = 0x23456;
    frame.data[0] = 0x5A;
    StoreFrame large;
    large.units = 260;
    large.unitAddress = 0x40;
    store.frames = {frame, large};
    store.reportedFrames = 2;
    EXPECT_EQ(Write(store, 0, 0), kHeader + SRecord(2, 3, 0, {0xFF}) + SRecord(2, 3, 0x23456, {0x5A}) +
                                      SRecord(2, 3, 0x40, std::vector<uint8_t>(251)) +
                                      SRecord(2, 3, 0x40 + 251, std::vector<uint8_t>(9)) + "S804000000FB");
}

struct RoundTrip {
    const char* name;
    MemoryStore::Area area;
    size_t bytes;
    uint32_t first;
    uint32_t last;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// The byte and word S2 ranges cross 0x10000 in byte addresses and start off a 16-byte boundary.
// Double word 0x3FFF starts at byte 0xFFFC, so that range stays S1. The 0x80 bytes of the bit
// store hold 0x400 bits, the last being 0x3FF.
const RoundTrip kRoundTrips[] = {
    {"BytesS1", MemoryStore::Area::Byte, 0x10000, 1, 0xFFFF},
    {"BytesS2", MemoryStore::Area::Byte, 0x30000, 0xFFF5, 0x2000F},
    {"WordsS2", MemoryStore::Area::Word, 0x40000, 0x7FF1, 0x1000E},
    {"DoubleWordsS1", MemoryStore::Area::DoubleWord, 0x10000, 3, 0x3FFF},
    {"BitsS1", MemoryStore::Area::Bit, 0x80, 1, 0x3FF},
};

class MotorolaSRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(MotorolaSRoundTrip, ReadsBackTheSameUnits)
{
    const RoundTrip& c = GetParam();
    MemoryStore source(c.bytes, c.area);
    source.Memory() = RandomBytes(c.bytes, 5);
    ScratchDir dir;
    FormatReport report(dir.File("t.s"));
    ASSERT_TRUE(WriteMotorolaSFile(dir.File("t.s"), source, c.first, c.last, report));
    MemoryStore target(c.bytes, c.area);
    // No load offset is given, so the addresses in the file alone must bring the units back to
    // their places.
    ASSERT_TRUE(ReadMotorolaSFile(OpenRead(dir.File("t.s")), target, report));
    uint32_t count = c.last - c.first + 1;
    // Only the saved range is compared, since the target's units outside it were never written.
    EXPECT_EQ(UnitBytes(target, c.first, count), UnitBytes(source, c.first, count));
}

INSTANTIATE_TEST_SUITE_P(Cases, MotorolaSRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
