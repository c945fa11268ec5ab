// The compiler's differential programs, now through the real interpreter: compiled by the
// compiler library, loaded and run by the engine, and compiled by the C compiler as C with
// int16_t, int32_t and float; both must print the same.
#include "ScriptTestSupport.h"
#include "ccomp/DifferentialPrograms.h"

#include "script/CompilePath.h"
#include "script/RunControl.h"

#include <QCoreApplication>
#include <sstream>
#include <gtest/gtest.h>

using namespace scripttest;
using namespace difftest;

namespace {

class Differential : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptWindows().pump = [] { QCoreApplication::processEvents(); };
        ScriptWindows().runEnded = nullptr;
    }
    std::string AsC(const std::string& body, bool& ok)
    {
        auto src = fixture.Dir() / "prog.c";
        std::ofstream(src) << kCPrelude << body;
        return BuildAndRunC(src.string(), (fixture.Dir() / "prog").string(), ok);
    }
    std::string AsScript(const std::string& body)
    {
        static int n = 0;
        std::string name = "D" + std::to_string(++n);
        std::ofstream(fixture.Dir() / (name + ".CMD")) << kScriptPrelude << body;
        Messages().clear();
        RunCommandFile((fixture.Dir() / name).string(), "", "", 0);
        return fixture.Output() + fixture.Errors();
    }
    ScriptFixture fixture;
};

TEST_F(Differential, HandWrittenProgramsPrintWhatCPrints)
{
    for (const char* body : kPrograms) {
        bool ok = false;
        std::string expected = AsC(body, ok);
        ASSERT_TRUE(ok) << expected << body;
        EXPECT_EQ(AsScript(body), expected) << body;
    }
}

// Random integer expressions over small values: no intermediate result leaves 16 bits.
TEST_F(Differential, GeneratedExpressionsPrintWhatCPrints)
{
    std::string body = GeneratedExpressionsBody();
    bool ok = false;
    std::string expected = AsC(body, ok);
    ASSERT_TRUE(ok) << expected;
    EXPECT_EQ(AsScript(body), expected) << body;
}

// Values of every width, against C with a 16-bit int: each promotion and narrowing of C's rules
// is spelled out in the C text, the script's is the plain expression.
TEST_F(Differential, SixteenBitIntExpressionsPrintWhatCWithA16BitIntPrints)
{
    SixteenBitBodies bodies = GeneratedSixteenBitBodies();
    bool ok = false;
    std::string expected = AsC(bodies.c, ok);
    ASSERT_TRUE(ok) << expected;
    std::string got = AsScript(bodies.script);
    // The first line that differs, with its statement.
    std::istringstream want(expected), have(got), script(bodies.script.substr(bodies.script.find('\n', bodies.script.find('\n') + 1) + 1));
    std::string w, h;
    int line = 0;
    while (std::getline(want, w)) {
        ++line;
        if (!std::getline(have, h) || h != w) {
            std::string statement;
            for (int i = 0; i < line && std::getline(script, statement);)
                if (statement.find("P(") != std::string::npos)
                    ++i;
            FAIL() << "output line " << line << ": script " << h << ", C " << w << "\n" << statement;
        }
    }
    EXPECT_EQ(got, expected);
}

} // namespace
