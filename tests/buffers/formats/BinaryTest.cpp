// Binary images: chunks into the store, the sub-level's size as the limit, round trips.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

using Area = MemoryStore::Area;

// Checks that binary images are read into a MemoryStore and written from it unit by unit, for
// byte, word, double word and bit areas. The read cases compare both the logged write calls and
// the resulting memory; separate tests cover bit areas and a failing read. The round trips write a
// range of units to a scratch file, read it into a second store and compare the units.
struct ReadCase {
    const char* name;
    size_t fileBytes;
    Area area;
    size_t memoryBytes;
    uint32_t firstUnit;
    std::vector<MemoryStore::WriteCall> writes;
    size_t storedBytes; // file bytes that reach the memory, from the first unit on
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Each expected write is a first unit and a count of units, not bytes: 0x20 bytes of double words
// from unit 4 give {4, 8}. A chunk holds 32768 file bytes. The memory size limits the file bytes
// taken and is not reduced by the start: with 0x9000 bytes of memory, 36864 are taken as 32768 +
// 4096, and the second call, starting at 0x9000, stores nothing.
const ReadCase kReadCases[] = {
    {"EmptyFile", 0, Area::Byte, 0x100, 0, {}, 0},
    {"ChunkAndRest", 40000, Area::Byte, 0x10000, 0, {{0, 32768}, {32768, 7232}}, 40000},
    {"OddByteOfWordsDropped", 5, Area::Word, 0x100, 0, {{0, 2}}, 4},
    {"LongerThanTheSubLevel", 0x300, Area::Byte, 0x200, 0, {{0, 0x200}}, 0x200},
    {"StopsAtTheEndFromAStartAbove0", 0x10000, Area::Byte, 0x9000, 0x1000, {{0x1000, 32768}, {0x9000, 4096}}, 0x8000},
    {"DoubleWords", 0x20, Area::DoubleWord, 0x100, 4, {{4, 8}}, 0x20},
};

class BinaryRead : public testing::TestWithParam<ReadCase> {};

TEST_P(BinaryRead, WritesChunksOfUnits)
{
    const ReadCase& c = GetParam();
    ScratchDir dir;
    auto bytes = RandomBytes(c.fileBytes, 3);
    WriteFile(dir.File("in.bin"), std::string(bytes.begin(), bytes.end()));
    MemoryStore store(c.memoryBytes, c.area);
    // Has to be on before the read, since the calls are compared afterwards.
    store.logWrites = true;
    MessageCapture capture;
    FormatReport report(dir.File("in.bin"));

    EXPECT_TRUE(ReadBinaryFile(OpenRead(dir.File("in.bin")), store, report, c.firstUnit));
    EXPECT_EQ(store.writes, c.writes);
    EXPECT_TRUE(capture.ids().empty());
    // Memory that no file byte reaches must keep the store's initial 0xFF, both before the first
    // unit and after the stored bytes.
    std::vector<uint8_t> expected(c.memoryBytes, 0xFF);
    size_t at = static_cast<size_t>(c.firstUnit) * store.UnitSize();
    std::copy(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(c.storedBytes), expected.begin() + static_cast<ptrdiff_t>(at));
    EXPECT_EQ(store.Memory(), expected);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BinaryRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BinaryReadBits, OneFileBytePerBitUpToTheMemoryBytes)
{
    ScratchDir dir;
    // Forty file bytes are more than the four the area takes, and the set ones hold 0x80, so a bit
    // must be set even though the file byte's lowest bit is 0.
    std::string file(40, '\0');
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = (i % 3 == 0) ? static_cast<char>(0x80) : 0;
    WriteFile(dir.File("bits.bin"), file);
    MemoryStore store(4, Area::Bit, 0);
    FormatReport report;
    ASSERT_TRUE(ReadBinaryFile(OpenRead(dir.File("bits.bin")), store, report, 0));
    // Four memory bytes take four file bytes: bits 0 and 3 are set, the rest of the area is untouched.
    EXPECT_EQ(store.Memory(), (std::vector<uint8_t>{0x09, 0, 0, 0}));
}

TEST(BinaryReadErrors, ReadFailureReportsWithTheOffset)
{
    ScratchDir dir;
    WriteFile(dir.File("in.bin"), std::string(100, 'x'));
    MemoryStore store(0x100);
    MessageCapture capture;
    FormatReport report;
    // A descriptor opened for writing only makes the first read fail, so the reported offset is
    // still 0.
    int fd = ::open(dir.File("in.bin").c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_FALSE(ReadBinaryFile(fd, store, report, 0));
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgReadError});
    EXPECT_EQ(report.Offset(), 0u);
}

struct RoundTrip {
    const char* name;
    Area area;
    size_t bytes;
    uint32_t first;
    uint32_t last;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// Both ends are inclusive: 0x10 to 0x10 + 4096 is 4097 units. The other ranges end at the area's
// last unit, such as 0x10000 / 4 - 1 = 0x3FFF for double words.
const RoundTrip kRoundTrips[] = {
    {"BlockAndOneUnit", Area::Byte, 0x2000, 0x10, 0x10 + 4096},
    {"Words", Area::Word, 0x10000, 0x123, 0x7FFF},
    {"DoubleWords", Area::DoubleWord, 0x10000, 0, 0x3FFF},
    {"Bits", Area::Bit, 0x100, 3, 0x7FF},
};

class BinaryRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(BinaryRoundTrip, ReadsBackTheSameUnits)
{
    const RoundTrip& c = GetParam();
    MemoryStore source(c.bytes, c.area);
    source.Memory() = RandomBytes(c.bytes, 11);
    ScratchDir dir;
    FormatReport report(dir.File("t.bin"));
    ASSERT_TRUE(WriteBinaryFile(dir.File("t.bin"), source, c.first, c.last, report));
    uint32_t count = c.last - c.first + 1;
    EXPECT_EQ(ReadFile(dir.File("t.bin")).size(), static_cast<size_t>(count) * source.UnitSize());

    // A bit image holds one byte per bit: a bit sub-level takes as many as its memory has bytes,
    // so the image goes back into one with a byte for every bit, from unit 0.
    bool bits = c.area == Area::Bit;
    MemoryStore target(bits ? count : c.bytes, c.area, 0);
    uint32_t at = bits ? 0 : c.first;
    ASSERT_TRUE(ReadBinaryFile(OpenRead(dir.File("t.bin")), target, report, at));
    EXPECT_EQ(UnitBytes(target, at, count), UnitBytes(source, c.first, count));
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
