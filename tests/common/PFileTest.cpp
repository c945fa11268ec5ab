/*
 * Checks PFile's reads against files of known bytes, both when the file is held in memory and when
 * it is read through its descriptor. Make writes the bytes and returns an open descriptor, which
 * the test hands to a PFile along with a name for messages. CaptureSaid stands in as the message
 * handler and collects each report in g_said, so the tests can check which id was raised and that
 * successful reads raise none. The fixture clears g_said and installs the handler before each
 * test.
 */
#include "common/Message.h"
#include "common/PFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Said {
    uint64_t id;
    std::string text;
};
std::vector<Said> g_said;

// The id may arrive as a signed or an unsigned argument, so both members are added; this gives the
// id as long as the unused one is zero. A second argument, if there is one, is taken to be text.
int CaptureSaid(const char*, FmtArgs args)
{
    Said s{args.empty() ? 0 : args[0].u + static_cast<uint64_t>(args[0].i), ""};
    if (args.size() > 1)
        s.text = std::string(args[1].s);
    g_said.push_back(s);
    return 1;
}

class PFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zenta-pfile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        g_said.clear();
        SetMessageHandler(CaptureSaid);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        fs::remove_all(dir_);
    }

    // Each call truncates and rewrites the same f.bin, so a descriptor from an earlier call sees
    // the new contents.
    int Make(const std::vector<uint8_t>& bytes, int flags = O_RDONLY)
    {
        std::string path = (dir_ / "f.bin").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return open(path.c_str(), flags);
    }

    fs::path dir_;
};

// The i >> 8 term keeps the 256-byte blocks from repeating: byte 0 is 0, while byte 256 is 1792 +
// 1, which is 1 after the cast. A read from the wrong block therefore shows.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return v;
}

} // namespace

TEST_F(PFileTest, BothModesReadTheSameFields)
{
    // The two sizes sit on either side of the switch: a file of exactly kWholeLimit bytes is held
    // in memory, one byte more is not.
    for (uint32_t size : {PFile::kWholeLimit, PFile::kWholeLimit + 1}) {
        auto bytes = Pattern(size);
        // Fourteen bytes: a byte, a word, a dword, a 16-bit length of 5 and its text. Numbers are
        // stored low byte first, so 0x22 0x33 reads as 0x3322.
        const uint8_t head[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 5, 0, 'h', 'e', 'l', 'l', 'o'};
        std::memcpy(bytes.data(), head, sizeof head);
        PFile f(Make(bytes), "f.bin");
        EXPECT_EQ(f.InMemory(), size == PFile::kWholeLimit) << size;
        EXPECT_EQ(f.Size(), size);

        uint8_t b;
        uint16_t w;
        uint32_t d;
        ASSERT_TRUE(f.ReadByte(b));
        ASSERT_TRUE(f.ReadWord(w));
        ASSERT_TRUE(f.ReadDword(d));
        EXPECT_EQ(b, 0x11);
        EXPECT_EQ(w, 0x3322);
        EXPECT_EQ(d, 0x77665544u);
        char text[8];
        std::memset(text, '#', sizeof text);
        ASSERT_TRUE(f.ReadStr16(text, sizeof text));
        EXPECT_EQ(std::string(text, 6), "hello#"); // not terminated unless asked
        EXPECT_EQ(f.Tell(), sizeof head);

        // Skip, seek and read the far end.
        EXPECT_EQ(f.Read(nullptr, 100), 100u);
        EXPECT_EQ(f.Tell(), sizeof head + 100);
        f.Seek(size - 4);
        uint8_t tail[4];
        ASSERT_EQ(f.Read(tail, 4), 4u);
        EXPECT_EQ(std::vector<uint8_t>(tail, tail + 4), std::vector<uint8_t>(bytes.end() - 4, bytes.end()));
        // The position is now at the end of the file, yet asking for zero bytes is no error and
        // raises no report.
        EXPECT_EQ(f.Read(tail, 0), 0u);
        EXPECT_TRUE(g_said.empty()) << size;
    }
}

TEST_F(PFileTest, StringReadersTerminateOnlyWhenAskedAndRespectCapacity)
{
    // Four strings in a row, with length fields of 1, 4, 2 and 1 bytes, starting at offsets 0, 4,
    // 12 and 19.
    const std::vector<uint8_t> bytes = {3, 'a', 'b', 'c', 4, 0, 0, 0, 'w', 'x', 'y', 'z', 5, 0, 'h', 'e', 'l', 'l', 'o', 2, 'q', 'r'};
    PFile f(Make(bytes), "s.bin");
    f.zeroTerminate = true;
    char small[4];
    ASSERT_TRUE(f.ReadStr8(small, sizeof small));
    EXPECT_STREQ(small, "abc");
    // Four characters and a terminator do not fit four bytes: skipped and refused.
    EXPECT_FALSE(f.ReadStr32(small, sizeof small));
    // The refused string is still consumed: 4 + 4 length bytes + 4 characters = 12, so the next
    // reader starts at its own length field.
    EXPECT_EQ(f.Tell(), 12u);
    std::string s;
    ASSERT_TRUE(f.ReadStr16(s));
    EXPECT_EQ(s, "hello");
    ASSERT_TRUE(f.ReadStr8(s));
    EXPECT_EQ(s, "qr");
    EXPECT_TRUE(g_said.empty());
}

TEST_F(PFileTest, ReadingPastTheEnd)
{
    // In memory: refused whole, position kept, reported unless quiet.
    {
        PFile f(Make(Pattern(10)), "small.bin");
        uint8_t buf[16];
        // Two of the ten bytes are left, and a request for four gets neither of them.
        f.Seek(8);
        EXPECT_EQ(f.Read(buf, 4), 0u);
        EXPECT_EQ(f.Tell(), 8u);
        ASSERT_EQ(g_said.size(), 1u);
        EXPECT_EQ(g_said[0].id, 5017u);
        f.quiet = true;
        EXPECT_EQ(f.Read(buf, 4), 0u);
        EXPECT_EQ(g_said.size(), 1u);
        // A damaged length claims more than the file holds.
        f.quiet = false;
        f.Seek(0);
        std::string s;
        // The length reads as 0x7FFFFFFF with a single byte behind it. The string has to be
        // refused by the bounds check, not merely cut short.
        PFile g(Make({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), "len.bin");
        EXPECT_FALSE(g.ReadStr32(s));
        EXPECT_EQ(g_said.back().id, 5017u);
    }
    // Through the descriptor: the bytes there are, and a report with the name.
    g_said.clear();
    PFile big(Make(Pattern(PFile::kWholeLimit + 10)), "big.bin");
    std::vector<uint8_t> buf(64);
    big.Seek(PFile::kWholeLimit);
    EXPECT_EQ(big.Read(buf.data(), 64), 10u);
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0].id, 5280u);
    EXPECT_EQ(g_said[0].text, "big.bin");
}

TEST_F(PFileTest, FailedWholeReadKeepsOnlyWhatWasRead)
{
    auto bytes = Pattern(100);
    int fd = Make(bytes);
    // PFile reads on from the descriptor's current offset, so of the 100 bytes the file size
    // promises just 40 arrive and the load comes up short.
    ASSERT_EQ(lseek(fd, 60, SEEK_SET), 60);
    PFile f(fd, "short.bin");
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0].id, 5280u);
    EXPECT_EQ(g_said[0].text, "short.bin");
    EXPECT_EQ(f.Handle(), -1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1); // closed

    uint8_t got[40];
    ASSERT_EQ(f.Read(got, 40), 40u);
    // Offset 0 of the PFile is byte 60 of the file, since nothing before it was loaded.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 40), std::vector<uint8_t>(bytes.begin() + 60, bytes.end()));
    // Beyond what was read there is nothing to serve.
    EXPECT_EQ(f.Read(got, 1), 0u);
    EXPECT_EQ(g_said.back().id, 5017u);

    // A descriptor that cannot be read at all.
    g_said.clear();
    // A write-only descriptor fails on the load itself, which makes the one report here; the later
    // Read finds nothing held and raises 5017.
    PFile w(Make(bytes, O_WRONLY), "wronly.bin");
    EXPECT_EQ(g_said.size(), 1u);
    EXPECT_EQ(w.Read(got, 1), 0u);
    EXPECT_EQ(g_said.back().id, 5017u);
}
