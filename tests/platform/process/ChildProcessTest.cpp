/*
 * Covers splitting a parameter string into arguments and following a started child through Wait
 * until it ends, with and without its output captured.
 */
#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Args = std::vector<std::string>;

TEST(ChildProcess, SplitParametersAsACommandLine)
{
    // Quotes group blanks and vanish, even inside a word; an empty pair still gives an argument,
    // and an unclosed one runs to the end. A backslash escapes a quote but stays as it is in a
    // path. Shell characters are plain text.
    struct Case {
        const char* params;
        Args args;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" end", {"", "end"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"C:\\DIR\\F.HEX \"open", {"C:\\DIR\\F.HEX", "open"}},
        {"; rm -rf x | cat", {";", "rm", "-rf", "x", "|", "cat"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitParameters(c.params), c.args) << c.params;
}

TEST(ChildProcess, OutputLargerThanAPipeIsTakenWhileItRuns)
{
    ChildProcess child;
    ASSERT_EQ(child.Start("head", {"-c", "1000000", "/dev/zero"}, "", {}, true), ChildProcess::Failure::None);
    ChildProcess::State state;
    // A million bytes do not fit in a pipe by default, so head would block for good if Wait did
    // not drain it.
    while ((state = child.Wait(50)) == ChildProcess::State::Running) {
    }
    EXPECT_EQ(state, ChildProcess::State::Ended);
    EXPECT_EQ(child.Output().size(), 1000000u);
    EXPECT_EQ(child.ExitCode(), 0);
}

// A wait of no time still tells that a child without a pipe has ended, and with what status:
// callers that poll without blocking reap what ended.
TEST(ChildProcess, AWaitOfNoTimeSeesAnEndedChild)
{
    ChildProcess child;
    ASSERT_EQ(child.Start("sh", {"-c", "exit 3"}, "", {}, false), ChildProcess::Failure::None);
    ChildProcess::State state = ChildProcess::State::Running;
    // Bounded at 500 tries of 10 ms, about five seconds, so a child never seen to end fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && state == ChildProcess::State::Running; ++i) {
        state = child.Wait(0);
        if (state == ChildProcess::State::Running)
            usleep(10000);
    }
    EXPECT_EQ(state, ChildProcess::State::Ended);
    EXPECT_EQ(child.ExitCode(), 3);
}

} // namespace
