// The disabled-command set.
#include "frame/main/DisabledCommands.h"


#include <gtest/gtest.h>

TEST(DisabledCommandsTest, AHeldCommandIsDisabledWhateverItsEnablerSays)
{
    DisabledCmdSet set;
    // A zero ends the list. Although 20637 appears twice, one Remove with the same list releases
    // it fully.
    const uint32_t load[] = {20552, 20554, 20637, 20637, 0};
    set.Add(load);
    EXPECT_FALSE(set.Enable(20554, true));
    EXPECT_FALSE(set.Enable(20554, false));
    EXPECT_TRUE(set.Enable(20555, true));
    EXPECT_FALSE(set.Enable(20555, false));
    EXPECT_EQ(set.Ids(), (std::vector<uint32_t>{20552, 20554, 20637})); // a twice-listed id counts once
    set.Remove(load);
    EXPECT_TRUE(set.Empty());
    EXPECT_TRUE(set.Enable(20637, true));
}

// Holds are counted per id: after both Adds, id 2 is held twice, so removing the first list leaves
// it held once while id 1 drops out.
TEST(DisabledCommandsTest, OneHoldersReleaseLeavesAnothersCommandsDisabled)
{
    DisabledCmdSet set;
    const uint32_t a[] = {1, 2, 0};
    const uint32_t b[] = {2, 3, 0};
    const uint32_t none[] = {7, 0};
    set.Add(a);
    set.Add(b);
    set.Remove(none); // ids not held change nothing
    set.Remove(a);
    EXPECT_FALSE(set.Contains(1));
    EXPECT_TRUE(set.Contains(2));
    EXPECT_TRUE(set.Contains(3));
    set.Remove(b);
    EXPECT_TRUE(set.Empty());
    set.Add(a);
    set.Add(a);
    set.Remove(a);
    EXPECT_TRUE(set.Contains(1)); // still held once
    // Clear drops an id whatever its remaining count; here id 1 still had one hold.
    set.Clear();
    EXPECT_TRUE(set.Empty());
    // A null list adds nothing.
    set.Add(nullptr);
    EXPECT_TRUE(set.Empty());
}
