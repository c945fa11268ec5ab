// Data checked against a real peer: srec_cat writes files that our readers load, and reads
// files that our writers save; the data (not the text) must agree.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/MotorolaS.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// Checks the Intel HEX and Motorola S code against srec_cat in both directions. In one, random
// bytes go through srec_cat into a text file that our reader loads into a MemoryStore; in the
// other, our writer saves a range of a store and srec_cat turns the file back into a plain image.
// Each table row becomes one test. Bytes and their addresses are compared, so record lengths and
// line layout may differ between the two programs.
enum class Kind { IntelHex, MotorolaS };

struct PeerFile {
    // More than a label: a name that ends in WithoutEndRecord makes the test expect
    // kMsgNoEndRecord, while other names demand a load without messages.
    const char* name;
    Kind kind;
    std::vector<std::string> options; // of srec_cat's output
    uint32_t address;
    uint32_t length;
};

void PrintTo(const PeerFile& c, std::ostream* os) { *os << c.name; }

// Most S files get a start address, and with it an end record; srec_cat's default file has none.
const PeerFile kPeerFiles[] = {
    {"I8HexSixteenBitAddresses", Kind::IntelHex, {"-address-length=2"}, 0x100, 0xF000},
    {"I16HexSegmentAddresses", Kind::IntelHex, {"-address-length=3"}, 0x1FF03, 0x30000},
    {"I32HexLinearAddressesAcross64K", Kind::IntelHex, {}, 0xFFF0, 0x20020},
    {"I32HexLongRecordsUnaligned", Kind::IntelHex, {"-obs=255"}, 0x1FFE1, 0x10101},
    {"S19", Kind::MotorolaS, {"-address-length=2", "-execution-start-address=0"}, 0x20, 0xFF00},
    {"S28Across64K", Kind::MotorolaS, {"-address-length=3", "-execution-start-address=0"}, 0xFFF3, 0x20000},
    {"S37LongRecords", Kind::MotorolaS, {"-address-length=4", "-execution-start-address=0", "-obs=250"}, 0x100, 0x11000},
    {"S19DefaultWithoutEndRecord", Kind::MotorolaS, {}, 0x10, 0x1234},
};

class PeerWritesWeRead : public testing::TestWithParam<PeerFile> {};

TEST_P(PeerWritesWeRead, SameData)
{
    const PeerFile& c = GetParam();
    ScratchDir dir;
    auto bytes = RandomBytes(c.length, c.address);
    WriteFile(dir.File("in.bin"), std::string(bytes.begin(), bytes.end()));
    // A raw binary has no addresses, so -offset moves its byte 0 to c.address before the records
    // are written.
    std::vector<std::string> args{dir.File("in.bin"), "-binary", "-offset", Hex(c.address), "-o", dir.File("peer.txt"),
                                  c.kind == Kind::IntelHex ? "-intel" : "-motorola"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(RunSrecCat(args), 0);

    size_t size = c.address + c.length + 0x100;
    MemoryStore store(size);
    MessageCapture capture;
    FormatReport report(dir.File("peer.txt"));
    int fd = OpenRead(dir.File("peer.txt"));
    bool ok = c.kind == Kind::IntelHex ? ReadIntelHexFile(fd, store, report) : ReadMotorolaSFile(fd, store, report);
    EXPECT_TRUE(ok);
    // Only a file without an end record is told about, and its data is loaded all the same.
    if (std::string_view(c.name).ends_with("WithoutEndRecord"))
        EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgNoEndRecord});
    else
        EXPECT_TRUE(capture.ids().empty());
    // Bytes below the address and above the data must still read 0xFF, so a record loaded at a
    // wrong address fails the comparison even when its content is right.
    std::vector<uint8_t> expected(size, 0xFF);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + c.address);
    EXPECT_TRUE(store.Memory() == expected);
}

// GoogleTest builds the test name from this string, so case names must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PeerWritesWeRead, testing::ValuesIn(kPeerFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct OurFile {
    const char* name;
    Kind kind;
    MemoryStore::Area area;
    size_t bytes;
    uint32_t first; // units
    uint32_t last;
    HexWriteMode mode;
};

void PrintTo(const OurFile& c, std::ostream* os) { *os << c.name; }

// The ranges sit on address limits: S1 ends at 0xFFFF, the last two-byte address, and
// S3DoubleWords runs from byte 0x3FFFF0 x 4 = 0xFFFFC0 to just below 0x1000010, across the end of
// three-byte addresses.
const OurFile kOurFiles[] = {
    {"HexStandard", Kind::IntelHex, MemoryStore::Area::Byte, 0x10000, 0x10, 0xFF00, {}},
    {"HexExtendedAcross64K", Kind::IntelHex, MemoryStore::Area::Byte, 0x40000, 0xFFF1, 0x3000F, {.extended = true}},
    {"HexExtendedWords", Kind::IntelHex, MemoryStore::Area::Word, 0x40000, 0x7FF7, 0x18001, {.extended = true}},
    {"HexExtendedDoubleWords", Kind::IntelHex, MemoryStore::Area::DoubleWord, 0x40000, 0x3FFD, 0x8003, {.extended = true}},
    {"Prg", Kind::IntelHex, MemoryStore::Area::Byte, 0x10000, 0x100, 0x1FFF, {.prg = true}},
    {"S1", Kind::MotorolaS, MemoryStore::Area::Byte, 0x10000, 0x3, 0xFFFF, {}},
    {"S2Across64K", Kind::MotorolaS, MemoryStore::Area::Byte, 0x30000, 0xFFF5, 0x2000F, {}},
    {"S2Words", Kind::MotorolaS, MemoryStore::Area::Word, 0x40000, 0x7FF1, 0x1000E, {}},
    {"S3DoubleWords", Kind::MotorolaS, MemoryStore::Area::DoubleWord, 0x1000010, 0x3FFFF0, 0x400003, {}},
};

// srec_cat cuts the byte range [from, to) out of a file and writes it as a plain image.
std::string PeerImage(const ScratchDir& dir, Kind kind, uint64_t from, uint64_t to)
{
    std::string out = dir.File("back.bin");
    // The crop works on the file's own addresses, so it has to come before the negative offset.
    // That offset moves the first byte down to 0; without it the binary image would start with
    // padding up to the old address.
    std::vector<std::string> args{dir.File("ours.txt"), kind == Kind::IntelHex ? "-intel" : "-motorola",
                                  "-crop", Hex(static_cast<uint32_t>(from)), Hex(static_cast<uint32_t>(to)),
                                  "-offset", "-" + Hex(static_cast<uint32_t>(from)), "-o", out, "-binary"};
    EXPECT_EQ(RunSrecCat(args), 0);
    return ReadFile(out);
}

class WeWritePeerReads : public testing::TestWithParam<OurFile> {};

TEST_P(WeWritePeerReads, SameData)
{
    const OurFile& c = GetParam();
    MemoryStore store(c.bytes, c.area);
    store.Memory() = RandomBytes(c.bytes, c.first);
    ScratchDir dir;
    FormatReport report(dir.File("ours.txt"));
    bool ok = c.kind == Kind::IntelHex ? WriteIntelHexFile(dir.File("ours.txt"), store, c.first, c.last, c.mode, report)
                                       : WriteMotorolaSFile(dir.File("ours.txt"), store, c.first, c.last, report);
    ASSERT_TRUE(ok);

    const unsigned unit = store.UnitSize();
    // Widened before the arithmetic, so neither the product nor last + 1 can wrap at 32 bits.
    // HexExtendedWords saves units 0x7FF7 to 0x18001, which is the byte range 0xFFEE up to, not
    // including, 0x30004.
    uint64_t from = static_cast<uint64_t>(c.first) * unit;
    uint64_t to = (static_cast<uint64_t>(c.last) + 1) * unit;
    std::string want(store.Memory().begin() + static_cast<ptrdiff_t>(from), store.Memory().begin() + static_cast<ptrdiff_t>(to));
    EXPECT_TRUE(PeerImage(dir, c.kind, from, to) == want);
    if (c.mode.prg) {
        // With prg the file must also carry the store's last two bytes, 0xFFFE and 0xFFFF, though
        // the range asked for ends at 0x1FFF.
        EXPECT_EQ(PeerImage(dir, c.kind, 0xFFFE, 0x10000),
                  std::string(store.Memory().begin() + 0xFFFE, store.Memory().end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeWritePeerReads, testing::ValuesIn(kOurFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
