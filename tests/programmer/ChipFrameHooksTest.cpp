// The chip's frame hooks answer sensibly with and without a chip, before any main window exists.
#include "programmer/ChipFrameHooks.h"

#include "frame/main/ApWindow.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"

#include <gtest/gtest.h>

TEST(ChipFrameHooks, InstalledHooksReachTheChip)
{
    // The hooks are global, so they are copied here and put back at the end for later tests.
    ApWindowHooks saved = FrameHooks();
    InstallChipFrameHooks();
    EXPECT_EQ(&GetDriverHost(), &TheChipDriverHost());
    ASSERT_TRUE(ProgrammerHooks().choosePort);
    ASSERT_TRUE(TheChipDriverHost().dialog);
    // Without a chip the hooks must still answer: not running, and a program counter of 0.
    EXPECT_FALSE(FrameHooks().chipIsRunning());
    EXPECT_EQ(FrameHooks().chipPC(), 0u);
    {
        // The inner block ends the chip's life before the check that the global pointer has been
        // cleared.
        ChipZENTA chip;
        SetTheChip(&chip);
        chip.SetPC(0x1234);
        EXPECT_EQ(FrameHooks().chipPC(), 0x1234u);
        EXPECT_FALSE(FrameHooks().chipIsRunning());
        // These calls have no result to check; they only have to return while no main window
        // exists.
        FrameHooks().chipRefresh();
        DeviceSelectionHooks().setTitle("ZP48 [A  B]");
        DeviceSelectionHooks().refreshAllWindows();
    }
    EXPECT_EQ(TheChip(), nullptr) << "the chip's destructor forgets the global pointer";
    FrameHooks() = saved;
    SetDriverHost(nullptr);
    ResetDeviceSelectionForTests();
    ResetProgrammerForTests();
    TheChipDriverHost().dialog = nullptr;
}
