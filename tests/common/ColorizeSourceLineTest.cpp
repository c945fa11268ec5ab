#include "common/ColorizeSourceLine.h"

#include "common/FrameOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;

std::string g_lastWord;
uint16_t g_lastFlags = 0;

// A small dictionary: two keywords and an assembler directive; everything else is plain.
uint16_t TestClassOfWord(Dictionary*, const char* word, uint16_t flags)
{
    // Copied because the test reads the word after the lexer has returned.
    g_lastWord = word;
    g_lastFlags = flags;
    if (!std::strcmp(word, "int") || !std::strcmp(word, "mov") || !std::strcmp(word, ".org"))
        return 2;
    return SyntaxPlain;
}

Runs Colorize(const char* line, uint8_t asmMode, const char* extra = "")
{
    Runs runs;
    for (const SourceRun* r = ColorizeSourceLine(line, 0, nullptr, extra, asmMode); r->length; ++r)
        runs.emplace_back(r->length, r->syntaxClass);
    return runs;
}

class ColorizeSourceLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetClassOfWordHook(TestClassOfWord);
        SyntaxHl = 1;
    }
    void TearDown() override
    {
        SetClassOfWordHook(nullptr);
        SyntaxHl = 1;
    }
};

TEST_F(ColorizeSourceLineTest, CutsLinesIntoRuns)
{
    struct Case {
        const char* line;
        uint8_t asmMode;
        Runs runs;
    } cases[] = {
        // A blank joins the run before it; leading blanks join the first token.
        {"LOOP: mov ; comment", 1, {{6, 1}, {4, 2}, {9, 4}}},
        {"  L1: nop", 1, {{2, 6}, {4, 1}, {3, 6}}},
        {"  int x", 0, {{6, 2}, {1, 6}}},
        {"a /* c */ b", 0, {{2, 6}, {8, 4}, {1, 6}}},
        {"a /* c", 0, {{2, 6}, {3, 5}, {1, 6}}},
        {"a/b", 1, {{1, 6}, {1, 5}, {1, 6}}},
        {"x // y", 0, {{2, 6}, {4, 4}}},
        {"x = \"a\\\"b\" + y", 0, {{2, 6}, {2, 5}, {7, 3}, {2, 5}, {1, 6}}},
        {"'x' + 1", 0, {{4, 3}, {2, 5}, {1, 6}}},
        {"a 'bc", 0, {{2, 6}, {3, 3}}},
        {"a;b", 0, {{1, 6}, {1, 5}, {1, 6}}},
        {"a : b", 1, {{2, 6}, {2, 5}, {1, 6}}},
        {"12ab+x", 0, {{4, 6}, {1, 5}, {1, 6}}},
        {"a@b\tc", 0, {{5, 6}}},
        {"   ", 0, {{3, 6}}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Colorize(c.line, c.asmMode), c.runs) << c.line;
}

TEST_F(ColorizeSourceLineTest, ExtraWordCharactersStartAndContinueWords)
{
    EXPECT_EQ(Colorize(".org 5", 1, "."), (Runs{{5, 2}, {1, 6}}));
    EXPECT_EQ(g_lastWord, ".org");
    // Without '.' as a word character the dot is an operator, and "org " and "5", both plain,
    // merge into one run of 5.
    EXPECT_EQ(Colorize(".org 5", 1, ""), (Runs{{1, 5}, {5, 6}}));
}

TEST_F(ColorizeSourceLineTest, WordFlagReachesTheDictionary)
{
    ColorizeSourceLine("abc", 8, nullptr, nullptr, 0);
    EXPECT_EQ(g_lastWord, "abc");
    EXPECT_EQ(g_lastFlags, 8);
}

TEST_F(ColorizeSourceLineTest, WithoutColouringTheWholeLineIsOnePlainRun)
{
    SyntaxHl = 0;
    EXPECT_EQ(Colorize("LOOP: mov \"s\" ; c /* d */", 1), (Runs{{25, 6}}));
}

TEST_F(ColorizeSourceLineTest, LongLinesStayInsideTheTable)
{
    // Every character would start a new run, 6000 in all. The count must stay below the table
    // size, leaving room for the closing entry, yet the lengths must still cover the whole line.
    std::string alternating;
    for (int i = 0; i < 3000; ++i)
        alternating += "a+";
    const SourceRun* runs = ColorizeSourceLine(alternating.c_str(), 0, nullptr, "", 0);
    size_t count = 0, total = 0;
    for (; runs[count].length; ++count)
        total += runs[count].length;
    EXPECT_LT(count, kMaxSourceRuns);
    EXPECT_EQ(total, alternating.size());

    std::string word(5000, 'w');
    EXPECT_EQ(Colorize(word.c_str(), 0), (Runs{{5000, 6}}));
    // The run keeps its full 5000 characters; only the word handed to the dictionary is cut.
    EXPECT_EQ(g_lastWord.size(), kMaxLexerWord);

    // One class throughout, but a run holds at most 65535 characters, so the other 4465 go into a
    // second run.
    std::string huge(70000, '+');
    EXPECT_EQ(Colorize(huge.c_str(), 0), (Runs{{65535, 5}, {70000 - 65535, 5}}));
}

} // namespace
