// JEDEC files: fields, both checksums and their warnings, the writer's exact text, round trips.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/Jedec.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

using Area = MemoryStore::Area;

std::string Bits(const MemoryStore& store, uint32_t count)
{
    std::string s;
    for (uint32_t bit = 0; bit < count; ++bit)
        s += static_cast<char>('0' + ((store.Memory()[bit / 8] >> (bit % 8)) & 1));
    return s;
}

// The transmission: STX, the fields, ETX and the sum of all of them in four hex digits.
std::string Transmission(const std::string& fields)
{
    std::string t = "\x02" + fields + "\x03";
    unsigned sum = 0;
    for (unsigned char c : t)
        sum += c;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", sum & 0xFFFF);
    return t + digits;
}

// The fuse checksum as the JEDEC standard defines it: the 16-bit sum of the bytes that the fuses
// form, the least significant fuse first. Fuses the file does not name take the default.
uint16_t StandardChecksum(const std::string& fuses)
{
    unsigned sum = 0;
    for (size_t byte = 0; byte * 8 < fuses.size(); ++byte) {
        unsigned value = 0;
        for (size_t bit = 0; bit < 8 && byte * 8 + bit < fuses.size(); ++bit)
            if (fuses[byte * 8 + bit] == '1')
                value |= 1u << bit;
        sum += value;
    }
    return static_cast<uint16_t>(sum);
}

std::string Hex4(unsigned v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v & 0xFFFF);
    return text;
}

struct ReadCase {
    const char* name;
    std::string file;
    FormatOutcome outcome;
    std::vector<unsigned> messages;
    std::string bits; // fuses 0..15 after the load (blank: ones)
    bool security;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"LFieldWithBlanksAndLineBreaks", Transmission("note*\r\nL0 1 1\r\n0*\r\n"), FormatOutcome::Done, {},
     "1101111111111111", false},
    {"HexLetterInAFuseNumber", Transmission("note*L00A0 1*"), FormatOutcome::Abandoned, {5151}, "1111111111111111",
     false},
    // F1 after QF10: the checksum of ten ones is 255 + 3.
    {"DefaultOnesAndItsChecksum", Transmission("*QF10*F1*C0102*"), FormatOutcome::Done, {}, "1111111111111111", false},
    {"DefaultZeros", Transmission("*QF16*F0*L3 1*C0008*"), FormatOutcome::Done, {}, "0001000000000000", false},
    {"SecurityFuse", Transmission("*G1*F0*"), FormatOutcome::Done, {}, "0000000000000000", true},
    // Fuses past the sub-level (16 here) are counted into the checksum, not stored.
    {"FusesPastTheSubLevel", Transmission("*QF24*F0*L14 1111*C" + Hex4(0x40 + 0x80 + 1 + 2) + "*"),
     FormatOutcome::Done, {}, "0000000000000011", false},
    {"WrongFuseChecksum", Transmission("*F0*L0 1*C0002*L1 1*"), FormatOutcome::Done, {5339}, "1000000000000000", false},
    {"NoFileChecksum", "\x02*F0*L0 11*\x03", FormatOutcome::Done, {5338}, "1100000000000000", false},
    {"ZeroFileChecksum", "\x02*F0*L0 11*\x03" "0000", FormatOutcome::Done, {5339}, "1100000000000000", false},
    {"ChecksumCutShort", "\x02*F0*L0 1*\x03" "00", FormatOutcome::Abandoned, {5005}, "1000000000000000", false},
    {"NoStx", "L0 1*", FormatOutcome::Failed, {5005, 5151}, "1111111111111111", false},
    {"EndsBeforeEtx", "\x02*F0*L0 10", FormatOutcome::Abandoned, {5005}, "0000000000000000", false},
    {"NumberOf48Digits", Transmission("*L" + std::string(48, '0') + " 1*"), FormatOutcome::Abandoned, {5151},
     "1111111111111111", false},
    {"NumberPast32Bits", Transmission("*QF4294967296*"), FormatOutcome::Abandoned, {5151}, "1111111111111111", false},
    // Overlapping L fields and an F after L: the checksum is that of the final map.
    {"OverlappingFields", Transmission("*QF16*F0*L0 1111*L2 00*C0003*"), FormatOutcome::Done, {}, "1100000000000000",
     false},
    {"FAfterLRefills", Transmission("*QF8*L0 1*F1*L1 0*C00FD*"), FormatOutcome::Done, {}, "1011111111111111", false},
    {"QFAfterTheFields", Transmission("*F1*L0 0*QF8*C00FE*"), FormatOutcome::Done, {}, "0111111111111111", false},
    // What editors leave after ETX where no transmission checksum was written: the load completes.
    {"LineEndAfterEtx", "\x02*F0*L0 11*\x03\r\n", FormatOutcome::Done, {5338}, "1100000000000000", false},
    {"NewLineAfterEtx", "\x02*F0*L0 11*\x03\n", FormatOutcome::Done, {5338}, "1100000000000000", false},
    {"BlankAfterEtx", "\x02*F0*L0 11*\x03 ", FormatOutcome::Done, {5338}, "1100000000000000", false},
    {"CtrlZAfterEtx", "\x02*F0*L0 11*\x03\x1A", FormatOutcome::Done, {5338}, "1100000000000000", false},
    // Four characters are read and converted as far as they are digits: a mismatch, not a bad file.
    {"NonDigitInTheChecksum", "\x02*F0*L0 11*\x03" "12G4", FormatOutcome::Done, {5339}, "1100000000000000", false},
    {"ChecksumCutShortAfterADigit", "\x02*F0*L0 11*\x03" "1\r\n", FormatOutcome::Abandoned, {5005},
     "1100000000000000", false},
    {"NoFuseField", Transmission("*QF16*G1*"), FormatOutcome::Done, {6940}, "1111111111111111", true},
};

class JedecRead : public testing::TestWithParam<ReadCase> {};

TEST_P(JedecRead, StoresOrReports)
{
    const ReadCase& c = GetParam();
    ScratchDir dir;
    WriteFile(dir.File("in.jed"), c.file);
    MemoryStore store(2, Area::Bit, 0xFF);
    MessageCapture capture;
    FormatReport report(dir.File("in.jed"));
    EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("in.jed")), store, report), c.outcome);
    EXPECT_EQ(capture.ids(), c.messages);
    EXPECT_EQ(Bits(store, 16), c.bits);
    EXPECT_EQ(store.securityFuse, c.security);
}

INSTANTIATE_TEST_SUITE_P(Cases, JedecRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file without QF takes the device's fuse count, as the writer gives it, for the default part
// of the fuse checksum; a QF that the file gives wins.
TEST(JedecRead, WithoutQFTheDefaultCoversTheDevicesFuses)
{
    struct Case {
        const char* name;
        std::string fields;
        std::vector<unsigned> messages;
    };
    const Case cases[] = {
        {"F1WithoutQF", "*F1*L0 0*C" + Hex4(255 + 255 - 1) + "*", {}},
        {"F0WithoutQF", "*F0*L3 1*C0008*", {}},
        {"QFGiven", "*QF8*F1*L0 0*C" + Hex4(255 - 1) + "*", {}},
        {"QFGivenAndWrongForTheDevice", "*QF8*F1*L0 0*C" + Hex4(255 + 255 - 1) + "*", {5339}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.File("in.jed"), Transmission(c.fields));
        MemoryStore store(2, Area::Bit, 0xFF);
        store.description.chipEnd = 15;
        MessageCapture capture;
        FormatReport report;
        EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("in.jed")), store, report), FormatOutcome::Done);
        EXPECT_EQ(capture.ids(), c.messages);
    }
}

// Whenever F and QF come first and no fuse is named twice, our checksum is the standard's.
TEST(JedecRead, FuseChecksumIsTheStandardOne)
{
    ScratchDir dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const auto random = RandomBytes(400, seed);
        const uint32_t qf = 100 + random[0] * 3;
        const char def = random[1] & 1 ? '1' : '0';
        std::string fuses(qf, def);
        std::string fields = "*QF" + std::to_string(qf) + "*F" + def + "*";
        // Rows of up to 32 fuses at scattered places, as logic tools write them.
        for (uint32_t at = random[2] % 7; at + 32 <= qf; at += 32 + random[at % 400] % 40) {
            fields += "L" + std::to_string(at) + " ";
            for (uint32_t i = 0; i < 32; ++i) {
                char c = ((random[(at + i) % 400] >> (i % 8)) & 1) ? '1' : '0';
                fuses[at + i] = c;
                fields += c;
            }
            fields += "*\r\n";
        }
        fields += "C" + Hex4(StandardChecksum(fuses)) + "*\r\n";
        WriteFile(dir.File("in.jed"), Transmission(fields));
        MemoryStore store((qf + 7) / 8, Area::Bit, 0);
        MessageCapture capture;
        FormatReport report;
        EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("in.jed")), store, report), FormatOutcome::Done);
        EXPECT_TRUE(capture.ids().empty());
        EXPECT_EQ(Bits(store, qf), fuses);
    }
}

// A 16V8 map as open-source logic tools write it: a design note, QP, QF, G, F, rows of 32 fuses.
TEST(JedecRead, ReadsAFileOfALogicTool)
{
    std::string fuses(2194, '0');
    std::string rows;
    for (uint32_t at = 0; at < 2048; at += 32) {
        rows += "L" + std::string(at < 10 ? "0000" : at < 100 ? "000" : at < 1000 ? "00" : "0") + std::to_string(at) + " ";
        for (uint32_t i = 0; i < 32; ++i) {
            char c = (at / 32 + i) % 3 == 0 ? '1' : '0';
            fuses[at + i] = c;
            rows += c;
        }
        rows += "*\n";
    }
    rows += "L2048 ";
    for (uint32_t at = 2048; at < 2194; ++at) {
        fuses[at] = at % 2 ? '1' : '0';
        rows += fuses[at];
    }
    rows += "*\n";
    const std::string fields = "GAL16V8\nCreated by a logic compiler\n*\nQP20*\nQF2194*\nG0*\nF0*\n" + rows + "C" +
                               Hex4(StandardChecksum(fuses)) + "*\n";
    ScratchDir dir;
    for (bool zeroChecksum : {false, true}) {
        SCOPED_TRACE(zeroChecksum);
        std::string file = Transmission(fields);
        if (zeroChecksum)
            file.replace(file.size() - 4, 4, "0000");
        WriteFile(dir.File("gal.jed"), file);
        MemoryStore store(275, Area::Bit, 0xFF);
        MessageCapture capture;
        FormatReport report;
        EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("gal.jed")), store, report), FormatOutcome::Done);
        EXPECT_EQ(capture.ids(), zeroChecksum ? std::vector<unsigned>{5339} : std::vector<unsigned>{});
        EXPECT_EQ(Bits(store, 2194), fuses);
    }
}

TEST(JedecWrite, WritesTheHeaderOneLineOfFusesAndBothChecksums)
{
    ScratchDir dir;
    MemoryStore store(2, Area::Bit, 0xFF);
    store.Memory() = {0x5A, 0x03};
    store.description = {"ZP48", "3.00.54", "Lattice", "GAL16V8", "Buffer 1", 0, 11};
    FormatReport report;
    ASSERT_TRUE(WriteJedecFile(dir.File("out.jed"), store, 2, 9, report));
    const std::string fields = "\r\n"
                               "File generated by: ZP48 Version 3.00.54\r\n"
                               "File format:       JEDEC\r\n"
                               "Start address:     00000002\r\n"
                               "End address:       00000009\r\n"
                               "Chip selected:     Lattice GAL16V8\r\n"
                               "Buffer:            Buffer 1\r\n"
                               "*\r\n"
                               "QF12*\r\nF1*\r\nL2\r\n"
                               "01101011*\r\n"
                               // Ones for 12 fuses, less the zeros at fuses 2, 5 and 7.
                               "C" + Hex4(255 + 15 - 4 - 32 - 128) + "*\r\n";
    EXPECT_EQ(ReadFile(dir.File("out.jed")), Transmission(fields));
}

// A set security fuse is saved as G1 and comes back; a clear one writes no G field at all.
TEST(JedecWrite, TheSecurityFuseSurvivesASaveAndReload)
{
    ScratchDir dir;
    for (bool security : {false, true}) {
        SCOPED_TRACE(security);
        MemoryStore saved(2, Area::Bit, 0);
        saved.Memory() = {0x5A, 0x03};
        saved.description.chipEnd = 15;
        saved.securityFuse = security;
        FormatReport report;
        ASSERT_TRUE(WriteJedecFile(dir.File("out.jed"), saved, 0, 15, report));
        const std::string text = ReadFile(dir.File("out.jed"));
        EXPECT_EQ(text.find("*\r\nQF16*\r\nG1*\r\nF0*\r\n") != std::string::npos, security) << text;
        EXPECT_EQ(text.find("\nG") != std::string::npos, security) << text;

        MemoryStore loaded(2, Area::Bit, 0);
        MessageCapture capture;
        EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("out.jed")), loaded, report), FormatOutcome::Done);
        EXPECT_TRUE(capture.ids().empty()) << "both checksums pass";
        EXPECT_EQ(loaded.securityFuse, security);
        EXPECT_EQ(loaded.Memory(), saved.Memory());
    }
}

struct RoundTrip {
    const char* name;
    Area area;
    size_t bytes;
    uint8_t blank;
    uint32_t first, last;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

const RoundTrip kRoundTrips[] = {
    {"GalMap", Area::Bit, 275, 0xFF, 0, 2193},
    {"SeveralBlocksFromAnOffset", Area::Bit, 300, 0, 77, 2300},
    {"ByteUnits", Area::Byte, 1200, 0, 0, 1199},
    // Past the reader's buffer and the fuses it stores in one call.
    {"LargeMapFromAnOffset", Area::Bit, 50000, 0xFF, 77, 399000},
};

class JedecRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(JedecRoundTrip, ReadsBackWithBothChecksums)
{
    const RoundTrip& c = GetParam();
    ScratchDir dir;
    MemoryStore saved(c.bytes, c.area, c.blank);
    auto random = RandomBytes(c.bytes, 17);
    if (c.area == Area::Bit)
        saved.Memory() = random;
    else
        for (size_t i = 0; i < c.bytes; ++i)
            saved.Memory()[i] = random[i] & 1;
    saved.description.chipEnd = c.last;
    FormatReport report;
    ASSERT_TRUE(WriteJedecFile(dir.File("rt.jed"), saved, c.first, c.last, report));
    const std::string text = ReadFile(dir.File("rt.jed"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13) << "all fuses on one line";

    MemoryStore loaded(c.bytes, c.area, c.blank);
    MessageCapture capture;
    EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("rt.jed")), loaded, report), FormatOutcome::Done);
    EXPECT_TRUE(capture.ids().empty()) << "both checksums pass";
    std::vector<uint8_t> a(c.last - c.first + 1), b(a.size());
    saved.ReadUnits(a.data(), c.first, static_cast<uint32_t>(a.size()));
    loaded.ReadUnits(b.data(), c.first, static_cast<uint32_t>(b.size()));
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Cases, JedecRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A word area takes one fuse a word, its state in the word's first byte, and saves a word that
// is not 0 as a 1.
TEST(JedecRead, AWordAreaTakesAFuseAWord)
{
    ScratchDir dir;
    WriteFile(dir.File("in.jed"), Transmission("*F0*L1 101*"));
    MemoryStore store(8, Area::Word, 0xFF);
    MessageCapture capture;
    FormatReport report;
    EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("in.jed")), store, report), FormatOutcome::Done);
    EXPECT_TRUE(capture.ids().empty());
    EXPECT_EQ(store.Memory(), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 1, 0}));

    store.Memory() = {0, 0, 0, 1, 0, 0, 9, 0};
    store.description.chipEnd = 3;
    ASSERT_TRUE(WriteJedecFile(dir.File("out.jed"), store, 0, 3, report));
    const std::string text = ReadFile(dir.File("out.jed"));
    EXPECT_NE(text.find("L0\r\n0101*\r\nC000A*"), std::string::npos) << text;
}

// A file that ends inside an L field keeps the whole runs of 64 fuses from the field's first
// fuse; line ends inside the field take no fuse.
TEST(JedecRead, AFileEndingInsideAFieldKeepsItsWholeRuns)
{
    ScratchDir dir;
    WriteFile(dir.File("cut.jed"), "\x02*F0*L3 " + std::string(500, '1') + "\r\n" + std::string(500, '1'));
    MemoryStore store(200, Area::Bit, 0);
    MessageCapture capture;
    FormatReport report;
    EXPECT_EQ(ReadJedecFile(OpenRead(dir.File("cut.jed")), store, report), FormatOutcome::Abandoned);
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{5005});
    EXPECT_EQ(Bits(store, 1600), std::string(3, '0') + std::string(960, '1') + std::string(637, '0'));
}

TEST(JedecRead, EveryTruncationEndsCleanly)
{
    ScratchDir dir;
    MemoryStore saved(8, Area::Bit, 0);
    saved.Memory() = RandomBytes(8, 3);
    saved.description.chipEnd = 63;
    FormatReport report;
    ASSERT_TRUE(WriteJedecFile(dir.File("full.jed"), saved, 0, 63, report));
    const std::string full = ReadFile(dir.File("full.jed"));
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteFile(dir.File("cut.jed"), full.substr(0, cut));
        MemoryStore store(8, Area::Bit, 0);
        MessageCapture capture;
        FormatReport r;
        const FormatOutcome outcome = ReadJedecFile(OpenRead(dir.File("cut.jed")), store, r);
        if (outcome == FormatOutcome::Done)
            EXPECT_TRUE(capture.ids() == std::vector<unsigned>{5338} || capture.ids().empty() ||
                        capture.ids() == std::vector<unsigned>{5339});
        else
            EXPECT_FALSE(capture.ids().empty());
    }
}

} // namespace
