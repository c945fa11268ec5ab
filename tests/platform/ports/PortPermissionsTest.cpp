// Port access is asked for by range on first use, per thread, and given back.
#include "platform/ports/PortPermissions.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The system is asked for the ports in use, one range at a time on first use; never for all.
TEST(PortPermissions, OnlyThePortsInUseAreAskedFor)
{
    struct Call {
        unsigned long from, count;
        int on;
        bool operator==(const Call&) const = default;
    };
    static std::vector<Call> calls;
    static bool refuse = false;
    calls.clear();
    auto grant = [](unsigned long from, unsigned long count, int on) {
        calls.push_back({from, count, on});
        return refuse && on ? -1 : 0;
    };
    {
        PortPermissions ports(grant);
        EXPECT_TRUE(ports.Available());
        EXPECT_EQ(calls, (std::vector<Call>{{0x80, 1, 1}, {0x80, 1, 0}})) << "the probe is given back";
        calls.clear();
        EXPECT_TRUE(ports.Reach(0x378, 1));
        EXPECT_TRUE(ports.Reach(0x378, 1));
        EXPECT_TRUE(ports.Reach(0x3F8, 2));
        EXPECT_TRUE(ports.Reach(0x3F9, 1));
        EXPECT_TRUE(ports.Reach(0xFFFF, 2)) << "the last port: a range past the end is cut";
        EXPECT_EQ(calls, (std::vector<Call>{{0x378, 1, 1}, {0x3F8, 2, 1}, {0xFFFF, 1, 1}}));

        // Another thread holds nothing of this one's grants.
        calls.clear();
        std::thread([&] { EXPECT_TRUE(ports.Reach(0x378, 1)); }).join();
        EXPECT_EQ(calls, (std::vector<Call>{{0x378, 1, 1}}));

        refuse = true;
        EXPECT_FALSE(ports.Reach(0x2F8, 1));
        EXPECT_TRUE(ports.Reach(0x378, 1)) << "what was granted stays";
        refuse = false;
        calls.clear();
    }
    // Given back when the back end goes.
    EXPECT_EQ(calls.size(), 4u);
    for (const Call& c : calls)
        EXPECT_EQ(c.on, 0);

    refuse = true;
    PortPermissions refused(grant);
    EXPECT_FALSE(refused.Available());
    refuse = false;
}

} // namespace
