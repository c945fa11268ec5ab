// The run-time command ids.
#include "frame/CommandRouter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint16_t> g_owned;
// Records the kind it is called with, so a test sees which allocation a dispatch reached.
void Owner(uint16_t kind) { g_owned.push_back(kind); }
void OtherOwner(uint16_t) {}

} // namespace

TEST(DynCommandRegistryTest, LowestFreeIdFrom10000)
{
    // The ids in use are allocated first by explicit number. A gap is filled before the range
    // grows: with 10000, 10001 and 10003 taken, the next is 10002.
    struct Case {
        std::vector<uint16_t> used;
        uint16_t next;
    } cases[] = {
        {{10000, 10001, 10003}, 10002},
        {{}, 10000},
        {{10005}, 10000},
        {{10000, 10001}, 10002},
    };
    for (const Case& c : cases) {
        DynCommandRegistry registry;
        for (uint16_t id : c.used)
            registry.Alloc(&OtherOwner, 0, id);
        EXPECT_EQ(registry.Alloc(&Owner, 7), c.next);
    }
}

TEST(DynCommandRegistryTest, DispatchAndFreeByOwnerAndKind)
{
    DynCommandRegistry registry;
    g_owned.clear();
    const uint16_t a = registry.Alloc(&Owner, 1);
    const uint16_t b = registry.Alloc(&Owner, 2);
    // Both ids have the same owner function, so the kind recorded tells them apart.
    EXPECT_TRUE(registry.Dispatch(b));
    EXPECT_EQ(g_owned, std::vector<uint16_t>{2});
    // An id that was not allocated is refused and calls no owner.
    EXPECT_FALSE(registry.Dispatch(12345));
    registry.Free(&OtherOwner, 1); // another owner's kind 1: nothing
    EXPECT_TRUE(registry.Has(a));
    registry.Free(&Owner, 1);
    EXPECT_FALSE(registry.Has(a));
    EXPECT_TRUE(registry.Has(b));
    EXPECT_EQ(registry.Alloc(&Owner, 3), a); // the freed id is taken again
}
