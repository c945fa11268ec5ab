// The condensed-mode conditions by table, and condensed mode over a text with the default
// setting (first non-blank character in column 1). Texts are written in UTF-8 and held in the
// editor's code page.
#include "editor/CondensedFilter.h"

#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Checks which lines count as matching in condensed mode, first one line at a time against a
// filter built from explicit settings, then over whole documents driven by the global Cndns
// options. Texts pass through Cp before they reach a filter or a document, so patterns and lines
// meet in the same code page. A recording host stands behind both and keeps the status and the
// messages for the checks. The document tests need the options set and the text loaded before
// CmCondensedMode runs, and they read the result from the line map.
std::string Cp(const std::string& utf8) { return DecodeFileBytes(utf8).text; }

// The two vectors grow together: informations[i] tells whether messages[i] was sent as
// information.
class RecordingHost : public EditorHost {
public:
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool information) override
    {
        messages.push_back(text);
        informations.push_back(information);
    }
    std::string status;
    std::vector<std::string> messages;
    std::vector<bool> informations;
};

TEST(CondensedFilterTest, ConditionsByTable)
{
    // A type of 1 tests the column and the condition; a type of 0 searches for text. The fields of
    // the other kind are only fillers.
    struct Case {
        const char* name;
        uint32_t type;
        const char* text;  // UTF-8
        bool regular, caseSensitive, words;
        uint32_t column, condition;
        const char* line;  // UTF-8
        bool qualifies;
    };
    // Take " x", whose first non-blank column is 2: it passes "less than 3" and fails "less than
    // 2". Condition 9 falls back to equality, so "x" in column 1 passes for column 1.
    const Case cases[] = {
        // by column: the first non-blank column counts from 1
        {"column 1 equal", 1, "", false, false, false, 1, ColumnEqual, "int a;", true},
        {"indented is not column 1", 1, "", false, false, false, 1, ColumnEqual, "  int a;", false},
        {"a blank inside does not matter", 1, "", false, false, false, 1, ColumnEqual, "Привет мир", true},
        {"column 3 equal", 1, "", false, false, false, 3, ColumnEqual, "  ёж", true},
        {"not equal", 1, "", false, false, false, 1, ColumnNotEqual, "    return;", true},
        {"not equal refuses the same column", 1, "", false, false, false, 5, ColumnNotEqual, "    return;", false},
        {"less than", 1, "", false, false, false, 3, ColumnLess, " x", true},
        {"less than is strict", 1, "", false, false, false, 2, ColumnLess, " x", false},
        {"a no-break space is not a blank", 1, "", false, false, false, 1, ColumnGreater, "\xC2\xA0\xD0\xB6", false},
        {"greater than an indented line", 1, "", false, false, false, 1, ColumnGreater, "   }", true},
        {"blanks only never qualify", 1, "", false, false, false, 1, ColumnNotEqual, "     ", false},
        {"an empty line never qualifies", 1, "", false, false, false, 1, ColumnLess, "", false},
        {"an unknown condition compares as equal", 1, "", false, false, false, 1, 9, "x", true},
        // by string: the pattern searched from column 0
        {"a plain string anywhere", 0, "мир", false, false, false, 1, 0, "Привет, мир!", true},
        {"case ignored", 0, "МИР", false, false, false, 1, 0, "Привет, мир!", true},
        {"case sensitive", 0, "МИР", false, true, false, 1, 0, "Привет, мир!", false},
        {"whole words only", 0, "мир", false, false, true, 1, 0, "мировой", false},
        {"whole word found", 0, "мир", false, false, true, 1, 0, "весь мир", true},
        {"a pattern with a line start", 0, "%#include", true, true, false, 1, 0, "#include <x>", true},
        {"the line start is column 0 only", 0, "%#include", true, true, false, 1, 0, " #include <x>", false},
        {"alternatives", 0, "void|int", true, true, false, 1, 0, "  int main()", true},
        {"an empty line never qualifies by string", 0, "?", true, true, false, 1, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        CondensedFilter filter(c.type, Cp(c.text), c.regular, c.caseSensitive, c.words, c.column, c.condition, &host);
        // A pattern that failed to compile would make the answer below meaningless, so the test
        // stops here.
        ASSERT_TRUE(filter.Valid());
        EXPECT_EQ(filter.Qualifies(Cp(c.line)), c.qualifies);
        EXPECT_TRUE(host.messages.empty());
    }
}

class CondensedModeTest : public ::testing::Test {
protected:
    // The Cndns settings are globals: they are reset on both sides so that no test sees another's
    // choice.
    void SetUp() override { ResetEditorOptions(); }
    void TearDown() override { ResetEditorOptions(); }

    void Load(const std::vector<std::string>& utf8)
    {
        EditorLines lines;
        for (const std::string& line : utf8)
            lines.Append(Cp(line));
        doc.SetLines(std::move(lines));
    }
    // Entry i is the zero-based number, in the full text, of the line shown at i.
    std::vector<uint32_t> Shown() const { return doc.lineMap; }

    // The host must be declared before the document, which takes its address when it is
    // constructed.
    RecordingHost host;
    EditorDocument doc{&host};
};

// The default lists the lines that begin in column 1: the outline of a source file.
TEST_F(CondensedModeTest, TheDefaultShowsTheLinesBeginningInColumnOne)
{
    Load({"// Модуль", "int main()", "{", "    int счёт = 0;", "", "    return 0;", "}", "   "});
    doc.CmCondensedMode();
    ASSERT_TRUE(doc.condensed);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{0, 1, 2, 6}));
    EXPECT_EQ(host.status, "Condensed mode on.");
}

TEST_F(CondensedModeTest, ColumnConditionsAndStringsChooseTheLines)
{
    struct Case {
        const char* name;
        uint32_t type, column, condition;
        const char* text;
        std::vector<uint32_t> shown;
    };
    const std::vector<std::string> source = {"void f()", "{", "  if (x)", "    Ёлка();", "  иначе;", "}"};
    const Case cases[] = {
        {"indented by two", 1, 3, ColumnEqual, "", {2, 4}},
        {"indented at all", 1, 1, ColumnGreater, "", {2, 3, 4}},
        {"less than five", 1, 5, ColumnLess, "", {0, 1, 2, 4, 5}},
        {"not in column 1", 1, 1, ColumnNotEqual, "", {2, 3, 4}},
        {"lines holding a Cyrillic word, case ignored", 0, 1, 0, "ИНАЧЕ", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(source);
        CndnsType = c.type;
        CndnsColumn = c.column;
        CndnsColCond = c.condition;
        // The size limit keeps the text inside the fixed array and always terminated.
        std::snprintf(CndnsString, sizeof CndnsString, "%s", Cp(c.text).c_str());
        doc.CmCondensedMode();
        ASSERT_TRUE(doc.condensed);
        EXPECT_EQ(Shown(), c.shown);
        // Each row starts from a document outside condensed mode.
        doc.LeaveCondensedMode();
    }
}

TEST_F(CondensedModeTest, NoQualifyingLineOrABadPatternEndsCondensedMode)
{
    Load({"  a", "", "  b"});
    doc.CmCondensedMode();
    EXPECT_FALSE(doc.condensed);
    // While condensed the document holds only the shown lines, so a count of 3 means the full text
    // is in place.
    EXPECT_EQ(doc.lines.Count(), 3u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Condensed mode: no occurences found"});
    EXPECT_EQ(host.informations, std::vector<bool>{true});

    // The first message must go, as the last check compares the whole list.
    host.messages.clear();
    CndnsType = 0;
    CndnsRegExprs = 1;
    // The second bar follows the first with no alternative between them, which the pattern
    // compiler refuses.
    std::snprintf(CndnsString, sizeof CndnsString, "%s", "a||b");
    doc.CmCondensedMode();
    EXPECT_FALSE(doc.condensed);
    EXPECT_EQ(doc.lines.Count(), 3u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid regular expression"});
}

} // namespace
