// The window handles scripts hold: in order through the 16-bit range, then the one given back
// longest ago, never one a living window holds.
#include "frame/main/WindowHandlePool.h"

#include <gtest/gtest.h>

#include <vector>

TEST(WindowHandlePool, HandlesRunThroughTheRangeBeforeAFreedOneComesBack)
{
    WindowHandlePool pool;
    EXPECT_EQ(pool.Take(), 0x0101);
    EXPECT_EQ(pool.Take(), 0x0102);
    pool.Release(0x0101);
    // A freed handle waits while unused ones are left.
    EXPECT_EQ(pool.Take(), 0x0103);
    for (uint32_t expected = 0x0104; expected <= 0xFFFF; ++expected)
        ASSERT_EQ(pool.Take(), expected);
    // The range is used up: the one freed first comes back, then none is left.
    EXPECT_EQ(pool.Take(), 0x0101);
    EXPECT_EQ(pool.Take(), 0);
}

TEST(WindowHandlePool, OnceUsedUpTheHandleGivenBackLongestAgoComesFirst)
{
    WindowHandlePool pool;
    while (pool.Take() != 0xFFFF) {
    }
    const uint16_t order[] = {0x2000, 0x0101, 0xFFFF, 0x8000};
    for (uint16_t h : order)
        pool.Release(h);
    // Given back twice, or never held (the main window's 0x0100 and 0): no second copy.
    pool.Release(0x2000);
    pool.Release(0x0100);
    pool.Release(0);
    for (uint16_t h : order)
        EXPECT_EQ(pool.Take(), h);
    EXPECT_EQ(pool.Take(), 0);
    // A handle taken and given back at once is the only one free: it is given again.
    pool.Release(0x4242);
    EXPECT_EQ(pool.Take(), 0x4242);
}

TEST(WindowHandlePool, AHeldHandleIsNeverGivenTwice)
{
    WindowHandlePool pool;
    std::vector<uint16_t> held;
    std::vector<bool> isHeld(0x10000);
    uint32_t seed = 12345;
    // Windows come and go, a few hundred open at a time, far past the end of the range.
    for (int round = 0; round < 300000; ++round) {
        seed = seed * 1103515245u + 12345u;
        if (held.size() >= 300 || (!held.empty() && seed % 3 == 0)) {
            const size_t at = (seed >> 8) % held.size();
            pool.Release(held[at]);
            isHeld[held[at]] = false;
            held[at] = held.back();
            held.pop_back();
            continue;
        }
        const uint16_t h = pool.Take();
        ASSERT_GE(h, WindowHandlePool::kFirst);
        ASSERT_FALSE(isHeld[h]) << h;
        isHeld[h] = true;
        held.push_back(h);
    }
}
