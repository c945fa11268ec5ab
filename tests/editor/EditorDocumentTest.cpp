// The editing engine and undo, driven through tables: lines with a caret marker '|', options,
// actions, then the expected lines with the caret, and the status.
#include "tests/editor/CaretText.h"
#include "editor/EditorDocument.h"
#include "editor/BlockBuffer.h"
#include "editor/EditorOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Drives an EditorDocument through its typing, movement and command methods and compares the text,
// caret, status, messages and undo count that come out. RecordingHost stands in for the
// surroundings: it logs what the document reports and feeds it scripted prompt answers. A table
// row gives a starting text and a string of action words; the document is then rendered back into
// the same caret notation for the comparison. The fixture tests set up what a row has no field
// for, such as blocks, bookmarks or the undo limit. The editor options are globals, so both
// fixtures reset them before and after each test.
class RecordingHost : public EditorHost, public DocWatcher {
public:
    // Each call overwrites the last, so a test sees the status of the last action that reported
    // one: "delline undo" is checked against the undo's text alone.
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool) override
    {
        messages.push_back(text);
        // The event list gets a fixed word instead of the text, so a test can compare the order of
        // messages and wait boxes apart from the wording.
        events.push_back("message");
    }
    // The text is joined to a std::string and so must not be null. An empty text is logged as a
    // bare "wait:", which the condensed mode tests expect where the box goes away.
    void Wait(const char* text) override { events.push_back(std::string("wait:") + text); }
    void CondensedChanged(bool on) override { events.push_back(on ? "condensed" : "full"); }
    // Hands out the scripted answers front first, one per call, and returns false with the text
    // untouched once none are left. The numbers passed in are ignored, so a test can't tell which
    // prompt took an answer.
    bool Prompt(uint32_t, uint32_t, uint32_t, std::string& text) override
    {
        if (answers.empty())
            return false;
        text = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    std::string status;
    std::vector<std::string> messages;
    std::vector<std::string> answers;
    std::vector<std::string> events;
};

// "ab|c" lines joined by '\n'; the caret marker gives the caret's line and column.
void SetUp(EditorDocument& doc, const std::string& text)
{
    GiveCaretText(doc, text);
    // Records left from placing the text, or from an earlier round on the same document, would be
    // counted and undone along with the test's own.
    doc.undo.clear();
}

std::string Show(const EditorDocument& doc)
{
    std::string out;
    for (uint32_t i = 0; i < doc.lines.Count(); ++i) {
        std::string text(doc.lines[i].text.view());
        if (i == doc.CaretLine()) {
            // The caret may stand past the end of its line, where insert() would throw. Dots fill
            // the gap so that it can't be mistaken for real blanks: "ab" with the caret at column
            // 5 shows as "ab...|".
            if (text.size() < doc.CaretColumn())
                text.resize(doc.CaretColumn(), '.');
            text.insert(doc.CaretColumn(), "|");
        }
        out += (i ? "\n" : "") + text;
    }
    return out;
}

// Runs the words one by one against the document. An unknown word ends this function with a
// recorded failure, but the caller still goes on to its comparisons; FAIL() returns without a
// value, so the return type has to stay void.
void RunActions(EditorDocument& doc, const std::string& actions)
{
    std::istringstream in(actions);
    std::string a;
    while (in >> a) {
        // rfind from position 0 is a prefix test. The stream splits at blanks, so a typed blank
        // has to be written as an underscore, and an underscore itself can't be typed this way.
        if (a.rfind("type:", 0) == 0) {
            for (char c : a.substr(5))
                doc.CharTyped(c == '_' ? ' ' : c);
        } else if (a == "enter") doc.CmNewLine();
        else if (a == "bs") doc.CmBackspace();
        else if (a == "del") doc.CmDeleteKey();
        else if (a == "tab") doc.CmTab();
        else if (a == "undo") doc.CmUndo();
        else if (a == "ins") doc.CmInsertMode();
        else if (a == "home") doc.KeyDown(VkHome, 1);
        else if (a == "end") doc.KeyDown(VkEnd, 1);
        else if (a == "left") doc.KeyDown(VkLeft, 1);
        else if (a == "right") doc.KeyDown(VkRight, 1);
        else if (a == "up") doc.KeyDown(VkUp, 1);
        else if (a == "down") doc.KeyDown(VkDown, 1);
        else if (a == "ctrlend") doc.KeyDown(VkEnd, 1, true);
        else if (a == "ctrlhome") doc.KeyDown(VkHome, 1, true);
        else if (a == "wordleft") doc.CmWordLeft();
        else if (a == "wordright") doc.CmWordRight();
        else if (a == "delline") doc.CmDeleteLine();
        else if (a == "deleol") doc.CmDeleteToLineEnd();
        else if (a == "writeup") doc.CmWriteUpWord();
        else if (a == "gotoline") doc.CmGotoLine();
        else if (a == "paint") {
            // Tells the view that a repaint has finished. Word completion has to give the same
            // result with this step between the typing and the command as without it.
            doc.View().PaintDone();
        } else
            FAIL() << "unknown action " << a;
    }
}

struct Case {
    const char* name;
    const char* text;
    const char* actions;
    const char* expected;
    // Compared in every row, so leaving it out asserts that no status text was set.
    const char* status = "";
    // SIZE_MAX means the count is not compared. A row that sets only the options after it still
    // has to spell out the status and SIZE_MAX, because the fields are filled by position.
    size_t undoRecords = SIZE_MAX;
    uint8_t autoIndent = 1, unindent = 1;
};

class EditorTable : public testing::TestWithParam<Case> {
protected:
    // This member hides the free function of the same name inside the tests, which is why their
    // bodies call ::SetUp to place the text.
    void SetUp() override { ResetEditorOptions(); }
    void TearDown() override { ResetEditorOptions(); }
};

TEST_P(EditorTable, GivesTheLinesCaretAndStatus)
{
    const Case& c = GetParam();
    // Set after the fixture's reset, which would otherwise overwrite the row's values.
    AutoIndent = c.autoIndent;
    BackspaceUnindents = c.unindent;
    RecordingHost host;
    EditorDocument doc(&host);
    ::SetUp(doc, c.text);
    RunActions(doc, c.actions);
    EXPECT_EQ(Show(doc), c.expected);
    EXPECT_EQ(host.status, c.status);
    if (c.undoRecords != SIZE_MAX) {
        EXPECT_EQ(doc.UndoCount(), c.undoRecords);
    }
}

const Case kCases[] = {
    {"TypeInsertsAtCaret", "ab|cd", "type:xy", "abxy|cd"},
    {"TypePastEndFillsBlanks", "ab", "right right right right right type:x", "ab   x|"},
    {"OverwriteReplaces", "ab|cd", "ins type:xyz", "abxyz|"},
    {"EnterSplitsWithIndent", "    abc|def", "enter", "    abc\n    |def"},
    {"EnterInBlanksKeepsIndent", "  |  x", "enter", "  \n  |  x"},
    {"EnterWithoutAutoIndent", "    abc|def", "enter", "    abc\n|def", "", SIZE_MAX, 0},
    {"EnterUndoneInOneStep", "    abc|def", "enter undo", "    abc|def", "Operation undone."},
    {"BackspaceUnindentsAll", "    |x", "bs", "|x"},
    {"BackspaceOneBlank", "    |x", "bs", "   |x", "", SIZE_MAX, 1, 0},
    {"BackspaceAtStartJoins", "ab\n|cd", "bs", "ab|cd"},
    {"BackspaceOverwriteBlanks", "abc|", "ins bs", "ab| "},
    {"TabToNextStop", "abcde|", "tab", "abcde   |"},
    {"DeleteAtEndJoins", "ab|\ncd", "del", "ab|cd"},
    {"DeleteJoinPadsBlanks", "ab\ncd", "right right right right del", "ab  |cd"},
    {"DeleteAtEndOfLastLineNothing", "ab|", "del", "ab|"},
    {"DeleteOnlyLineLeavesEmpty", "|abc", "delline", "|"},
    {"DeleteLineUndo", "one\n|two\nthree", "delline undo", "one\n|two\nthree", "Operation undone."},
    {"DeleteOnlyLineUndo", "a|bc", "delline undo", "a|bc", "Operation undone."},
    {"DeleteToLineEnd", "ab|cdef", "deleol", "ab|"},
    {"DeleteToLineEndUndo", "ab|cdef", "deleol undo", "ab|cdef", "Operation undone."},
    {"WordTypedThenSpaceTwoRecords", "|", "type:hello_", "hello |", "", 2},
    {"UndoSpaceThenWord", "|", "type:hello_ undo", "hello|", "Operation undone."},
    {"UndoTwiceEmpties", "|", "type:hello_ undo undo", "|", "Operation undone."},
    {"DeleteFiveLettersOneRecord", "|hello x", "del del del del del", "| x", "", 1},
    {"DeleteFiveLettersUndo", "|hello x", "del del del del del undo", "|hello x", "Operation undone."},
    {"BackspaceWordAndSpaceTwoRecords", "ab |", "bs bs bs", "|", "", 2},
    {"HundredMovesOneUndo", "abcdef\nabcdef\nabcdef",
     "right right right down down left up right right undo", "|abcdef\nabcdef\nabcdef", "Operation undone.", 0},
    {"UndoEmpty", "ab|", "undo", "ab|", "Undo buffer empty."},
    {"SmartHomeToIndent", "    abc|", "home", "    |abc"},
    {"SmartHomeTwiceToZero", "    abc|", "home home", "|    abc"},
    {"EndOfLine", "|abc", "end", "abc|"},
    {"CtrlEndAndHome", "|ab\ncde", "ctrlend", "ab\ncde|"},
    {"WordRight", "|foo, bar", "wordright", "foo, |bar"},
    {"WordRightToNextLine", "foo|\nbar", "wordright", "foo\n|bar"},
    {"WordLeft", "foo, bar|", "wordleft", "foo, |bar"},
    {"WordLeftToPreviousLine", "foo\n|bar", "wordleft", "foo|\nbar"},
    {"WriteUpFromHint", "printf\n|", "type:pri writeup", "printf\nprintf|", "Word completed."},
    {"WriteUpAfterPaint", "printf\n|", "type:pri paint writeup", "printf\nprintf|", "Word completed."},
    {"WriteUpInsideWordNone", "printf\npr|x", "writeup", "printf\npr|x", "No matching words."},
    {"OverwriteUndo", "ab|cd", "ins type:xyz undo", "ab|cd", "Operation undone."},
};

// The row's name becomes part of the test's name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editing, EditorTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class EditorDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        // The same object is host and watcher here, so calls through either interface land in one
        // event list in the order they came.
        doc.AddWatcher(&host);
    }
    void TearDown() override { ResetEditorOptions(); }
    // Must stay declared before the document: members are destroyed in reverse order, so the host
    // outlives the document that keeps its address.
    RecordingHost host;
    EditorDocument doc{&host};
};

TEST_F(EditorDocumentTest, ALineAtTheLimitTakesNoMoreCharacters)
{
    ::SetUp(doc, std::string(MaxLineLength, 'a'));
    // The caret now stands at column MaxLineLength, where one more character would make the line
    // too long. The refused character must leave the length alone, give one message and not mark
    // the document as modified.
    doc.GotoLineEnd();
    doc.CharTyped('b');
    EXPECT_EQ(doc.lines[0].Length(), MaxLineLength);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Line length exceeds editor capacity");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EditorDocumentTest, InsertingPastTheEndFillsBlanks)
{
    EditorLine line("ab");
    // One x at column 5 of a line two characters long: columns 2 to 4 are filled with blanks, and
    // the line grows to six characters.
    EXPECT_TRUE(line.InsertRun(1, 5, 'x'));
    EXPECT_EQ(line.text, "ab   x");
    // Six characters plus MaxLineLength more can't fit. The insertion is refused as a whole, not
    // cut to the room left.
    EXPECT_FALSE(line.InsertAt(0, std::string(MaxLineLength, 'y')));
    EXPECT_EQ(line.text, "ab   x");
}

TEST_F(EditorDocumentTest, TheUndoLimitDropsTheOldestAndRemembersTheLoss)
{
    // Single edits: the limit holds exactly, and a caret record that Backspace takes back
    // costs no older record.
    UndoLimit = 4;
    ::SetUp(doc, "x\na|b\nab\nab\nab\nab");
    for (int i = 0; i < 4; ++i) {
        doc.CmDeleteLine();
        doc.KeyDown(VkRight, 1);
        doc.CmBackspace();
        // A round leaves three records, so the counts run 3, 4, 4, 4: the first round fits, and
        // from the second on the limit holds.
        EXPECT_EQ(doc.UndoCount(), std::min(3u * (i + 1), 4u)) << i;
    }
    // Each round deletes the caret line and takes the b off the line that moves up. Four of the
    // five lines below x are gone by now, and the fifth is down to "a".
    EXPECT_EQ(Show(doc), "x\na|");
    while (doc.UndoCount())
        doc.CmUndo();
    // Four records back: the last round and the Backspace of the round before it.
    EXPECT_EQ(Show(doc), "x\nab|\nab");
    // The undo list is empty, yet the text is not the one set up, because older records were
    // dropped. An empty list alone must not make the document count as unmodified.
    EXPECT_TRUE(doc.IsModified());

    // Enter within a line is a group of records: the edit past the limit drops the oldest
    // group whole, and undoing everything leaves the text as the first Enter made it.
    ::SetUp(doc, "a|b");
    doc.CmNewLine();
    // Measured rather than written as a number, so the test holds however many records an Enter is
    // made of. The limit below is then exactly three Enters.
    const size_t perEnter = doc.UndoCount();
    ASSERT_GT(perEnter, 1u);
    UndoLimit = static_cast<uint32_t>(3 * perEnter);
    ::SetUp(doc, "a|b");
    for (int i = 0; i < 4; ++i)
        doc.CmNewLine();
    EXPECT_EQ(doc.UndoCount(), 3 * perEnter);
    while (doc.UndoCount())
        doc.CmUndo();
    ASSERT_EQ(doc.LineCount(), 2u);
    EXPECT_EQ(doc.lines[0].text, "a");
    EXPECT_EQ(doc.lines[1].text, "b");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EditorDocumentTest, SaveMarkerGoesWithTheNextUndo)
{
    ::SetUp(doc, "|");
    doc.CharTyped('a');
    // The blank starts a record of its own, so two records lie before the save. The b typed after
    // it must not join them, or the undo would take back saved text as well.
    doc.CharTyped(' ');
    doc.MarkSaved();
    EXPECT_FALSE(doc.IsModified());
    doc.CharTyped('b');
    EXPECT_TRUE(doc.IsModified());
    doc.CmUndo();
    EXPECT_EQ(doc.lines[0].text, "a ");
    // Records older than the save remain: the text no longer matches a known state on disk.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EditorDocumentTest, GoToLineAsksAgainUntilTheNumberFits)
{
    ::SetUp(doc, "|a\nb\nc");
    // Prompt numbers count from 1 and the text has three lines, so 7 is refused with a message.
    // The second answer is read as hexadecimal and leads to line index 2.
    host.answers = {"7", "0x3"};
    doc.CmGotoLine();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Line number (7) is too large. Maximum line number is 3.");
    EXPECT_EQ(doc.CaretLine(), 2u);
    // Zero is accepted too and goes to the first line.
    host.answers = {"0"};
    doc.CmGotoLine();
    EXPECT_EQ(doc.CaretLine(), 0u);
}

TEST_F(EditorDocumentTest, GotoColumnIgnoresUnreachableColumns)
{
    ::SetUp(doc, "a|bc");
    // MaxGotoColumn itself is already out of reach. The caret stays at column 1 instead of moving
    // as far as it can.
    doc.GotoColumn(MaxGotoColumn, 1);
    EXPECT_EQ(doc.CaretColumn(), 1u);
}

TEST_F(EditorDocumentTest, BookmarksStayOnTheirText)
{
    ::SetUp(doc, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n|11");
    doc.bookmarks[0] = BookMark{8, 0, 0, 2, &doc};
    doc.GotoLine(0);
    doc.CmNewLine();
    EXPECT_EQ(doc.bookmarks[0].Line(), 11u);
    doc.GotoLine(0);
    doc.CmDeleteLine();
    doc.CmDeleteLine();
    EXPECT_EQ(doc.bookmarks[0].Line(), 9u);
    EXPECT_EQ(doc.lines[doc.bookmarks[0].Line()].text, "10");
}

TEST_F(EditorDocumentTest, DeletingAStreamBlockUndoesWhole)
{
    ::SetUp(doc, "abcdef\nghijkl\nmnopqr");
    doc.View().SetBlock(BlockState{BlockStream, 0, 2, 2, 3});
    doc.CmDeleteKey();
    EXPECT_EQ(Show(doc), "ab|pqr");
    EXPECT_EQ(host.status, "Block deleted.");
    doc.CmUndo();
    EXPECT_EQ(doc.lines.Count(), 3u);
    EXPECT_EQ(doc.lines[0].text, "abcdef");
    EXPECT_EQ(doc.lines[1].text, "ghijkl");
    EXPECT_EQ(doc.lines[2].text, "mnopqr");
}

TEST_F(EditorDocumentTest, CondensedModeShowsMatchingLinesAndLeavesOnTheCaretLine)
{
    CndnsType = 0;
    std::snprintf(CndnsString, sizeof CndnsString, "%s", "int");
    ::SetUp(doc, "|void\nint a;\nchar b;\nint c;");
    doc.CmCondensedMode();
    ASSERT_TRUE(doc.condensed);
    EXPECT_EQ(doc.lines.Count(), 2u);
    // The caret was above the first shown line: it goes to the last one.
    EXPECT_EQ(doc.FullLineNumber(doc.CaretLine()), 3u);
    // Enter leaves the mode here instead of splitting a line, so the count goes back to 4 and not
    // to 5.
    doc.CmNewLine();
    EXPECT_FALSE(doc.condensed);
    EXPECT_EQ(doc.lines.Count(), 4u);
    EXPECT_EQ(doc.CaretLine(), 3u);
    // The toolbar button follows the mode; the filtering shows its wait box.
    EXPECT_EQ(host.events, (std::vector<std::string>{"condensed", "wait:Searching...", "wait:", "full"}));
}

TEST_F(EditorDocumentTest, CondensedModeWithoutAMatchSaysSoAndRestoresTheView)
{
    CndnsType = 0;
    std::snprintf(CndnsString, sizeof CndnsString, "%s", "zzz");
    ::SetUp(doc, "a\nb|c\nd");
    doc.CmCondensedMode();
    EXPECT_FALSE(doc.condensed);
    EXPECT_EQ(doc.lines.Count(), 3u);
    EXPECT_EQ(doc.CaretLine(), 1u);
    EXPECT_EQ(doc.CaretColumn(), 1u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Condensed mode: no occurences found"});
    // The wait box is gone before the message comes.
    EXPECT_EQ(host.events, (std::vector<std::string>{"condensed", "wait:Searching...", "wait:", "message", "full"}));
}

} // namespace

// Blocks copied, moved and pasted at the caret: the text and caret after, and undo back to the start.
TEST_F(EditorDocumentTest, BlocksAreInsertedAtTheCaretAndUndoneWhole)
{
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += (i ? "\nL" : "L") + std::to_string(i);
    std::string moved;
    for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 12, 13, 14})
        moved += (moved.empty() ? "L" : "\nL") + std::to_string(i);
    // The caret is expected on the first moved line. "L0" is found in that line alone, since L10
    // to L14 don't contain it.
    moved.insert(moved.find("L0"), "|");
    struct Row {
        const char* name;
        std::string text;
        BlockState block;
        std::function<void(EditorDocument&)> action;
        std::string after;
        std::string undone; // the text after undoing everything, when not the text before
    };
    // In the column row both column fields are 1 and one character is still copied from each line,
    // "b" and "e". The right edge of a column block is therefore included, unlike the end of a
    // stream block.
    const Row rows[] = {
        {"two stream lines split the caret's line", "ab|cd\nxy", {},
         [](EditorDocument& d) {
             BlockBuffer buffer;
             buffer.lines = {"12", "34"};
             buffer.kind = BlockStream;
             d.PasteBlock(buffer);
         },
         "ab12\n34|cd\nxy", ""},
        {"a column block is copied down past the end", "abc\ndef\n|xyz", {BlockColumn, 0, 1, 1, 1},
         // The line appended for the block's last line has no record of its own: it leaves
         // with the paste's.
         [](EditorDocument& d) { d.CmCopyBlock(); }, "abc\ndef\nbxyz\n|e", ""},
        {"three lines move ten lines down", fifteen, {},
         [](EditorDocument& d) {
             d.GotoLine(12);
             d.undo.clear();
             d.View().SetBlock(BlockState{BlockLines, 0, 2, 0, 0});
             d.CmMoveBlock();
         },
         moved, ""},
    };
    for (const Row& row : rows) {
        ::SetUp(doc, row.text);
        const std::string before = Show(doc);
        doc.View().SetBlock(row.block);
        row.action(doc);
        EXPECT_EQ(Show(doc), row.after) << row.name;
        // The inserted text must be left marked as a block.
        EXPECT_NE(doc.View().Block().BlockStat, BlockNone) << row.name;
        while (doc.UndoCount())
            doc.CmUndo();
        std::string text;
        for (uint32_t i = 0; i < doc.LineCount(); ++i)
            text += (i ? "\n" : "") + doc.lines[i].text;
        // The caret marker is taken out because the comparison after the undo covers the text
        // alone, not the caret.
        std::string original = row.text;
        if (const size_t bar = original.find('|'); bar != std::string::npos)
            original.erase(bar, 1);
        EXPECT_EQ(text, row.undone.empty() ? original : row.undone) << row.name;
    }
}

TEST_F(EditorDocumentTest, ABlockFollowsTheCaretWhileItIsExtended)
{
    // A stream block taken down to a shorter line ends at that line's end.
    ::SetUp(doc, "abcdef|\nab\nabcdefgh");
    doc.BeginCharBlock();
    doc.KeyDown(VkDown, 1);
    EXPECT_EQ(doc.View().Block(), (BlockState{BlockStream, 0, 1, 6, 2}));
    doc.EndBlockExtension();
    EXPECT_EQ(host.status, "Block marked.");
    EXPECT_EQ(doc.View().Block().BlockExtending, 0);
    doc.CmBlockOff();
    EXPECT_EQ(doc.View().Block().BlockStat, BlockNone);
    EXPECT_EQ(host.status, "Block turned off.");

    // With vertical blocks the first press anchors a column block; moves extend it.
    VerticalBlocks = 1;
    ::SetUp(doc, "abc|");
    doc.BeginCharBlock();
    EXPECT_EQ(doc.View().Block(), (BlockState{BlockColumn, 0, 0, 3, 3}));
    doc.KeyDown(VkLeft, 1);
    doc.KeyDown(VkLeft, 1);
    // The caret went from column 3 to column 1, left of the anchor. The block keeps the smaller
    // column first, so the edges read 1 and 3.
    EXPECT_EQ(doc.View().Block(), (BlockState{BlockColumn, 0, 0, 1, 3}));

    // Lines marked from the caret line down.
    ::SetUp(doc, "a|\nb\nc");
    doc.CmMarkLines();
    doc.KeyDown(VkDown, 1);
    doc.CmMarkLines();
    EXPECT_EQ(doc.View().Block(), (BlockState{BlockLines, 0, 1, 0, 1}));
    EXPECT_EQ(host.status, "Block marked.");
}
