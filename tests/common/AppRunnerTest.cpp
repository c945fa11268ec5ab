/*
 * Runs real commands such as true, printf and sh through the runner and checks the captured
 * output, the exit code and the reported messages. A capturing handler stores messages in
 * g_messages, which the fixture empties before each test, so a test can prove both that a failure
 * was reported and that a good run stayed silent. The handler, pump hook and display outlive a
 * test unless the fixture resets them.
 */
#include "common/AppRunner.h"

#include "common/Message.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Captured {
    std::string flags;
    uint64_t id = 0;
    std::string arg;
};
std::vector<Captured> g_messages;

int Capture(const char* flags, FmtArgs args)
{
    // The id may arrive as a signed or an unsigned number; adding both fields gives it either way
    // as long as the unused one is zero. Without arguments the id is 0.
    Captured c{flags, args.empty() ? 0 : args[0].u + static_cast<uint64_t>(args[0].i), ""};
    if (args.size() > 1)
        c.arg = std::string(args[1].s);
    g_messages.push_back(c);
    return 1;
}

int g_pumps = 0;

class AppRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        SetPumpHook(nullptr);
        SetRunnerDisplay({});
    }
};

TEST_F(AppRunnerTest, CollectsOutputAndExitCode)
{
    // In the printf row the quotes keep "a b" together as one argument, and printf reuses its
    // format for c, giving a b|c|. Null and an empty string are both accepted for parameters and
    // directory.
    struct Case {
        const char* program;
        const char* params;
        const char* workDir;
        std::string output;
        uint16_t exitCode;
    } cases[] = {
        {"true", "", "", "", 0},
        {"false", "", nullptr, "", 1},
        {"printf", "\"%s|\" \"a b\" c", "", "a b|c|", 0},
        {"pwd", nullptr, "/tmp", "/tmp\n", 0},
        // Parameters are arguments, never shell syntax.
        {"echo", "x; false", "", "x; false\n", 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a run that leaves the exit code unset is noticed.
        AppExitCode = 99;
        std::optional<std::string> out = RunApplication(c.program, c.params, c.workDir, nullptr);
        ASSERT_TRUE(out) << c.program;
        EXPECT_EQ(*out, c.output) << c.program;
        EXPECT_EQ(AppExitCode, c.exitCode) << c.program;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(AppRunnerTest, OutputOfAnySizeWhileTheWindowIsPumped)
{
    g_pumps = 0;
    SetPumpHook([] { ++g_pumps; });
    // The sleep leaves time for the hook to be called while the program still runs. The output is
    // 18 + 270 + 3600 + 45000 + 540000 + 700007 = 1288895 bytes, newlines included.
    std::optional<std::string> out = RunApplication("sh", "-c \"sleep 0.5; seq 1 200000\"", "", nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 1288895u);
    EXPECT_EQ(out->substr(out->size() - 7), "200000\n");
    EXPECT_GT(g_pumps, 0);
}

TEST_F(AppRunnerTest, EnvironmentReachesTheProgramOnly)
{
    std::vector<std::string> env = {"ZENTA_RUNNER_T=4 2", "HOME=/nowhere"};
    std::optional<std::string> out = RunApplication("printenv", "ZENTA_RUNNER_T HOME", "", &env);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "4 2\n/nowhere\n");
    EXPECT_EQ(std::getenv("ZENTA_RUNNER_T"), nullptr);
}

TEST_F(AppRunnerTest, FailuresAreReportedAndNothingRuns)
{
    std::vector<std::string> noEquals = {"A=1", "BROKEN"};
    EXPECT_FALSE(RunApplication("true", "", "", &noEquals));
    std::vector<std::string> noName = {"=1"};
    EXPECT_FALSE(RunApplication("true", "", "", &noName));
    EXPECT_FALSE(RunApplication("/nonexistent/loader", "a b", "", nullptr));
    EXPECT_EQ(RunExternalLoader("/nonexistent/loader", "src.c"), 100);
    // Four failing calls, four messages in call order; the assertion stops the test before the
    // indexing below could pass the end.
    ASSERT_EQ(g_messages.size(), 4u);
    EXPECT_EQ(g_messages[0].flags, "m");
    EXPECT_EQ(g_messages[0].id, 6497u);
    EXPECT_EQ(g_messages[1].flags, "me");
    EXPECT_EQ(g_messages[1].id, 6566u);
    EXPECT_EQ(g_messages[2].flags, "me");
    EXPECT_EQ(g_messages[2].id, 6568u);
    EXPECT_EQ(g_messages[2].arg, "\"/nonexistent/loader\" a b");
    EXPECT_EQ(g_messages[3].arg, "\"/nonexistent/loader\" src.c");
}

TEST_F(AppRunnerTest, RunExternalLoaderGivesTheExitCode)
{
    EXPECT_EQ(RunExternalLoader("sh", "-c \"exit 7\""), 7);
}

TEST_F(AppRunnerTest, ShellExecuteWaitRunsAProgramToItsEnd)
{
    // Static so that the lambdas can use it without a capture; it keeps its contents between runs
    // and is cleared first.
    static std::vector<std::string> shown;
    shown.clear();
    RunnerDisplay display;
    display.beginBusy = [](const char* text) { shown.push_back(text); };
    display.endBusy = [] { shown.push_back("end"); };
    SetRunnerDisplay(display);
    EXPECT_TRUE(ShellExecuteWait("sh", "-c \"exit 3\"", "/tmp"));
    EXPECT_EQ(AppExitCode, 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"Waiting...", "end"}));
    EXPECT_FALSE(ShellExecuteWait("/nonexistent/tool", "", ""));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].flags, "em");
    EXPECT_EQ(g_messages[0].id, 6445u);
}

} // namespace
