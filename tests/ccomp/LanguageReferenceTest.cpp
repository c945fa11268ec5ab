// The language reference's examples compile, and those with an output print it; the built-in
// declarations it points to are the ones generated from the built-in table.
#include "CompileHelpers.h"
#include "ListingEvaluator.h"
#include "StepContract.h"

#include "ccomp/Builtins.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace ccomp_test;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Example {
    std::string code;
    bool hasOutput = false;
    std::string output;
};

std::vector<Example> Examples(const std::string& doc)
{
    std::vector<Example> out;
    size_t pos = 0;
    for (;;) {
        size_t start = doc.find("```c\n", pos);
        if (start == std::string::npos)
            return out;
        start += 5;
        size_t end = doc.find("```\n", start);
        Example e;
        e.code = doc.substr(start, end - start);
        pos = end + 4;
        size_t next = doc.find_first_not_of("\n", pos);
        if (next != std::string::npos && doc.compare(next, 7, "Output:") == 0) {
            size_t text = doc.find("```text\n", next) + 8;
            size_t textEnd = doc.find("```\n", text);
            e.hasOutput = true;
            e.output = doc.substr(text, textEnd - text);
            pos = textEnd + 4;
        }
        out.push_back(e);
    }
}

TEST(LanguageReference, ExamplesCompileAndPrintTheirOutput)
{
    std::vector<Example> examples = Examples(ReadFile(std::string(ZENTA_SOURCE_DIR) + "/doc/ScriptLanguage.md"));
    ASSERT_GE(examples.size(), 9u);
    int run = 0;
    for (const Example& e : examples) {
        ScratchDir dir;
        Result r = CompileText(dir, e.code, "EXAMPLE.CMD", false, "__ZENTA;__WIN32__");
        ASSERT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]) << "\n" << e.code;
        EXPECT_EQ(CheckStepContract(r.image), "") << e.code;
        if (e.hasOutput) {
            ++run;
            EXPECT_EQ(ListingEvaluator(r.image).Run(), e.output) << e.code;
        }
    }
    EXPECT_GE(run, 6);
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
