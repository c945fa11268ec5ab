// Bracket matching by table: lines written in UTF-8 and held as the editor holds them (code
// page 1251), a caret marker '|' before the token, and where the caret lands or what is said.
#include "tests/editor/CaretText.h"
#include "editor/Brackets.h"

#include "editor/EditorDocument.h"
#include "editor/TextEncoding.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Stands in for the window: it keeps the latest status text and collects the messages in order, so
// a case can also prove that none was sent.
class RecordingHost : public EditorHost {
public:
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    std::string status;
    std::vector<std::string> messages;
};

// Lines joined by '\n', the caret at '|'; the text is taken into the editor's code page.
void SetUp(EditorDocument& doc, const std::string& utf8)
{
    // Decoding to one byte per letter makes the columns in the table count letters: in
    // "функция(аргумент[1]" the ']' is at 18, though its UTF-8 offset is larger.
    GiveCaretText(doc, DecodeFileBytes(utf8).text);
}

TEST(BracketsTest, TheCaretGoesToThePartnerOrTheStatusSaysWhy)
{
    struct Case {
        const char* name;
        const char* text;
        int line, column;  // where the caret lands; -1: it stays
        bool notFound;     // 6543 reported
    };
    const Case cases[] = {
        {"nested: the first '(' pairs with the last ')'", "f|(a, (b))", 0, 8, false},
        {"Cyrillic text around square brackets", "функция(аргумент|[1], {ключ})", 0, 18, false},
        {"Cyrillic text around round brackets", "функция|(аргумент[1], {ключ})", 0, 27, false},
        {"braces over lines", "|{\n  if (x) {\n  }\n}", 3, 0, false},
        {"a '(' in a block comment is not counted", "|( /* ( */ )", 0, 10, false},
        {"a block comment over two lines", "|{ /* }\n } */ }", 1, 6, false},
        {"nothing after '//' counts", "|( // )\n)", 1, 0, false},
        {"caret on '/*': no skipping, a further '/*' nests", "|/* /* */ */", 0, 9, false},
        {"backward ')' at column 0 enters the line before its '//'", "x = (a // (\n|)", 0, 4, false},
        {"backward ')' at column 0 enters at the last character", "(abc\n|)", 0, 0, false},
        {"backward over a line that begins with '//'", "(\n// )\n|)", 0, 0, false},
        {"backward ')' skips a block comment", "( /* ( */ |)", 0, 0, false},
        {"backward '*/' finds its '/*'", "/* a |*/", 0, 0, false},
        {"backward ']' with Cyrillic inside", "[ёлка]|]", -1, -1, true},
        {"an unmatched '(' reports", "|(abc", -1, -1, true},
        {"an unmatched ']' at the text's start reports", "|]", -1, -1, true},
        {"a block comment without end hides the partner", "|( /* )", -1, -1, true},
        {"backward into a comment without start", "x */ |)", -1, -1, true},
        {"a letter has nothing to match", "|abc", -1, -1, false},
        {"a Cyrillic letter has nothing to match", "|ж(x)", -1, -1, false},
        {"a blank has nothing to match", "a| (", -1, -1, false},
        {"past the end of the line", "ab  |", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        // The host is declared first and outlives the document that points to it. The call below
        // needs its "::" because within a TEST body a plain SetUp names the member of the test
        // class.
        EditorDocument doc(&host);
        ::SetUp(doc, c.text);
        // Taken before the command, since a failed match must leave the caret exactly here.
        const uint32_t line = doc.CaretLine(), column = doc.CaretColumn();
        CmMatchBracket(doc);
        if (c.line >= 0) {
            EXPECT_EQ(host.status, "Match found.");
            EXPECT_EQ(doc.CaretLine(), static_cast<uint32_t>(c.line));
            EXPECT_EQ(doc.CaretColumn(), static_cast<uint32_t>(c.column));
            // Besides moving the caret, a match marks the partner's line in the view.
            EXPECT_EQ(doc.View().MarkedLine(), static_cast<uint32_t>(c.line));
            EXPECT_TRUE(host.messages.empty());
        } else {
            // Both kinds of failure set this status. Only the message tells a bracket without
            // partner from a token that isn't a bracket.
            EXPECT_EQ(host.status, "Nothing to match");
            EXPECT_EQ(doc.CaretLine(), line);
            EXPECT_EQ(doc.CaretColumn(), column);
            EXPECT_EQ(host.messages, c.notFound ? std::vector<std::string>{"Match not found"} : std::vector<std::string>{});
        }
    }
}

// A long run of comment ends walked backward nests one search per "*/": the walk keeps them
// on its own stack, not on the program's.
TEST(BracketsTest, ALongRunOfCommentEndsIsWalkedWithoutDeepRecursion)
{
    // Deep enough that one nested call for each comment end could exhaust the program's stack.
    constexpr int kDepth = 20000;
    std::string starts, ends;
    for (int i = 0; i < kDepth; ++i) {
        starts += "/* ";
        ends += "*/ ";
    }
    EditorLines lines;
    lines.Append("(" + ends + ")");
    TextPosition partner;
    EXPECT_FALSE(FindPartner(lines, {0, static_cast<uint32_t>(ends.size() + 1)}, ")", "(", false, partner));
    lines[0].text = "(" + starts + ends + ")";
    // Asserted, because the partner's position is checked only for a search that succeeded.
    ASSERT_TRUE(FindPartner(lines, {0, static_cast<uint32_t>(lines[0].text.size() - 1)}, ")", "(", false, partner));
    EXPECT_EQ(partner.column, 0u);
}

} // namespace
