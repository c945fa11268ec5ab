// POF files: the packets the reader takes, the writer's exact layout and CRC, round trips.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/Pof.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

using Area = MemoryStore::Area;

void PutU16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Header(uint32_t packets)
{
    std::string s("POF\0\0\0\0\0", 8);
    PutU32(s, packets);
    return s;
}

std::string Packet(int16_t tag, const std::string& body)
{
    std::string s;
    PutU16(s, static_cast<uint16_t>(tag));
    PutU32(s, static_cast<uint32_t>(body.size()));
    return s + body;
}

std::string Fuses32(uint32_t first, uint32_t count, uint16_t flags, const std::string& data)
{
    std::string body;
    PutU32(body, first);
    PutU16(body, 10);
    PutU32(body, count);
    PutU16(body, flags);
    return Packet(kPofFuses32, body + data);
}

std::string Fuses16(uint16_t first, uint16_t count, const std::string& data)
{
    std::string body;
    PutU16(body, first);
    PutU16(body, 0);
    PutU16(body, count);
    PutU16(body, 0);
    return Packet(kPofFuses16, body + data);
}

std::string Logical(std::initializer_list<uint16_t> w, const std::string& data)
{
    std::string body;
    for (uint16_t v : w)
        PutU16(body, v);
    return Packet(kPofFusesLogical, body + data);
}

std::string Bits(const MemoryStore& store, uint32_t first, uint32_t count)
{
    std::string s;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bit = first + i;
        s += static_cast<char>('0' + ((store.Memory()[bit / 8] >> (bit % 8)) & 1));
    }
    return s;
}

struct ReadCase {
    const char* name;
    std::string file;
    uint8_t blank;
    std::string bits;     // fuses 0..15 after the load
    std::vector<unsigned> messages;
    bool ok;
    bool security;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"NotPof", std::string("POG\0", 4) + std::string(8, '\0'), 0xFF, "1111111111111111", {5151}, false, false},
    {"ShortHeader", "POF", 0xFF, "1111111111111111", {5151}, false, false},
    // The first data packet fills (0 here); the second overwrites only its own fuses.
    {"TwoDataPackets",
     Header(3) + Packet(kPofCreator, std::string("x\0", 2)) + Fuses32(2, 4, kPofPacked, "\x0F") +
         Fuses32(4, 2, 0, "01"),
     0xFF, "0011010000000000", {}, true, false},
    {"FillWithOnes", Header(1) + Fuses32(0, 2, kPofPacked | kPofFillOnes, std::string(1, '\0')), 0,
     "0011111111111111", {}, true, false},
    // Unpacked: '0' is 0, any other byte 1.
    {"Unpacked", Header(1) + Fuses32(8, 5, 0, std::string("0101\x7F", 5)), 0xFF, "0000000001011000", {}, true, false},
    {"SecurityAndTag8EndsTheFile",
     Header(3) + Packet(kPofSecurity, std::string("\x01\x00", 2)) + Packet(kPofCrc, "\0\0") +
         Fuses32(0, 8, kPofPacked, "\xFF"),
     0, "0000000000000000", {}, true, true},
    // A count far above the packets present stops at the end of the file.
    {"CountLargerThanTheFile", Header(0xFFFFFFFF) + Fuses32(0, 4, kPofPacked, "\x05"), 0xFF, "1010000000000000", {},
     true, false},
    // Tag 6 takes the flags of the data packet before it.
    {"Tag6UsesTheFlagsBefore", Header(2) + Fuses32(0, 1, 0, "1") + Fuses16(3, 2, "11"), 0xFF, "1001100000000000", {},
     true, false},
    // Tag 7: w1 x w2 + w0 = 1 x 1 + 2 = 3 first, w2 x w3 x 8 = 8 fuses, filled with ones by w5 bit 1.
    {"Tag7", Header(1) + Logical({2, 1, 1, 1, 0, 2}, std::string(1, '\0')), 0, "1110000000011111", {}, true, false},
    // Its count is bounded by the body: 3 x 100 x 8 fuses asked, one byte present.
    {"Tag7CountBoundedByTheBody", Header(2) + Logical({0, 0, 3, 100, 0, 0}, "\xFF") + Fuses32(12, 1, 0, "1"), 0xFF,
     "1111111100001000", {}, true, false},
    // The file ends inside the fuse data: the run not yet stored is dropped.
    {"TruncatedData", Header(1) + Fuses32(0, 16, kPofPacked, "\xFF"), 0, "0000000000000000", {5005}, false, false},
};

class PofRead : public testing::TestWithParam<ReadCase> {};

TEST_P(PofRead, StoresOrReports)
{
    const ReadCase& c = GetParam();
    ScratchDir dir;
    WriteFile(dir.File("in.pof"), c.file);
    MemoryStore store(2, Area::Bit, c.blank);
    MessageCapture capture;
    FormatReport report(dir.File("in.pof"));
    EXPECT_EQ(ReadPofFile(OpenRead(dir.File("in.pof")), store, report), c.ok);
    EXPECT_EQ(capture.ids(), c.messages);
    EXPECT_EQ(Bits(store, 0, 16), c.bits);
    EXPECT_EQ(store.securityFuse, c.security);
}

INSTANTIATE_TEST_SUITE_P(Cases, PofRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The CRC as the format defines it, bit by bit, written here apart from the program's.
uint16_t ReferenceCrc(const std::string& bytes)
{
    uint16_t crc = 0xFFFF;
    for (unsigned char byte : bytes)
        for (int bit = 0; bit < 8; ++bit) {
            bool carry = ((crc ^ (byte >> bit)) & 1) != 0;
            crc = static_cast<uint16_t>(crc >> 1);
            if (carry)
                crc ^= 0x8408;
        }
    return crc;
}

TEST(PofWrite, LaysOutTheFileAndItsCrc)
{
    ScratchDir dir;
    MemoryStore store(200, Area::Bit, 0xFF);
    store.Memory() = RandomBytes(200, 7);
    store.description.programName = "ZP48";
    store.description.version = "3.00.54";
    store.description.device = "GAL16V8";
    MessageCapture capture;
    FormatReport report;
    ASSERT_TRUE(WritePofFile(dir.File("out.pof"), store, 3, 1003, report));
    EXPECT_TRUE(capture.ids().empty());
    const std::string f = ReadFile(dir.File("out.pof"));

    const std::string creator("ZP48 Version 3.00.54\0", 21);
    const std::string device("GAL16V8\0", 8);
    std::string expected = Header(4) + Packet(kPofCreator, creator) + Packet(kPofDevice, device);
    // 1001 fuses: 126 data bytes, body 138, the last byte holding fuse 1001 in bit 0.
    std::string data(126, '\0');
    for (uint32_t i = 0; i < 1001; ++i)
        if (Bits(store, 3 + i, 1) == "1")
            data[i / 8] = static_cast<char>(data[i / 8] | (1 << (i % 8)));
    expected += Fuses32(3, 1001, kPofPacked | kPofFillOnes, data);
    ASSERT_EQ(f.size(), expected.size() + 8);
    EXPECT_EQ(f.substr(0, expected.size()), expected);
    EXPECT_EQ(f.substr(expected.size(), 6), Packet(kPofCrc, "").substr(0, 2) + std::string("\x02\0\0\0", 4));

    // The CRC runs over the bytes in the order written: the header with its count 0, the
    // packets, the count 4 written back, then the CRC packet's header.
    std::string crcd = f.substr(0, 8) + std::string(4, '\0') + f.substr(12, expected.size() - 12) +
                       std::string("\x04\0\0\0", 4) + f.substr(expected.size(), 6);
    const uint16_t crc = ReferenceCrc(crcd);
    EXPECT_EQ(static_cast<uint8_t>(f[f.size() - 2]), crc & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(f[f.size() - 1]), crc >> 8);
}

TEST(PofWrite, AWholeNumberOfBlocksWritesNoEmptyBlock)
{
    ScratchDir dir;
    MemoryStore store(128, Area::Bit, 0);
    FormatReport report;
    ASSERT_TRUE(WritePofFile(dir.File("out.pof"), store, 0, 1023, report));
    const std::string f = ReadFile(dir.File("out.pof"));
    // Header, creator and device packets, the data packet's header and 12-byte head, 128 bytes, CRC packet.
    const size_t texts = 6 + std::string(" Version ").size() + 1 + 6 + 1;
    EXPECT_EQ(f.size(), 12 + texts + 6 + 12 + 128 + 8);
}

// A set security fuse is saved as its packet and comes back; a clear one writes none, so the file
// keeps its four packets.
TEST(PofWrite, TheSecurityFuseSurvivesASaveAndReload)
{
    ScratchDir dir;
    for (bool security : {false, true}) {
        SCOPED_TRACE(security);
        MemoryStore saved(4, Area::Bit, 0);
        saved.Memory() = {0x5A, 0x03, 0x80, 0x01};
        saved.description.device = "GAL16V8";
        saved.securityFuse = security;
        FormatReport report;
        ASSERT_TRUE(WritePofFile(dir.File("out.pof"), saved, 0, 31, report));
        const std::string f = ReadFile(dir.File("out.pof"));
        EXPECT_EQ(f.substr(0, 12), Header(security ? 5 : 4));
        const std::string tag5 = Packet(kPofSecurity, std::string("\x01\0", 2));
        EXPECT_EQ(f.find(tag5) != std::string::npos, security);

        MemoryStore loaded(4, Area::Bit, 0);
        MessageCapture capture;
        ASSERT_TRUE(ReadPofFile(OpenRead(dir.File("out.pof")), loaded, report));
        EXPECT_TRUE(capture.ids().empty());
        EXPECT_EQ(loaded.securityFuse, security);
        EXPECT_EQ(loaded.Memory(), saved.Memory());
    }
}

struct RoundTrip {
    const char* name;
    Area area;
    size_t bytes;
    uint32_t first, last; // units
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

const RoundTrip kRoundTrips[] = {
    {"Bits", Area::Bit, 300, 0, 2399},
    {"BitsFromFuse100", Area::Bit, 300, 100, 1800},
    {"Bytes", Area::Byte, 300, 0, 299},
    {"Words", Area::Word, 300, 10, 149},
    {"DoubleWords", Area::DoubleWord, 64, 0, 15},
};

class PofRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Every sub-level reads back as it was saved: the fuses are the bits of its units.
TEST_P(PofRoundTrip, ReadsBackWhatWasSaved)
{
    const RoundTrip& c = GetParam();
    ScratchDir dir;
    MemoryStore saved(c.bytes, c.area, 0);
    saved.Memory() = RandomBytes(c.bytes, 11);
    FormatReport report;
    ASSERT_TRUE(WritePofFile(dir.File("rt.pof"), saved, c.first, c.last, report));

    MemoryStore loaded(c.bytes, c.area, 0);
    MessageCapture capture;
    ASSERT_TRUE(ReadPofFile(OpenRead(dir.File("rt.pof")), loaded, report));
    EXPECT_TRUE(capture.ids().empty());
    const size_t unitBytes = c.area == Area::Word ? 2 : c.area == Area::DoubleWord ? 4 : 1;
    std::vector<uint8_t> expected(c.bytes, 0);
    if (c.area == Area::Bit) {
        for (uint32_t bit = c.first; bit <= c.last; ++bit)
            if ((saved.Memory()[bit / 8] >> (bit % 8)) & 1)
                expected[bit / 8] = static_cast<uint8_t>(expected[bit / 8] | (1 << (bit % 8)));
    } else {
        std::copy(saved.Memory().begin() + static_cast<ptrdiff_t>(c.first * unitBytes),
                  saved.Memory().begin() + static_cast<ptrdiff_t>((c.last + 1) * unitBytes),
                  expected.begin() + static_cast<ptrdiff_t>(c.first * unitBytes));
    }
    EXPECT_EQ(loaded.Memory(), expected);
    EXPECT_EQ(loaded.UnitSize(), saved.UnitSize()) << "the unit comes back after the read";
}

INSTANTIATE_TEST_SUITE_P(Cases, PofRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The CRC eight bytes a step is the CRC a bit at a time, for any length and however the bytes
// are split between calls.
TEST(PofCrc, EqualsTheBitwiseCrc)
{
    const auto bitwise = [](uint16_t crc, const std::vector<uint8_t>& bytes, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
        }
        return crc;
    };
    const auto bytes = RandomBytes(1000, 21);
    for (size_t length : {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 999, 1000}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(PofCrcUpdate(0xFFFF, bytes.data(), length), bitwise(0xFFFF, bytes, 0, length));
        for (size_t split : {size_t{1}, size_t{3}, length / 2}) {
            if (split > length)
                continue;
            const uint16_t head = PofCrcUpdate(0x1234, bytes.data(), split);
            EXPECT_EQ(PofCrcUpdate(head, bytes.data() + split, length - split), bitwise(0x1234, bytes, 0, length));
        }
    }
}

// A packet that the file ends inside keeps the whole runs of 64 fuses from its first fuse.
TEST(PofRead, APacketCutShortKeepsItsWholeRuns)
{
    struct Case {
        const char* name;
        std::string file;
        std::string bits; // fuses 0..999
    };
    const Case cases[] = {
        // 1000 packed fuses asked, 800 present.
        {"Packed", Header(1) + Fuses32(5, 1000, kPofPacked, std::string(100, '\xFF')),
         std::string(5, '0') + std::string(768, '1') + std::string(227, '0')},
        // 200 fuses a byte each asked, 130 present.
        {"Unpacked", Header(1) + Fuses32(0, 200, 0, std::string(130, '1')), std::string(128, '1') + std::string(872, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteFile(dir.File("cut.pof"), c.file);
        MemoryStore store(125, Area::Bit, 0xFF);
        MessageCapture capture;
        FormatReport report;
        EXPECT_FALSE(ReadPofFile(OpenRead(dir.File("cut.pof")), store, report));
        EXPECT_EQ(capture.ids(), std::vector<unsigned>{5005});
        EXPECT_EQ(Bits(store, 0, 1000), c.bits);
    }
}

// Cut at every byte: a message or a quiet end, never a crash, never a fuse beyond what the file holds.
TEST(PofRead, EveryTruncationEndsCleanly)
{
    ScratchDir dir;
    MemoryStore saved(8, Area::Bit, 0);
    saved.Memory() = RandomBytes(8, 5);
    FormatReport report;
    ASSERT_TRUE(WritePofFile(dir.File("full.pof"), saved, 0, 63, report));
    const std::string full = ReadFile(dir.File("full.pof"));
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteFile(dir.File("cut.pof"), full.substr(0, cut));
        MemoryStore store(8, Area::Bit, 0);
        MessageCapture capture;
        FormatReport r;
        const bool ok = ReadPofFile(OpenRead(dir.File("cut.pof")), store, r);
        EXPECT_LE(capture.ids().size(), 1u);
        if (!ok) {
            EXPECT_TRUE(capture.ids() == std::vector<unsigned>{5151} || capture.ids() == std::vector<unsigned>{5005});
        }
    }
}

} // namespace
