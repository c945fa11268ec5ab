/*
 * Checks process-wide services that tests can steer: the system family flag, the debug information
 * switch, the debugger break and the exit routines. The settings outlive a single test, so the
 * tests that change one reset it before they end. The exit test swaps the final exit for a
 * function that throws, which lets the test program outlive ExitProgram.
 */
#include "platform/Debugger.h"
#include "platform/ExitRoutines.h"
#include "platform/OsFamily.h"
#include "platform/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(OsFamily, NeverTheRefusedFamilyUnlessATestSaysSo)
{
    EXPECT_FALSE(IsWindowsNT());
    SetWindowsNTForTests(true);
    EXPECT_TRUE(IsWindowsNT());
    SetWindowsNTForTests(false);
    EXPECT_FALSE(IsWindowsNT());
}

TEST(ProgramFile, DebugInformationOnlyByTheEnvironmentSwitch)
{
    unsetenv("ZENTA_DEBUGINFO");
    EXPECT_FALSE(ProgramFileHasDebugInfo());
    // Being set is not enough: "yes" still reads as off, "1" as on.
    setenv("ZENTA_DEBUGINFO", "yes", 1);
    EXPECT_FALSE(ProgramFileHasDebugInfo());
    setenv("ZENTA_DEBUGINFO", "1", 1);
    EXPECT_TRUE(ProgramFileHasDebugInfo());
    unsetenv("ZENTA_DEBUGINFO");
    std::time_t t = 0;
    EXPECT_TRUE(ProgramFileTime(t));
    EXPECT_GT(t, 0);
}

TEST(Debugger, DebugBreakWithoutADebuggerDoesNothing)
{
    if (IsDebuggerPresent())
        GTEST_SKIP() << "running under a debugger";
    DebugBreak(); // would end the test program with SIGTRAP if it raised
    SUCCEED();
}

namespace {

std::string g_order;
struct ExitCalled {
    int code;
};

} // namespace

TEST(ExitRoutines, RunOnceHighestPriorityFirstLatestFirstAmongEquals)
{
    ResetExitRoutinesForTests();
    g_order.clear();
    RegisterExitRoutine(32, [] { g_order += "a32 "; });
    RegisterExitRoutine(100, [] { g_order += "b100 "; });
    RegisterExitRoutine(64, [] { g_order += "c64 "; });
    RegisterExitRoutine(100, [] { g_order += "d100 "; });
    SetExitFunctionForTests([](int code) { throw ExitCalled{code}; });
    try {
        ExitProgram(-1);
        // Reached only if the replaced exit function came back instead of throwing.
        FAIL() << "ExitProgram returned";
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, -1);
    }
    // The two routines of priority 100 run in reverse order of registration, then 64, then 32.
    EXPECT_EQ(g_order, "d100 b100 c64 a32 ");
    // A second run must add nothing to the string.
    RunExitRoutines();
    EXPECT_EQ(g_order, "d100 b100 c64 a32 ");
    SetExitFunctionForTests(nullptr);
    ResetExitRoutinesForTests();
}
