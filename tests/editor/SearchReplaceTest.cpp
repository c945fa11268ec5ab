// The editor's pattern syntax and the search and replace run, by tables. Texts are written in
// UTF-8 and held as the editor holds them (code page 1251).
#include "tests/editor/CaretText.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/SearchPattern.h"
#include "editor/SearchReplace.h"
#include "editor/TextEncoding.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks the pattern matcher by itself, then whole search and replace runs on a document without a
// window. Cp turns the UTF-8 of the tables into the code page the editor holds, so that columns
// and lengths count one byte per letter. Pattern cases call RegExprMatch directly; the run tests
// fill a SearchRun, set the global search options and call SearchReplace. A recording host catches
// the messages, and LastSearch, a global the runs write to, is inspected afterwards.
std::string Cp(const std::string& utf8) { return DecodeFileBytes(utf8).text; }

// Keeps the latest status but collects messages in order, so a test can prove that a message came
// exactly once or not at all.
class RecordingHost : public EditorHost {
public:
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    std::string status;
    std::vector<std::string> messages;
};

// One match attempt. The column is counted from the start of the text, not from the start
// position, and the length is 0 when there is no hit.
struct PatternCase {
    const char* pattern;
    const char* text;  // UTF-8
    bool regular, caseSensitive, words;
    uint32_t start;
    int column;        // -1: no hit
    uint32_t length;
    bool error;
};

TEST(SearchPatternTest, ElementsAndErrors)
{
    // For example, "ПРИВЕТ" in "скажи привет" is found after five letters and a space, so at
    // column 6 with length 6; "lo+p" in "a loop" starts at column 2 and takes four characters.
    const PatternCase cases[] = {
        // plain text: the pattern characters stand for themselves
        {"a?c", "abc a?c", false, false, false, 0, 4, 3, false},
        {"ПРИВЕТ", "скажи привет", false, false, false, 0, 6, 6, false},
        {"ПРИВЕТ", "скажи привет", false, true, false, 0, -1, 0, false},
        {"a|b", "xa|b", false, false, false, 0, 1, 3, false},
        // alternatives: leftmost position first, then pattern order
        {"cd|bc", "abcd", true, true, false, 0, 1, 2, false},
        {"ab|a", "xab", true, true, false, 0, 1, 2, false},
        {"a|b|", "ab", true, true, false, 0, -1, 0, true},
        {"|a", "ab", true, true, false, 0, -1, 0, true},
        {"a||b", "ab", true, true, false, 0, -1, 0, true},
        // '?' any one character, never the end
        {"b?", "ab", true, true, false, 0, -1, 0, false},
        {"?ир", "мир", true, true, false, 0, 0, 3, false},
        // '@' quotes; at the end its alternative never matches
        {"@?", "why?", true, true, false, 0, 3, 1, false},
        {"@|", "a|b", true, true, false, 0, -1, 0, true},
        {"x@", "x@", true, true, false, 0, -1, 0, false},
        {"x@|y", "x@y", true, true, false, 0, 2, 1, false},
        // hexadecimal codes, folded when case is ignored
        {"\\X41", "zA", true, true, false, 0, 1, 1, false},
        {"\\x61", "zA", true, false, false, 0, 1, 1, false},
        {"\\X7C", "a|b", true, true, false, 0, 1, 1, false},
        {"\\XE9", "ЙЦ", true, false, false, 0, 0, 1, false},
        {"\\X4", "A", true, true, false, 0, -1, 0, true},
        {"\\Q41", "A", true, true, false, 0, -1, 0, true},
        {"a\\", "a", true, true, false, 0, -1, 0, true},
        // ranges compare raw codes and never fold
        {"[a-z]", "Q", true, false, false, 0, -1, 0, false},
        {"[a-z]", "Qq", true, false, false, 0, 1, 1, false},
        {"[~0-9]", "12x3", true, true, false, 0, 2, 1, false},
        {"[а-я]", "ЖЖж", true, false, false, 0, 2, 1, false},
        {"[a-z", "a", true, true, false, 0, -1, 0, true},
        {"[az]", "a", true, true, false, 0, -1, 0, true},
        {"[~a-z", "1", true, true, false, 0, -1, 0, true},
        // a malformed element behind a mismatch stays unreported until some text reaches it
        {"q[a", "abc", true, true, false, 0, -1, 0, false},
        {"b[a", "abc", true, true, false, 0, -1, 0, true},
        // '%' the start of a line searched from column 0
        {"%abc", "abc abc", true, true, false, 0, 0, 3, false},
        {"%abc", "abc abc", true, true, false, 1, -1, 0, false},
        {"x|%abc", "zz abc", true, true, false, 0, -1, 0, false},
        {"a%", "a", true, true, false, 0, -1, 0, true},
        // '$' the end of the searched text
        {"abc$", "abc abc", true, true, false, 0, 4, 3, false},
        {"abc$", "abc abcd", true, true, false, 0, -1, 0, false},
        {"$", "abc", true, true, false, 0, -1, 0, false},
        {"a$b", "a", true, true, false, 0, -1, 0, true},
        // '+' repeats the very character matched before it
        {"lo+p", "a loop", true, true, false, 0, 2, 4, false},
        {"lo+p", "lop", true, true, false, 0, 0, 3, false},
        {"[a-z]+", "aab", true, true, false, 0, 0, 2, false},
        {"я+", "ЯяЯ!", true, false, false, 0, 0, 3, false},
        {"+a", "a", true, true, false, 0, -1, 0, true},
        {"a|+", "b", true, true, false, 0, -1, 0, true},
        // whole words: identifier characters include the code page's letters
        {"cat", "concat cats", false, true, true, 0, -1, 0, false},
        {"cat", "concat cat.", false, true, true, 0, 7, 3, false},
        {"cat", "concat", false, true, true, 3, 3, 3, false},
        {"кот", "котик кот", false, true, true, 0, 6, 3, false},
        // an empty text never matches
        {"?", "", true, true, false, 0, -1, 0, false},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
        // A new host for each case keeps messages of an earlier pattern out of the comparison.
        RecordingHost host;
        SearchPattern pattern(c.words, c.caseSensitive, c.regular, Cp(c.pattern), &host);
        const std::string text = Cp(c.text);
        const uint32_t length = RegExprMatch(pattern, c.start, text);
        EXPECT_EQ(length, c.length);
        if (c.column >= 0) {
            // matchOffset is relative to the start: "cat" in "concat" from 3 gives offset 0 and
            // column 3. It also counts as a whole word there, as the letters before the start are
            // not considered.
            EXPECT_EQ(c.start + pattern.matchOffset, static_cast<uint32_t>(c.column));
        }
        // Read after the match, because a malformed element is reported when the matcher reaches
        // it: "q[a" stays valid on "abc", while "b[a" does not.
        EXPECT_EQ(!pattern.valid, c.error);
        EXPECT_EQ(host.messages, c.error ? std::vector<std::string>{"Invalid regular expression"}
                                         : std::vector<std::string>{});
    }
}

// A hit grows past 255 characters: its whole length is reported and replaced.
TEST(SearchPatternTest, LongHitIsHeldWhole)
{
    SearchPattern pattern(false, true, true, "x+y");
    const std::string text = "a" + std::string(1000, 'x') + "y";
    // The 1000 "x" and the closing "y"; the leading "a" is passed over, which gives offset 1.
    EXPECT_EQ(RegExprMatch(pattern, 0, text), 1001u);
    EXPECT_EQ(pattern.matchOffset, 1u);
}

// Gives each test a fresh document and host and a cleared LastSearch. The options a test sets are
// globals and are put back to 0 afterwards.
class SearchReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetHost(&host);
        LastSearch = SearchShared{};
    }
    void TearDown() override
    {
        SrcCaseSensitive = SrcWholeWords = SrcRegExprs = 0;
    }
    // Lines in UTF-8 joined by '\n'; '|' marks the caret.
    void Text(const std::string& utf8)
    {
        GiveCaretText(doc, Cp(utf8));
    }
    // Joins the lines in the document's code page, so non-ASCII expectations have to pass through
    // Cp first.
    std::string Lines() const
    {
        std::string all;
        for (uint32_t i = 0; i < doc.LineCount(); ++i)
            all += (i ? "\n" : "") + doc.lines[i].text;
        return all;
    }
    // Goes back until the undo stack is empty. It shows that the text can be restored, not how
    // many steps that takes.
    void Undo()
    {
        while (!doc.undo.empty())
            doc.CmUndo();
    }
    // Declared before the document, which holds a pointer to it, so it is destroyed after it.
    RecordingHost host;
    EditorDocument doc;
};

// One run from a marked caret. The hits are both the value SearchReplace returns and the count it
// leaves in LastSearch.
struct ReplaceCase {
    const char* name;
    const char* text;  // UTF-8, '|' the caret
    const char* search;
    const char* replacement;
    uint8_t regular, caseSensitive, words;
    bool replaceAll, fromCursor;
    uint32_t hits;
    const char* result;
};

TEST_F(SearchReplaceTest, ReplaceTable)
{
    const ReplaceCase cases[] = {
        {"one", "|cat cat\ncat", "cat", "dog", 0, 0, 0, false, true, 1, "dog cat\ncat"},
        // only the first hit of each line
        {"all", "|cat cat\nx\ncat", "cat", "dog", 0, 0, 0, true, true, 2, "dog cat\nx\ndog"},
        {"from cursor", "cat c|at\ncat", "cat", "dog", 0, 0, 0, true, true, 1, "cat cat\ndog"},
        {"entire", "cat c|at\ncat", "cat", "dog", 0, 0, 0, true, false, 2, "dog cat\ndog"},
        {"case", "|Cat cat", "cat", "dog", 0, 1, 0, false, true, 1, "Cat dog"},
        {"no case", "|Cat cat", "cat", "dog", 0, 0, 0, false, true, 1, "dog cat"},
        {"words", "|concat cat", "cat", "dog", 0, 0, 1, true, true, 1, "concat dog"},
        {"pattern", "|x = loop;\nlop", "lo+p", "L", 1, 1, 0, true, true, 2, "x = L;\nL"},
        {"alternatives", "|bar foo\nfoo", "foo|bar", "Z", 1, 1, 0, true, true, 2, "Z foo\nZ"},
        {"shorter", "|aaaa!", "a+", "", 1, 1, 0, true, true, 1, "!"},
        {"cyrillic", "|Жили-были кот и ЖИЛИ", "жили", "жили-были", 0, 0, 1, true, true, 1,
         "жили-были-были кот и ЖИЛИ"},
        {"cyrillic case", "|Ёж ёж", "ёж", "ЁЖ", 0, 1, 0, false, true, 1, "Ёж ЁЖ"},
        {"none", "|abc", "xyz", "q", 0, 0, 0, true, true, 0, "abc"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text(c.text);
        const std::string before = Lines();
        // SearchReplace takes these three from the globals and the rest from the run.
        SrcRegExprs = c.regular;
        SrcCaseSensitive = c.caseSensitive;
        SrcWholeWords = c.words;
        SearchRun run;
        run.replace = true;
        run.replaceAll = c.replaceAll;
        run.fromCursor = c.fromCursor;
        run.search = Cp(c.search);
        run.replacement = Cp(c.replacement);
        EXPECT_EQ(SearchReplace(doc, run), c.hits);
        EXPECT_EQ(Lines(), Cp(c.result));
        // LastSearch is not cleared between the cases, so this also proves that each run starts
        // its count from zero.
        EXPECT_EQ(LastSearch.replaces, c.hits);
        Undo();
        EXPECT_EQ(Lines(), before);
    }
}

TEST_F(SearchReplaceTest, SearchReportsAndRepeats)
{
    Text("|cat cat\ncat");
    SearchRun run;
    run.search = "cat";
    // A first search accepts a hit right at the caret, here at column 0.
    EXPECT_EQ(SearchReplace(doc, run), 1u);
    EXPECT_EQ(host.status, "String found.");
    EXPECT_EQ(doc.CaretColumn(), 0u);
    run.repeat = true;
    EXPECT_EQ(SearchReplace(doc, run), 1u);
    EXPECT_EQ(doc.CaretLine(), 0u);
    EXPECT_EQ(doc.CaretColumn(), 4u);
    EXPECT_EQ(SearchReplace(doc, run), 1u);
    EXPECT_EQ(doc.CaretLine(), 1u);
    EXPECT_EQ(LastSearch.lastHit, "cat");
    EXPECT_EQ(SearchReplace(doc, run), 0u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"String not found"});
    EXPECT_EQ(host.status, "String not found.");

    SrcRegExprs = 1;
    run.search = "a|";
    EXPECT_EQ(SearchReplace(doc, run), 0u);
    // The last message is compared because the list still holds "String not found" from above.
    EXPECT_EQ(host.messages.back(), "Invalid regular expression");
}

// A malformed element reached on a later line stops the run with 0; what it replaced before
// stays undoable.
TEST_F(SearchReplaceTest, LateSyntaxErrorKeepsTheUndo)
{
    Text("|ab\nzc\nab");
    SrcRegExprs = 1;
    SearchRun run;
    run.replace = run.replaceAll = true;
    run.search = "ab|c[x";
    run.replacement = "Q";
    EXPECT_EQ(SearchReplace(doc, run), 0u);
    EXPECT_EQ(Lines(), "Q\nzc\nab");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid regular expression"});
    Undo();
    EXPECT_EQ(Lines(), "ab\nzc\nab");
}

TEST_F(SearchReplaceTest, ColumnAndStreamBlocksLimitTheRun)
{
    Text("|ab ab ab\nab ab ab\nab ab ab");
    doc.View().SetBlock(BlockState{BlockColumn, 0, 2, 2, 5});
    SearchRun run;
    run.replace = run.replaceAll = run.selectedText = true;
    run.fromCursor = false;
    run.search = "ab";
    run.replacement = "X";
    SrcRegExprs = 1;
    // ' ab ' of each line: the hit at column 3 only; 'ab$' within the block's part
    EXPECT_EQ(SearchReplace(doc, run), 3u);
    EXPECT_EQ(Lines(), "ab X ab\nab X ab\nab X ab");
    Undo();
    // The searched part ends in a space, so "$" finds no "b" before it, although the full line
    // does end in "b".
    run.search = "b$";
    EXPECT_EQ(SearchReplace(doc, run), 0u);

    Text("|ab ab ab\nab ab ab");
    doc.View().SetBlock(BlockState{BlockStream, 0, 1, 4, 4});
    run.search = "ab";
    EXPECT_EQ(SearchReplace(doc, run), 2u);
    // the last line up to, not including, the block's last column
    EXPECT_EQ(Lines(), "ab ab X\nX ab ab");
    Undo();
    run.search = "b ";
    run.replace = false;
    EXPECT_EQ(SearchReplace(doc, run), 1u);
    EXPECT_EQ(doc.CaretLine(), 0u);
    EXPECT_EQ(doc.CaretColumn(), 4u);
}

TEST_F(SearchReplaceTest, PromptAnswers)
{
    // The answers are given in the order of the prompts. The three flags are what the run must
    // leave behind: the stop mark, the window's replace-all flag and the mark that ends prompting.
    struct Case {
        std::vector<int> answers;
        bool replaceAll;
        const char* result;
        bool stop, windowAll, noMore;
    };
    // Non-stop with replaceAll replaces the current hit and the rest without asking; without
    // replaceAll it replaces one. A lone "No" without replaceAll ends the run with stop set, while
    // skipping the file ends it with stop clear.
    const Case cases[] = {
        {{PromptReplaceYes, PromptReplaceNo, PromptReplaceYes}, true, "X\nab\nX", false, false, false},
        {{PromptReplaceNo}, false, "ab\nab\nab", true, false, false},
        {{PromptReplaceYes, PromptReplaceCancel}, true, "X\nab\nab", true, false, false},
        {{PromptReplaceNo, PromptReplaceNonStop}, true, "ab\nX\nX", false, true, false},
        {{PromptReplaceNonStop}, false, "X\nab\nab", false, true, false},
        {{PromptReplaceAllFiles}, true, "X\nX\nX", false, true, true},
        {{PromptReplaceYes, PromptReplaceSkipFile}, true, "X\nab\nab", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The stop and no-more-prompts marks live in this global, so each case begins with them
        // cleared.
        LastSearch = SearchShared{};
        Text("|ab\nab\nab");
        bool windowAll = false;
        size_t asked = 0;
        SearchRun run;
        run.replace = run.prompt = true;
        run.replaceAll = c.replaceAll;
        run.search = "ab";
        run.replacement = "X";
        run.windowReplaceAll = &windowAll;
        // at() throws if the run asks more often than the case has answers; the count below
        // catches a run that asks less often.
        run.askReplace = [&] { return c.answers.at(asked++); };
        SearchReplace(doc, run);
        EXPECT_EQ(Lines(), c.result);
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(LastSearch.stop, c.stop);
        EXPECT_EQ(windowAll, c.windowAll);
        EXPECT_EQ(LastSearch.noMorePrompts, c.noMore);
    }
}

// A hit longer than the kept text is still replaced whole; the kept text is cut at 255.
TEST_F(SearchReplaceTest, LongHitReplacedWhole)
{
    Text("|<" + std::string(300, 'x') + ">");
    SrcRegExprs = 1;
    SearchRun run;
    run.replace = true;
    run.search = "x+";
    run.replacement = "y";
    EXPECT_EQ(SearchReplace(doc, run), 1u);
    EXPECT_EQ(Lines(), "<y>");
    // Just the kept copy is cut. The replacement used the full 300 characters, or some "x" would
    // be left in the line.
    EXPECT_EQ(LastSearch.lastHit.size(), 255u);
    Undo();
    // 300 "x" and the two brackets: undo brings back the whole hit, not the 255 kept characters.
    EXPECT_EQ(doc.lines[0].Length(), 302u);
}

} // namespace
