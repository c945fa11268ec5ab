/*
 * Tests a memory block that is made of fixed-size pages and addressed by byte offset. Each test
 * builds blocks, reads, writes, fills, locks or resizes them, and then checks the contents, the
 * page counts and the messages raised. Messages reach the tests through a capturing handler that
 * stores them in g_seen, and page shortages are staged by an allocator that counts down
 * g_allowPages. Handler and allocator are process-wide settings, so the fixture puts them back
 * after each test.
 */
#include "common/GlobalMemBlock.h"
#include "common/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPage = GlobalMemBlock::kPageSize;

// One captured message: the first argument is taken as the message number, the others are kept in
// order as plain 64-bit values.
struct Seen {
    std::string flags;
    uint64_t id;
    std::vector<uint64_t> args;
};
std::vector<Seen> g_seen;

int Capture(const char* flags, FmtArgs args)
{
    // Adding both fields gives the number whether it was passed signed or unsigned, which relies
    // on the field not in use being zero. Without arguments the id is 0.
    Seen s{flags, args.empty() ? 0 : args[0].u + static_cast<uint64_t>(args[0].i), {}};
    for (size_t i = 1; i < args.size(); ++i)
        s.args.push_back(args[i].u + static_cast<uint64_t>(args[i].i));
    g_seen.push_back(s);
    return 1;
}

// Pages LimitedAllocator may still hand out: -1 means no limit, 0 means refuse, and a positive
// count drops by one per page.
int g_allowPages = -1;
void* LimitedAllocator()
{
    if (g_allowPages == 0)
        return nullptr;
    if (g_allowPages > 0)
        --g_allowPages;
    return std::calloc(1, kPage);
}

class GlobalMemBlockTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override
    {
        // Null takes the capturing handler and the limited allocator out again, so that a later
        // test does not inherit a page shortage.
        SetMessageHandler(nullptr);
        GlobalMemBlock::SetPageAllocator(nullptr);
        g_allowPages = -1;
    }
};

// Builds n bytes counting up from start. The uint8_t value wraps from 255 to 0, so the sequence
// repeats every 256 bytes.
std::vector<uint8_t> Ramp(size_t n, uint8_t start = 1)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

} // namespace

TEST_F(GlobalMemBlockTest, SizeGivesPagesAndLastOffset)
{
    struct Case {
        // lastOffset is the size less one: kPage + 1 bytes need 2 pages and end at offset kPage.
        uint32_t size, pages, lastOffset;
    } cases[] = {
        {1, 1, 0},
        {kPage, 1, kPage - 1},
        {kPage + 1, 2, kPage},
        {GlobalMemBlock::kMaxPages * kPage, GlobalMemBlock::kMaxPages, GlobalMemBlock::kMaxPages * kPage - 1},
    };
    for (const Case& c : cases) {
        GlobalMemBlock block(c.size);
        EXPECT_EQ(block.Pages(), c.pages) << c.size;
        EXPECT_EQ(block.AllocatedPages(), c.pages) << c.size;
        EXPECT_EQ(block.LastOffset(), c.lastOffset) << c.size;
    }
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(GlobalMemBlockTest, TooLargeIsReportedAndBecomesOnePage)
{
    // One byte over the largest size. The message carries the size asked for, while the block
    // falls back to a single full page.
    uint32_t size = GlobalMemBlock::kMaxPages * kPage + 1;
    GlobalMemBlock block(size);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].flags, "m");
    EXPECT_EQ(g_seen[0].id, 6495u);
    EXPECT_EQ(g_seen[0].args, std::vector<uint64_t>{size});
    EXPECT_EQ(block.Pages(), 1u);
    EXPECT_EQ(block.LastOffset(), kPage - 1);
}

TEST_F(GlobalMemBlockTest, IdsCountUp)
{
    GlobalMemBlock a(16), b(16);
    // The cast keeps the difference right if the ids wrap at 16 bits: 0 - 65535 is 1 modulo 65536.
    EXPECT_EQ(static_cast<uint16_t>(b.Id() - a.Id()), 1);
}

TEST_F(GlobalMemBlockTest, ReadsAndWritesCrossPages)
{
    GlobalMemBlock block(3 * kPage);
    // Each access of every unit size at page ends, straddling them and across a whole page.
    struct Case {
        uint32_t offset, count;
    } cases[] = {
        {0, 1}, {kPage - 1, 1}, {kPage - 1, 2}, {kPage - 2, 4}, {kPage - 3, 4}, {kPage, 4},
        {kPage - 6, 10}, {kPage - 5, kPage + 10}, {3 * kPage - 4, 4}, {0, 3 * kPage},
    };
    for (const Case& c : cases) {
        // The block is not cleared between rows, so the ramp starts at the low byte of the offset
        // to make rows at different places write different data.
        auto data = Ramp(c.count, static_cast<uint8_t>(c.offset));
        ASSERT_EQ(block.Write(data.data(), c.count, c.offset), c.count) << c.offset;
        std::vector<uint8_t> back(c.count);
        ASSERT_EQ(block.Read(back.data(), c.count, c.offset), c.count) << c.offset;
        EXPECT_EQ(back, data) << c.offset << "+" << c.count;
    }
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(GlobalMemBlockTest, ReadAcrossPagesTakesEachPart)
{
    GlobalMemBlock block(2 * kPage);
    auto first = Ramp(6, 10), second = Ramp(4, 100);
    // Fills the last six bytes of page 0 and the first four of page 1 separately, so the joined
    // read below shows which page each part came from.
    block.Write(first.data(), 6, kPage - 6);
    block.Write(second.data(), 4, kPage);
    uint8_t out[10];
    ASSERT_EQ(block.Read(out, 10, kPage - 6), 10u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), first);
    EXPECT_EQ(std::vector<uint8_t>(out + 6, out + 10), second);
    // A read locks the pages it goes through and leaves the last one locked.
    EXPECT_EQ(block.LockedPage(), 1u);
}

TEST_F(GlobalMemBlockTest, RangeErrors)
{
    GlobalMemBlock block(kPage + 1);
    uint32_t last = block.LastOffset();
    uint8_t buf[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    EXPECT_EQ(block.Read(buf, 1, last + 1), 0u);
    EXPECT_EQ(block.Read(buf, 2, last), 0u);
    // A count that would wrap a 32-bit sum is still out of range.
    EXPECT_EQ(block.Read(buf, 0xFFFFFFF0u, 0x20), 0u);
    // Reads that run over the end return nothing, but a write is cut: from last - 3 up to last
    // there is room for 4 of the 10 bytes.
    EXPECT_EQ(block.Write(buf, 10, last - 3), 4u);
    EXPECT_EQ(block.Write(buf, 1, last + 1), 0u);
    ASSERT_EQ(g_seen.size(), 5u);
    for (const Seen& s : g_seen)
        EXPECT_EQ(s.id, 6441u);
    EXPECT_EQ(g_seen[0].flags, "m");
    EXPECT_EQ(g_seen[0].args, (std::vector<uint64_t>{last + 1, 1}));
    // Messages are in call order, so index 3 is the cut write. It has its own flags, and its
    // arguments give the offset and the full count asked for.
    EXPECT_EQ(g_seen[3].flags, "im");
    EXPECT_EQ(g_seen[3].args, (std::vector<uint64_t>{last - 3, 10}));

    uint8_t back[4];
    ASSERT_EQ(block.Read(back, 4, last - 3), 4u);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(GlobalMemBlockTest, NewBlockReadsZerosAndFillCoversEveryPageByUnit)
{
    GlobalMemBlock block(2 * kPage + 10);
    std::vector<uint8_t> zeros(block.LastOffset() + 1), all(zeros.size());
    ASSERT_EQ(block.Read(all.data(), static_cast<uint32_t>(all.size()), 0), all.size());
    EXPECT_EQ(all, zeros);

    struct Case {
        // Width of the repeated value in bytes. Widths 1 and 2 use the low part of the value, and
        // the row with 7 shows another width being handled as 4.
        uint8_t unit;
        uint32_t value;
        std::vector<uint8_t> pattern; // little-endian, as stored
    } cases[] = {
        {1, 0x1234A5, {0xA5}},
        {2, 0x9999AA55, {0x55, 0xAA}},
        {4, 0x11223344, {0x44, 0x33, 0x22, 0x11}},
        {7, 0xDEADBEEF, {0xEF, 0xBE, 0xAD, 0xDE}},
        {2, 0x7777, {0x77, 0x77}},
    };
    for (const Case& c : cases) {
        block.Fill(c.unit, c.value);
        // Each page whole, the part beyond lastOffset of the last one included.
        for (uint32_t page = 0; page < block.AllocatedPages(); ++page) {
            // Locking gives direct access to the whole page, which Read would refuse beyond
            // lastOffset.
            ASSERT_TRUE(block.LockPage(page * kPage));
            const uint8_t* p = block.LockedPtr();
            for (uint32_t i = 0; i < kPage; ++i)
                ASSERT_EQ(p[i], c.pattern[i % c.pattern.size()]) << int(c.unit) << " page " << page << " at " << i;
        }
    }
}

TEST_F(GlobalMemBlockTest, LockPageKeepsOnePageAndReportsBeyondEnd)
{
    GlobalMemBlock block(2 * kPage);
    EXPECT_EQ(block.LockedPage(), GlobalMemBlock::kNoPage);
    ASSERT_TRUE(block.LockPage(kPage + 5));
    EXPECT_EQ(block.LockedPage(), 1u);
    uint8_t* second = block.LockedPtr();
    ASSERT_NE(second, nullptr);
    // The last byte of page 1 is on the page already locked, so the pointer must stay the same.
    ASSERT_TRUE(block.LockPage(2 * kPage - 1));
    EXPECT_EQ(block.LockedPtr(), second);

    EXPECT_FALSE(block.LockPage(2 * kPage));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].id, 6625u);
    // The arguments are the refused offset and the last valid one.
    EXPECT_EQ(g_seen[0].args, (std::vector<uint64_t>{2 * kPage, 2 * kPage - 1}));
    // The failed lock leaves nothing addressable.
    EXPECT_EQ(block.LockedPage(), GlobalMemBlock::kNoPage);
    EXPECT_EQ(block.LockedPtr(), nullptr);
}

TEST_F(GlobalMemBlockTest, ResizeShrinksAndGrowsWithZeroPages)
{
    // The count covers all blocks of the process, so the test compares with the value before
    // instead of with zero.
    uint32_t before = GlobalMemBlock::LivePages();
    {
        GlobalMemBlock block(4 * kPage);
        EXPECT_EQ(GlobalMemBlock::LivePages(), before + 4);
        block.Fill(1, 0xEE);
        // Page 3 is among those the shrinking gives up, so its lock must go with it or LockedPtr
        // would point into a freed page.
        block.LockPage(3 * kPage);
        block.Resize(kPage + 1);
        EXPECT_EQ(block.Pages(), 2u);
        EXPECT_EQ(block.AllocatedPages(), 2u);
        EXPECT_EQ(block.LastOffset(), kPage);
        EXPECT_EQ(block.LockedPtr(), nullptr);
        EXPECT_EQ(GlobalMemBlock::LivePages(), before + 2);

        block.Resize(3 * kPage);
        EXPECT_EQ(block.Pages(), 3u);
        std::vector<uint8_t> out(2 * kPage);
        // Reads pages 1 and 2: out[0] is the start of the page that was kept, out[kPage] the start
        // of the one just added.
        ASSERT_EQ(block.Read(out.data(), 2 * kPage, kPage), 2 * kPage);
        EXPECT_EQ(out[0], 0xEE);     // kept page keeps its contents
        EXPECT_EQ(out[kPage], 0x00); // new page reads zero
        EXPECT_EQ(out[2 * kPage - 1], 0x00);
    }
    EXPECT_EQ(GlobalMemBlock::LivePages(), before);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(GlobalMemBlockTest, FailedAllocationKeepsThePagesThatExist)
{
    GlobalMemBlock::SetPageAllocator(LimitedAllocator);
    g_allowPages = 2;
    GlobalMemBlock block(4 * kPage);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].id, 6496u);
    // The arguments are the bytes asked for and the bytes obtained.
    EXPECT_EQ(g_seen[0].args, (std::vector<uint64_t>{4 * kPage, 2 * kPage}));
    EXPECT_EQ(block.Pages(), 2u);
    // LastOffset follows the size asked for, not the pages obtained. A range check alone therefore
    // passes offsets on pages 2 and 3, and it is the page lock that refuses them.
    EXPECT_EQ(block.LastOffset(), 4 * kPage - 1);

    // Within range by size, but on a page that does not exist.
    uint8_t b = 1;
    EXPECT_EQ(block.Write(&b, 1, 3 * kPage), 0u);
    EXPECT_EQ(g_seen.back().id, 6625u);
    EXPECT_EQ(block.Write(&b, 1, 2 * kPage - 1), 1u);

    // Two pages exist and one more is granted, so the block ends with 3 of the 5 pages wanted.
    g_allowPages = 1;
    g_seen.clear();
    block.Resize(5 * kPage);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].id, 6496u);
    EXPECT_EQ(g_seen[0].args, (std::vector<uint64_t>{5 * kPage, 3 * kPage}));
    EXPECT_EQ(block.Pages(), 3u);
    EXPECT_EQ(block.LastOffset(), 5 * kPage - 1);
}

TEST_F(GlobalMemBlockTest, FreePageOfTheLockedPageUnlocks)
{
    GlobalMemBlock block(3 * kPage);
    ASSERT_TRUE(block.LockPage(2 * kPage));
    block.FreePage(0);
    // The locked page moved down with the list.
    EXPECT_EQ(block.LockedPage(), 1u);
    // The index refers to the shortened list: this is the page that was number 2 when it was
    // locked.
    block.FreePage(1);
    EXPECT_EQ(block.LockedPage(), GlobalMemBlock::kNoPage);
    EXPECT_EQ(block.LockedPtr(), nullptr);
    EXPECT_EQ(block.AllocatedPages(), 1u);
}

TEST_F(GlobalMemBlockTest, LargeFillsAndCopiesMatchSmallOnes)
{
    // Large enough for the cache-bypassing path; odd offsets and buffers for its unaligned edges.
    constexpr uint32_t kPages = 80;
    GlobalMemBlock block(kPages * kPage);
    block.Fill(4, 0x01020304);
    std::vector<uint8_t> all(kPages * kPage);
    ASSERT_EQ(block.Read(all.data(), kPages * kPage, 0), kPages * kPage);
    // 4093 is one more than a multiple of 4, so successive samples step through all four byte
    // positions of the fill value, stored as 4, 3, 2, 1.
    for (size_t i = 0; i < all.size(); i += 4093)
        ASSERT_EQ(all[i], 4 - i % 4) << i;

    std::vector<uint8_t> src(kPages * kPage - 100);
    // i * 31 alone repeats every 256 bytes. The shifted term changes the data every 65536 bytes,
    // so a chunk copied to the wrong place shows up.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 31 + (i >> 16));
    uint32_t count = static_cast<uint32_t>(src.size() - 3);
    // Source offset 3, block offset 37 and destination offset 5 are aligned differently from each
    // other.
    ASSERT_EQ(block.Write(src.data() + 3, count, 37), count);
    std::vector<uint8_t> back(count + 5);
    ASSERT_EQ(block.Read(back.data() + 5, count, 37), count);
    EXPECT_TRUE(std::equal(src.begin() + 3, src.end(), back.begin() + 5));
    uint8_t edge[2];
    // Offset 36 is a multiple of 4 and so still holds the fill's lowest byte, 4. Offset 37 is the
    // first byte written.
    ASSERT_EQ(block.Read(edge, 2, 36), 2u);
    EXPECT_EQ(edge[0], 4); // the fill before the written range
    EXPECT_EQ(edge[1], src[3]);
    EXPECT_TRUE(g_seen.empty());
}
