/*
 * Checks the address range set through its add, remove, toggle and lookup functions, and the fixed
 * answers of the debugger services. The range tests seed a set with Fill, run an operation and
 * read the stored pairs back with Of, so the storage order is compared as well as the contents.
 */
#include "frame/main/AddressRanges.h"
#include "frame/main/DebuggerServices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

Ranges Of(const AddrRangeSet& set)
{
    Ranges out;
    for (const AddrRange& r : set)
        out.emplace_back(r.low, r.high);
    return out;
}

// Stores the ranges through Add rather than the merging function under test, so neighbours such as
// 10..20 and 21..30 stay two entries.
void Fill(AddrRangeSet& set, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    for (auto [low, high] : ranges)
        set.Add(AddrRange{low, high});
}

} // namespace

TEST(AddressRanges, AddMergesTheRangesMetInStorageOrder)
{
    // With 21..30 stored first, adding 5..9 passes it by, joins 10..20 to give 5..20 and does not
    // go back, so two touching ranges remain.
    struct Case {
        std::initializer_list<std::pair<uint32_t, uint32_t>> before;
        uint32_t low, high;
        Ranges after;
    } cases[] = {
        {{{10, 20}, {21, 30}}, 5, 9, {{5, 30}}},
        {{{21, 30}, {10, 20}}, 5, 9, {{21, 30}, {5, 20}}},
        {{{10, 20}}, 15, 25, {{10, 25}}},
        {{{10, 20}}, 12, 14, {{10, 20}}},
        {{{10, 20}}, 0, 100, {{0, 100}}},
        {{{10, 20}}, 30, 40, {{10, 20}, {30, 40}}},
        {{{0xFFFFFFF0u, 0xFFFFFFFFu}}, 0, 0, {{0xFFFFFFF0u, 0xFFFFFFFFu}, {0, 0}}}, // no wrap-around merge
    };
    for (const Case& c : cases) {
        AddrRangeSet set(0, 4);
        Fill(set, c.before);
        AddAddrRange(set, c.high, c.low);
        EXPECT_EQ(Of(set), c.after) << c.low << ".." << c.high;
    }
}

TEST(AddressRanges, RemoveCutsAroundTheRemovedAddresses)
{
    AddrRangeSet set(0, 4);
    Fill(set, {{10, 20}});
    // The high bound comes first: this removes 15..16.
    RemoveAddrRange(set, 16, 15);
    EXPECT_EQ(Of(set), (Ranges{{10, 14}, {17, 20}}));

    AddrRangeSet more(0, 4);
    Fill(more, {{0, 5}, {10, 20}, {30, 40}});
    // Removing 3..35 trims both outer ranges and drops 10..20 whole.
    RemoveAddrRange(more, 35, 3);
    EXPECT_EQ(Of(more), (Ranges{{0, 2}, {36, 40}}));
}

TEST(AddressRanges, ToggleTwiceGivesTheSameSetBack)
{
    AddrRangeSet set(0, 4);
    Fill(set, {{10, 20}});
    ToggleAddrInRanges(set, 15);
    EXPECT_FALSE(IsAddrInRanges(set, 15));
    EXPECT_EQ(Of(set), (Ranges{{10, 14}, {16, 20}}));
    // Address 15 touches 10..14 and 16..20, so adding it back joins both.
    ToggleAddrInRanges(set, 15);
    EXPECT_EQ(Of(set), (Ranges{{10, 20}}));
    EXPECT_TRUE(IsAddrInRanges(set, 10));
    EXPECT_TRUE(IsAddrInRanges(set, 20));
    EXPECT_FALSE(IsAddrInRanges(set, 21));
}

TEST(DebuggerServices, FixedResults)
{
    EXPECT_EQ(DbgFindSourceFile(), -1);
    EXPECT_EQ(DbgIsBreakpointAt(0x1234), 0u);
    EXPECT_EQ(DbgDebugMenu(), 0u);
    EXPECT_EQ(DbgReadSymbolRecord(), nullptr);
    EXPECT_EQ(DbgOptionsSaveHook(), 1u);
    EXPECT_EQ(DbgOptionsLoadHook(), 1u);
    EXPECT_EQ(DbgRunUserProgram(nullptr), 1u);
    EXPECT_EQ(DbgReadSfrDirect(1, 2, 3), 0u);
    CondBreakPoints cond;
    MABreakPoints ma;
    EXPECT_EQ(cond.Load(nullptr), 1u);
    EXPECT_EQ(ma.Save(nullptr), 1u);
    EXPECT_EQ(cond.Query1(), 0u);
    EXPECT_EQ(ma.Query2(), 0u);
}
