/*
 * Checks that PumpMessages runs the installed hook once per call, and that Delay keeps pumping for
 * the time asked, with Delay(0) still pumping exactly once.
 */
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

int g_pumped = 0;
void CountPump()
{
    ++g_pumped;
}

} // namespace

TEST(MessagePump, PumpsThroughTheInstalledHookAndDelayWaits)
{
    PumpMessages(); // no hook: nothing happens
    SetPumpHook(CountPump);
    g_pumped = 0;
    PumpMessages();
    EXPECT_EQ(g_pumped, 1);

    g_pumped = 0;
    auto start = std::chrono::steady_clock::now();
    Delay(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_GE(g_pumped, 2); // the messages keep flowing while it waits

    g_pumped = 0;
    Delay(0);
    EXPECT_EQ(g_pumped, 1);
    SetPumpHook(nullptr);
}
