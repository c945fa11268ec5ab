// Differential tests: programs in the common subset of the script language and C, compiled here
// and run by the listing evaluator, and compiled by the C compiler as C with int16_t, int32_t and
// float; both must print the same.
#include "CompileHelpers.h"
#include "ListingEvaluator.h"
#include "StepContract.h"
#include "ccomp/DifferentialPrograms.h"

#include <gtest/gtest.h>

using namespace ccomp_test;
using namespace difftest;

namespace {

// What the C compiler's program prints for the body.
std::string RunAsC(const ScratchDir& dir, const std::string& body, bool& ok)
{
    std::string src = dir.Write("prog.c", std::string(kCPrelude) + body);
    return BuildAndRunC(src, dir.Path() + "/prog", ok);
}

std::string RunAsScript(const ScratchDir& dir, const std::string& body)
{
    Result r = CompileText(dir, std::string(kScriptPrelude) + body);
    if (r.status != 0)
        return "compile failed: " + (r.messages.empty() ? std::string() : r.messages[0]);
    std::string contract = CheckStepContract(r.image);
    if (!contract.empty())
        return "step contract: " + contract;
    try {
        return ListingEvaluator(r.image).Run();
    } catch (const std::exception& e) {
        return std::string("evaluation failed: ") + e.what();
    }
}

TEST(CompilerDifferential, HandWrittenProgramsPrintWhatCPrints)
{
    for (const char* body : kPrograms) {
        ScratchDir dir;
        bool ok = false;
        std::string expected = RunAsC(dir, body, ok);
        ASSERT_TRUE(ok) << expected << body;
        EXPECT_EQ(RunAsScript(dir, body), expected) << body;
    }
}

// Random integer expressions over small values: no intermediate result leaves 16 bits, so C's
// int arithmetic and the script's agree without further narrowing.
TEST(CompilerDifferential, GeneratedExpressionsPrintWhatCPrints)
{
    std::string body = GeneratedExpressionsBody();
    ScratchDir dir;
    bool ok = false;
    std::string expected = RunAsC(dir, body, ok);
    ASSERT_TRUE(ok) << expected;
    EXPECT_EQ(RunAsScript(dir, body), expected) << body;
}

} // namespace
