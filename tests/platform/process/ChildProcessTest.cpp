#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(ChildProcess, SplitParametersAsACommandLine)
{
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
    while ((state = child.Wait(50)) == ChildProcess::State::Running) {
    }
    EXPECT_EQ(state, ChildProcess::State::Ended);
    EXPECT_EQ(child.Output().size(), 1000000u);
    EXPECT_EQ(child.ExitCode(), 0);
}

} // namespace
