// The language reference's examples compile; the built-in declarations it points to are the ones
// generated from the built-in table.
#include "CompileHelpers.h"
#include "DocExamples.h"
#include "StepContract.h"

#include "ccomp/Builtins.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace ccomp_test;
using namespace doctest_examples;

namespace {

// Each compiles and keeps the interpreter's step contract; what they print is checked through the
// real engine (tests/script/LanguageReferenceTest.cpp).
TEST(LanguageReference, ExamplesCompileAndKeepTheStepContract)
{
    std::vector<Example> examples = LanguageReferenceExamples();
    ASSERT_GE(examples.size(), 9u);
    for (const Example& e : examples) {
        ScratchDir dir;
        Result r = CompileText(dir, e.code, "EXAMPLE.CMD", false, "__ZENTA;__WIN32__");
        ASSERT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]) << "\n" << e.code;
        EXPECT_EQ(CheckStepContract(r.image), "") << e.code;
    }
}

TEST(LanguageReference, BuiltinDeclarationsAreTheGeneratedOnes)
{
    EXPECT_EQ(ReadFile(std::string(ZENTA_SOURCE_DIR) + "/doc/ScriptBuiltins.h"), ccomp::BuiltinHeaderText())
        << "regenerate doc/ScriptBuiltins.h with zccomp --builtins";
}

// Every declaration of the generated header is one the compiler accepts as it stands.
TEST(LanguageReference, GeneratedHeaderCompiles)
{
    ScratchDir dir;
    std::string header = ccomp::BuiltinHeaderText();
    // Renamed, so that its declarations do not meet the built-ins themselves.
    std::string renamed;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#define", 0) == 0)
            line = "#define X_" + line.substr(8);
        size_t name = line.find('(');
        if (line.rfind("extern", 0) == 0) {
            size_t end = name != std::string::npos ? name : line.find_first_of("[;");
            size_t begin = line.rfind(' ', end) + 1;
            line.insert(begin, "X_");
        }
        renamed += line + "\n";
    }
    Result r = CompileText(dir, renamed + "void main() {}\n");
    EXPECT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]);
}

} // namespace
