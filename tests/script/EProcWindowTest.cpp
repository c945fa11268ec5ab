// The script source window on the offscreen platform, with scripts compiled by the real compiler
// and run by the real interpreter: stepping, breakpoints, run to the caret, a new position, the
// right pane's values and the messages of refused commands.
#include "ScriptWindowFixture.h"
#include "tests/frame/PaintEventCounter.h"

#include "common/INIStream.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "frame/main/ApWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "common/MessagePump.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/LocalMenu.h"
#include "script/windows/EProcWindow.h"
#include "script/windows/ProcRightPane.h"
#include "symbols/SymbolFormat.h"
#include "platform/help/HelpService.h"
#include "script/ScriptVariables.h"
#include "symbols/SSymbol.h"
#include "symbols/WatchWindow.h"
#include "script/windows/UserWindow.h"

#include "frame/dialog/SDialog.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/PromptBox.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <map>

namespace scripttest {
namespace {

// Loads small scripts into a source window, sends it the debugger commands an operator would use,
// and checks what the window then shows: current line, line flags, caret, message bar, variable
// values and error messages. A test usually writes a command file, opens a window on it and calls
// EvCommand, which returns once the script stops, waits or ends, so state can be read straight
// afterwards. Line numbers in the tests refer to the literal script texts, so a line added to a
// script shifts the expectations. Editor options, file positions, hooks and loaded scripts outlive
// a window and have to be reset.
const char* const kSource = "int n;\n"
                            "\n"
                            "void twice()\n"
                            "{\n"
                            "    n = n * 2;\n"
                            "}\n"
                            "\n"
                            "void main()\n"
                            "{\n"
                            "    n = 1;\n"
                            "    n = n + 1;\n"
                            "    twice();\n"
                            "    n = n + 10;\n"
                            "}\n";

// A file that cannot be opened gives an empty string, because the stream iterator then equals the
// end iterator at once; the caller sees no error.
std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Editor options and remembered file positions are process-wide, so they are cleared both before
// and after a test: neither an earlier test's leftovers nor this one's changes reach the next
// window that opens.
class EProcWindowTest : public ScriptWindowTest {
protected:
    void SetUp() override
    {
        ScriptWindowTest::SetUp();
        ResetEditorOptions();
        FilePositionHistory().records.clear();
        InstallScriptWindows();
    }
    void TearDown() override
    {
        // The base tear-down goes first, so whatever it may still put into the options or the
        // history is cleared by the two lines that follow.
        ScriptWindowTest::TearDown();
        ResetEditorOptions();
        FilePositionHistory().records.clear();
    }

    // A new source window on the command file of that name and text.
    EProcWindow* OpenSource(const std::string& name, const std::string& source)
    {
        // The file has to be on disk before LoadFile below is given its path.
        Write(name + ".CMD", source);
        ::OpenEProcWindow();
        EProcWindow* window = LastWindowOf<EProcWindow>();
        // A function that returns a value cannot use ASSERT_NE, so a missing window is recorded as
        // a failure here, the load is skipped and the caller gets null. Tests that go on to use
        // the pointer can assert it themselves.
        EXPECT_NE(window, nullptr);
        if (window)
            window->LoadFile(true, (fixture.Dir() / (name + ".CMD")).string());
        return window;
    }
    static void CaretToLine(EProcWindow* window, uint32_t line)
    {
        window->Perform([&] { window->doc.GotoLine(line - 1); });
    }
    // The current line (counted from 1), 0 when no line is current.
    static uint32_t CurrentLine(EProcWindow* window)
    {
        // LineFlags counts from 1, unlike CaretLine, hence the inclusive upper bound. That also
        // leaves 0 free to mean that no line is current.
        for (uint32_t line = 1; line <= window->doc.LineCount(); ++line)
            if (window->LineFlags(line) & LineCurrent)
                return line;
        return 0;
    }
    // The source window's paint hands the right pane its own update: two rounds show both.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    static std::string Value(const std::string& reference)
    {
        char out[64] = {};
        ::FormatSymbolValue(sizeof out, FormatDecimal, kFmtValue, reference.c_str(), out);
        return out;
    }
};

// The current line and the value of n after each Step: main's lines, into twice and back.
TEST_F(EProcWindowTest, SteppingWalksTheScriptLineByLine)
{
    EProcWindow* window = OpenSource("STEPS", kSource);
    ASSERT_NE(window, nullptr);
    struct After {
        uint32_t line;
        const char* n;
    };
    const After steps[] = {{11, "1"}, {12, "2"}, {5, "2"}, {6, "4"}, {13, "4"}, {14, "14"}};
    for (const After& expected : steps) {
        window->EvCommand(CM_SRC_STEP, false);
        // A freshly opened window has no script until a command loads it, so the pointer is
        // checked before the script's state is.
        ASSERT_NE(window->Script(), nullptr) << expected.line;
        EXPECT_EQ(CurrentLine(window), expected.line);
        // The caret has to follow the current line; CaretLine counts from 0, hence the added 1.
        EXPECT_EQ(window->doc.CaretLine() + 1, expected.line);
        EXPECT_EQ(Value("#STEPS#n"), expected.n) << expected.line;
        EXPECT_NE(window->MessageBarText().find("Stopped"), std::string::npos) << window->MessageBarText();
    }
    EXPECT_EQ(window->LineFlags(11), uint32_t{LineHasCode});
    EXPECT_EQ(window->LineFlags(7), 0u);
    // The last step returns from main: the script ends and leaves the window.
    window->EvCommand(CM_SRC_STEP, false);
    EXPECT_EQ(window->Script(), nullptr);
    EXPECT_EQ(FindCommandFile("STEPS"), nullptr);
    // The name stays with the window after its script has ended and been unloaded.
    EXPECT_EQ(window->ScriptName(), "STEPS");
    EXPECT_EQ(window->MessageBarText(), "");
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(EProcWindowTest, ARunStopsAtABreakpointThatATogglesSecondTimeRemoves)
{
    EProcWindow* window = OpenSource("BREAKS", kSource);
    CaretToLine(window, 13);
    window->EvCommand(CM_SRC_TOGGLEBREAK, false);
    ASSERT_NE(window->Script(), nullptr);
    EXPECT_EQ(window->LineFlags(13), uint32_t{LineHasCode | LineBreakpoint});
    window->EvCommand(CM_SRC_RUN, false);
    EXPECT_EQ(CurrentLine(window), 13u);
    EXPECT_EQ(window->LineFlags(13), uint32_t{LineHasCode | LineBreakpoint | LineCurrent});
    EXPECT_EQ(Value("#BREAKS#n"), "4");

    CaretToLine(window, 13);
    window->EvCommand(CM_SRC_TOGGLEBREAK, false);
    EXPECT_EQ(window->LineFlags(13), uint32_t{LineHasCode | LineCurrent});
    // The window's flag and the script's own breakpoint list are checked separately, since
    // clearing the mark on the line alone would not prove that the entry is gone.
    EXPECT_TRUE(window->Script()->breakpoints.empty());
    window->EvCommand(CM_SRC_RUN, false);
    EXPECT_EQ(FindCommandFile("BREAKS"), nullptr);
    EXPECT_EQ(fixture.Errors(), "");
}

// A stop at a breakpoint far below the shown lines brings the stop line into view, whether the
// operator's Run or a user window's event (which resumes the script quietly) ran into it.
TEST_F(EProcWindowTest, AStopAtABreakpointShowsItsLineWhicheverRunReachedIt)
{
    // Has to be larger than the number of rows the window shows. Otherwise the line would be in
    // view from the start and the checks on the view's range would prove nothing.
    const uint32_t breakLine = 58;
    struct Road {
        const char* name;
        const char* loopLine; // line 7: the event road waits there, the operator's road does not
        bool byEvent;
    } const roads[] = {
        {"BYEVENT", "        WaitWindowEvent(h);\n", true},
        {"BYRUN", "        hits = hits;\n", false},
    };
    for (const Road& road : roads) {
        std::string source = "int hits;\nvoid main()\n{\n    unsigned long h;\n    h = OpenUserWindow(\"FAR\");\n"
                             "    while (hits < 2) {\n";
        source += road.loopLine;
        for (uint32_t line = 8; line < breakLine; ++line)
            source += "\n";
        source += "        hits = hits + 1;\n    }\n}\n";
        EProcWindow* window = OpenSource(road.name, source);
        ASSERT_NE(window, nullptr);
        CaretToLine(window, breakLine);
        window->EvCommand(CM_SRC_TOGGLEBREAK, false);
        ASSERT_NE(window->Script(), nullptr) << road.name;
        ASSERT_EQ(window->LineFlags(breakLine), uint32_t{LineHasCode | LineBreakpoint}) << road.name;
        CaretToLine(window, 1);
        window->EvCommand(CM_SRC_RUN, false);
        if (road.byEvent) {
            ASSERT_EQ(StateOf(road.name), ScriptState::Waiting) << fixture.Errors();
            ASSERT_EQ(CurrentLine(window), 7u);
            auto* user = LastWindowOf<UserWindow>();
            ASSERT_NE(user, nullptr);
            QTest::mouseClick(user->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        Settle();
        ASSERT_EQ(StateOf(road.name), ScriptState::Stopped) << road.name << fixture.Errors();
        EXPECT_EQ(CurrentLine(window), breakLine) << road.name;
        const EditorView& view = window->doc.View();
        EXPECT_EQ(window->doc.CaretLine(), breakLine - 1) << road.name;
        EXPECT_LE(view.Top(), breakLine - 1) << road.name;
        EXPECT_LT(breakLine - 1, view.Top() + view.VisibleRows()) << road.name << ": the stop line is out of view";
        // The script is still stopped inside its loop. Closing the window and ending the script
        // give the next road a clean start, where LastWindowOf cannot pick up this window.
        window->Frame32()->close();
        ScriptFixture::TerminateAllCommandFilesForTests();
        Settle();
    }
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(EProcWindowTest, RunToCursorStopsAtTheCaretLineAndRefusesALineWithoutCode)
{
    EProcWindow* window = OpenSource("CURSOR", kSource);
    CaretToLine(window, 5);
    window->EvCommand(CM_SRC_RUNTOCURSOR, false);
    EXPECT_EQ(CurrentLine(window), 5u);
    EXPECT_EQ(Value("#CURSOR#n"), "2");
    // The position added for the run is gone again.
    EXPECT_TRUE(window->Script()->breakpoints.empty());

    CaretToLine(window, 7);
    window->EvCommand(CM_SRC_RUNTOCURSOR, false);
    EXPECT_EQ(fixture.Errors(), "Address of line unknown|");
    EXPECT_EQ(CurrentLine(window), 5u);
    EXPECT_EQ(window->doc.CaretLine() + 1, 7u);

    // A double click runs to the line clicked.
    const int y = window->grid.CellY(13 - 1 - window->doc.View().Top()) + 2;
    const QPoint point(window->grid.CellX(2), y);
    QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(CurrentLine(window), 13u);
    EXPECT_EQ(Value("#CURSOR#n"), "4");
}

TEST_F(EProcWindowTest, ANewPositionIsTakenInsideTheFunctionAndRefusedOutsideIt)
{
    EProcWindow* window = OpenSource("NEWPC", kSource);
    window->EvCommand(CM_SRC_STEP, false);
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_EQ(CurrentLine(window), 12u);
    // Starts as the opposite of the expected answer, so the check passes just when FindEnabler
    // really writes the value.
    bool enabled = false;
    ASSERT_TRUE(window->FindEnabler(CM_SRC_NEWPC, enabled));
    EXPECT_TRUE(enabled);
    CaretToLine(window, 10);
    window->EvCommand(CM_SRC_NEWPC, false);
    EXPECT_EQ(CurrentLine(window), 10u);
    window->EvCommand(CM_SRC_STEP, false);
    window->EvCommand(CM_SRC_STEP, false);
    EXPECT_EQ(CurrentLine(window), 12u);
    EXPECT_EQ(Value("#NEWPC#n"), "2");

    // Line 5 belongs to twice: main's position stays.
    CaretToLine(window, 5);
    window->EvCommand(CM_SRC_NEWPC, false);
    EXPECT_EQ(fixture.Errors(), "Cannot set new PC outside of current function|");
    EXPECT_EQ(CurrentLine(window), 12u);
}

TEST_F(EProcWindowTest, StepOnAChangedTextSavesItRestartsTheScriptAndExecutesItsFirstLine)
{
    EProcWindow* window = OpenSource("EDITED", kSource);
    window->EvCommand(CM_SRC_STEP, false);
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_EQ(CurrentLine(window), 12u);
    // The id tells a reloaded script from the old one even if the new object happens to get the
    // same address, which comparing pointers could not do.
    const uint16_t before = window->Script()->id;
    window->Perform([&] {
        window->doc.GotoLine(9);
        window->doc.GotoLineEnd();
        window->doc.InsertText(" // seven");
    });
    ASSERT_TRUE(window->IsModified());
    EXPECT_EQ(window->MessageBarText(), "[File changed]");
    window->EvCommand(CM_SRC_STEP, false);
    EXPECT_FALSE(window->IsModified());
    std::ifstream saved(fixture.Dir() / "EDITED.CMD");
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function named text instead of building a string.
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("n = 1; // seven"), std::string::npos);
    ASSERT_NE(window->Script(), nullptr);
    EXPECT_NE(window->Script()->id, before);
    EXPECT_EQ(CurrentLine(window), 11u);
    EXPECT_EQ(Value("#EDITED#n"), "1");
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(EProcWindowTest, TheRightPaneShowsTheScriptVariablesOfTheVisibleLines)
{
    // Set before the window opens, because opening a source window consults it: with it on, the
    // right pane is listed as a second pane.
    AutoWatchPane = 1;
    EProcWindow* window = OpenSource("PANE", kSource);
    auto* pane = dynamic_cast<ProcRightPane*>(window->RightPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->ValuesUnavailable());
        for (auto& w : pane->LineWords()) fprintf(stderr, "word %s\n", w.c_str());
        fprintf(stderr, "rows %u\n", pane->grid.visibleRows);
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_FALSE(pane->ValuesUnavailable());
        for (auto& w : pane->LineWords()) fprintf(stderr, "word %s\n", w.c_str());
        fprintf(stderr, "rows %u\n", pane->grid.visibleRows);
    // The order matters: painting the source window hands the pane its update, and the pane's own
    // paint then works from it. The other way round the checks below would look at an outdated
    // pane.
    window->PaintOffscreen(window->viewport()->rect());
    pane->PaintOffscreen(pane->viewport()->rect());
    // int, void, twice and main name no variable of the script: only n is left.
    EXPECT_EQ(pane->LineWords(), std::vector<std::string>{"n"});
    ASSERT_FALSE(pane->NamePositions().empty());
    // Names are placed by zero-based line, so the first n belongs to the declaration "int n;" at
    // the top of the text.
    EXPECT_EQ(pane->NamePositions().front().line, 0u);
    std::vector<std::string> values;
    pane->FillValueTexts(values);
    EXPECT_EQ(values, std::vector<std::string>{"1"});
}

TEST_F(EProcWindowTest, AWordAtTheCaretIsTheScriptsVariableForWatchesAndHelp)
{
    EProcWindow* window = OpenSource("WORDS", "int n;\nvoid main()\n{\n    n = n + 1;\n}\n");
    std::string word;
    EXPECT_FALSE(window->GetWordAt(4, 3, word, 256, 0));
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_TRUE(window->GetWordAt(4, 3, word, 256, 0));
    EXPECT_EQ(word, "#WORDS#n");
    // The size counts the terminator: 5 leaves room for four characters, and "#WORDS#n" is cut to
    // "#WOR".
    ASSERT_TRUE(window->GetWordAt(4, 3, word, 5, 0));
    EXPECT_EQ(word, "#WOR");
}

TEST_F(EProcWindowTest, AddWatchAndContextHelpTakeTheWordAtTheCaret)
{
    // Being static, the list can be filled by a lambda that captures nothing. It also keeps its
    // contents between runs of the test in one process, so it is cleared first.
    static std::vector<std::string> watched;
    watched.clear();
    Neighbour::SymbolHooks().addWatchText = [](const char* text, uint16_t, uint32_t) { watched.emplace_back(text); };
    EProcWindow* window = OpenSource("HELPED", kSource);
    window->EvCommand(CM_SRC_STEP, false);
    window->Perform([&] {
        window->doc.GotoLine(10);
        window->doc.GotoColumn(8, 1);
    });
    window->EvCommand(CM_SRC_ADDWATCH, false);
    // A watch needs the full reference with the script's name, because it is looked up outside
    // this window. The help request below carries the bare word instead.
    EXPECT_EQ(watched, std::vector<std::string>{"#HELPED#n"});
    // Empties the list so that the single request counted below has to come from ContextHelp.
    ClearHelpRequests();
    window->ContextHelp();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].command, uint32_t{HELP_PARTIALKEY});
    EXPECT_EQ(HelpRequests()[0].key, "n");
    Neighbour::SymbolHooks().addWatchText = nullptr;
}

TEST_F(EProcWindowTest, AWaitingScriptShowsTheStatementThatWaits)
{
    EProcWindow* window =
        OpenSource("WAITER", "int n;\nvoid main()\n{\n    n = 1;\n    WaitExprTrue(\"0\");\n    n = 3;\n}\n");
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_EQ(CurrentLine(window), 5u);
    window->EvCommand(CM_SRC_STEP, false);
    ASSERT_NE(window->Script(), nullptr);
    EXPECT_EQ(window->Script()->state, ScriptState::Waiting);
    EXPECT_EQ(CurrentLine(window), 5u);
    EXPECT_NE(window->MessageBarText().find("Waiting"), std::string::npos) << window->MessageBarText();
    bool enabled = true;
    window->FindEnabler(CM_SRC_NEWPC, enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(EProcWindowTest, ScriptVariablesShowTheirValuesByTheirType)
{
    // Debug() at the end keeps the script loaded, so its variables can still be read after Run
    // returns. The elements a[1], s[2] and s[3] are deliberately left unassigned.
    Write("SHAPES.CMD", "int i;\nunsigned char c;\nint a[3];\nchar s[4];\nvoid main()\n{\n"
                        "    i = -2;\n    c = 200;\n    a[0] = 1;\n    a[2] = 3;\n    s[0] = 'h';\n    s[1] = 'i';\n"
                        "    Debug();\n}\n");
    Run(ReadFileText(fixture.Dir() / "SHAPES.CMD"), "SHAPES");
    ASSERT_NE(FindCommandFile("SHAPES"), nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"#SHAPES#i", "-2"},
        {"#SHAPES#c", "200"},
        {"#SHAPES#a", "{1, 0, 3}"},
        {"#SHAPES#missing", "??"},
        {"#NOSCRIPT#i", "??"},
    };
    for (const auto& [reference, text] : cases)
        EXPECT_EQ(Value(reference), text) << reference;
    char out[64] = {};
    ::FormatSymbolValue(sizeof out, FormatDecimal, kFmtValue | kFmtCharArraysAsStrings, "#SHAPES#s", out);
    // Two characters are compared, which leaves open how the unassigned rest of the four-element
    // array is shown.
    EXPECT_EQ(std::string(out).substr(0, 2), "hi");
}

// A reference names what the script sees where it stands: a local or parameter whose scope holds
// its position (the lowest frame's when the function calls itself), then its file statics, then
// the public variables of the loaded scripts.
TEST_F(EProcWindowTest, ReferencesNameTheLocalsTheScriptSeesWhereItStands)
{
    // This script stays loaded, stopped in Debug(), so that its public limit of 40 can be found
    // through references that name the other script.
    Write("SHARED.CMD", "public int limit;\nvoid main() { limit = 40; Debug(); }\n");
    Run(ReadFileText(fixture.Dir() / "SHARED.CMD"), "SHARED");
    ASSERT_NE(FindCommandFile("SHARED"), nullptr);
    AutoWatchPane = 1;
    EProcWindow* window = OpenSource("LOCALS", "int v;\n"
                                               "static int s;\n"
                                               "void down(int p)\n"
                                               "{\n"
                                               "    int v;\n"
                                               "    v = p * 10;\n"
                                               "    if (p < 3)\n"
                                               "        down(p + 1);\n"
                                               "    s = v + p;\n"
                                               "}\n"
                                               "void main()\n"
                                               "{\n"
                                               "    int m;\n"
                                               "    v = 5;\n"
                                               "    m = 6;\n"
                                               "    down(1);\n"
                                               "    m = 0;\n"
                                               "}\n");
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<ProcRightPane*>(window->RightPane());
    ASSERT_NE(pane, nullptr);
    // One resting place of the script, with the values references must give there and the words
    // the right pane must list. The same names are asked for at different stops, so an answer kept
    // from an earlier scope would show up as a wrong value.
    struct Stop {
        uint32_t line;
        std::vector<std::pair<const char*, const char*>> values;
        std::vector<std::string> paneWords; // what the right pane names (the lines in view)
    } const stops[] = {
        // main's local beside the global; down's names are not in scope.
        {16, {{"v", "5"}, {"m", "6"}, {"p", "??"}, {"s", "0"}, {"limit", "40"}}, {"v", "s", "m"}},
        // The innermost call stands on line 9; each frame holds p and v, the lowest frame answers.
        {9, {{"v", "10"}, {"p", "1"}, {"m", "??"}, {"s", "0"}, {"limit", "40"}}, {"v", "s", "p"}},
        // Back in main: its own local again, the global v unchanged.
        {17, {{"v", "5"}, {"m", "6"}, {"p", "??"}, {"s", "11"}}, {"v", "s", "m"}},
    };
    for (const Stop& stop : stops) {
        CaretToLine(window, stop.line);
        window->EvCommand(CM_SRC_RUNTOCURSOR, false);
        ASSERT_EQ(CurrentLine(window), stop.line) << fixture.Errors();
        for (const auto& [name, value] : stop.values)
            EXPECT_EQ(Value(std::string("#LOCALS#") + name), value) << "line " << stop.line << ": " << name;
        window->Perform([&] { window->doc.View().SetPosition(0, 0, 0, stop.line - 1); });
        window->PaintOffscreen(window->viewport()->rect());
        pane->PaintOffscreen(pane->viewport()->rect());
        std::vector<std::string> values;
        pane->FillValueTexts(values);
        EXPECT_EQ(pane->LineWords(), stop.paneWords) << "line " << stop.line;
    }
    window->EvCommand(CM_SRC_RUN, false);
    ASSERT_EQ(FindCommandFile("LOCALS"), nullptr);

    // Stopped by Debug() or waiting inside a built-in, the script stands on the statement that
    // called it, as its window shows: the locals of that function are in view.
    const char* const breaks[] = {"Debug()", "WaitExprTrue(\"0\")"};
    for (const char* call : breaks) {
        // g is set by a function that has already returned, and f(4) sets b to 5 before it pauses.
        // Reading 5 and not 3 for b shows that the line after the pausing call has not run.
        Run(std::string("int g;\nvoid first() { g = 2; }\nvoid f(int a)\n{\n    int b;\n    b = a + 1;\n    ") + call +
                ";\n    b = 3;\n}\nvoid main() { first(); f(4); }\n",
            "PAUSED");
        ASSERT_NE(FindCommandFile("PAUSED"), nullptr) << call;
        EXPECT_EQ(Value("#PAUSED#a"), "4") << call;
        EXPECT_EQ(Value("#PAUSED#b"), "5") << call;
        EXPECT_EQ(Value("#PAUSED#g"), "2") << call;
        // Both rounds use the name PAUSED, so the first script has to be gone before the second is
        // loaded; the lookup above could otherwise find the old one.
        ScriptFixture::TerminateAllCommandFilesForTests();
    }
    EXPECT_EQ(fixture.Errors(), "");
}

// Runs that the operator did not start (a user window's click resumes the script) end quietly:
// the source window, its right pane and the Watches show the values they left all the same.
TEST_F(EProcWindowTest, TheViewsShowTheValuesAQuietRunLeaves)
{
    RegisterWatchWindow();
    InstallWatchWindow();
    AutoWatchPane = 1;
    Run("int counter;\n"
        "void main()\n"
        "{\n"
        "    unsigned long h;\n"
        "    h = OpenUserWindow(\"CLICKS\");\n"
        "    Debug();\n"
        "    counter = 7;\n"
        "    counter = 0;\n"
        "    while (counter < 2) {\n"
        "        WaitWindowEvent(h);\n"
        "        if (LastEvent(h) == 2)\n"
        "            counter = counter + 1;\n"
        "    }\n"
        "}\n",
        "CLICKS");
    // The test opens no source window itself: Debug() in the script brought this one up, and
    // OpenUserWindow created the other.
    EProcWindow* window = LastWindowOf<EProcWindow>();
    auto* user = LastWindowOf<UserWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(user, nullptr);
    Neighbour::AddWatchText("#CLICKS#counter", 2);
    auto* watches = LastWindowOf<WatchWindow>();
    ASSERT_NE(watches, nullptr);
    // The Watches are read after events have been processed, since their texts need not be up to
    // date before that.
    QApplication::processEvents();
    EXPECT_EQ(watches->LineText(0), "#CLICKS#counter   0 signed int ");
    // The operator steps over "counter = 7;", then runs the script on: it waits for the window's
    // events.
    for (int i = 0; i < 4 && CurrentLine(window) != 8; ++i)
        window->EvCommand(CM_SRC_STEP, false);
    ASSERT_EQ(CurrentLine(window), 8u);
    QApplication::processEvents();
    EXPECT_EQ(watches->LineText(0), "#CLICKS#counter   7 signed int ");
    window->EvCommand(CM_SRC_RUN, false);
    ASSERT_EQ(StateOf("CLICKS"), ScriptState::Waiting) << fixture.Errors();
    QApplication::processEvents();
    EXPECT_EQ(watches->LineText(0), "#CLICKS#counter   0 signed int ");
    // The counters are attached after the stepping and zeroed before each click, so the paints
    // counted belong to the quiet run alone.
    auto* sourcePaints = new PaintEventCounter(window->viewport());
    auto* panePaints = new PaintEventCounter(window->RightPane()->viewport());

    struct Click {
        const char* watch; // the Watches line afterwards
        const char* state;
    } const clicks[] = {
        {"#CLICKS#counter   1 signed int ", "the script waits again"},
        {"#CLICKS#counter   ??", "the script has ended"},
    };
    for (const Click& click : clicks) {
        sourcePaints->paints = panePaints->paints = 0;
        QTest::mouseClick(user->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_EQ(watches->LineText(0), click.watch) << click.state;
        EXPECT_GT(sourcePaints->paints, 0) << click.state;
        EXPECT_GT(panePaints->paints, 0) << click.state;
    }
    EXPECT_EQ(FindCommandFile("CLICKS"), nullptr);
    EXPECT_EQ(fixture.Errors(), "");
}

// A run that ends its script leaves the window without a script, and a changed text has no
// values: whether the run ended quietly (a user window's event resumed it) or the operator ran
// it, or the operator typed, the right pane drops the values of the last stop, though nothing
// else on the screen moves.
TEST_F(EProcWindowTest, TheRightPaneDropsTheLastStopsValuesWhenTheScriptEndsOrTheTextChanges)
{
    AutoWatchPane = 1;
    // The three ways in which values go out of date: a delivered event ends the script, the
    // operator's Run ends it, or the text is edited while the script stays loaded.
    enum class How { Event, Run, Edit };
    struct Road {
        const char* name;
        const char* source;
        uint32_t stopLine; // the line stepped to: counter is 1 there
        How how;
    } const roads[] = {
        {"EVENT",
         "int counter;\nvoid main()\n{\n    unsigned long h;\n    h = OpenUserWindow(\"ENDS\");\n"
         "    counter = 1;\n    WaitWindowEvent(h);\n    counter = 2;\n}\n",
         7, How::Event},
        {"OPERATOR", "int counter;\nvoid main()\n{\n    counter = 1;\n    counter = 2;\n}\n", 5, How::Run},
        {"TYPED", "int counter;\nvoid main()\n{\n    counter = 1;\n    counter = 2;\n}\n", 5, How::Edit},
    };
    for (const Road& road : roads) {
        EProcWindow* window = OpenSource(road.name, road.source);
        ASSERT_NE(window, nullptr);
        auto* pane = dynamic_cast<ProcRightPane*>(window->RightPane());
        ASSERT_NE(pane, nullptr);
        // Stepping is bounded, so a script that misses its stop line fails at the check below
        // instead of hanging the test.
        for (int i = 0; i < 6 && CurrentLine(window) != road.stopLine; ++i)
            window->EvCommand(CM_SRC_STEP, false);
        ASSERT_EQ(CurrentLine(window), road.stopLine) << road.name;
        Settle();
        // Proves that the pane really had values to lose. Without this, the later checks for an
        // empty pane would also pass for one that was never filled.
        ASSERT_FALSE(pane->NamePositions().empty()) << road.name;
        EXPECT_EQ(pane->NamePositions().front().name, "counter") << road.name;
        if (road.how == How::Edit) {
            window->Perform([&] { window->doc.InsertText(" "); });
        } else {
            window->EvCommand(CM_SRC_RUN, false);
        }
        if (road.how == How::Event) {
            ASSERT_EQ(StateOf(road.name), ScriptState::Waiting) << fixture.Errors();
            Settle();
            auto* user = LastWindowOf<UserWindow>();
            ASSERT_NE(user, nullptr);
            // Queues an event on the user window and delivers it directly, without a mouse click.
            // The script leaves WaitWindowEvent, sets counter to 2 and ends, with no command given
            // to the source window.
            user->AddEvent(2, 1, 1, 0, 0);
            BaseUserWindow::DeliverEvents(user->Handle());
        }
        Settle();
        // On the edit road the script is still loaded, yet its values must go too: they belong to
        // the text it was compiled from, which is no longer the text in the window.
        EXPECT_EQ(FindCommandFile(road.name) != nullptr, road.how == How::Edit) << road.name;
        EXPECT_TRUE(pane->ValuesUnavailable()) << road.name;
        EXPECT_TRUE(pane->NamePositions().empty()) << road.name << ": still the last stop's values";
        EXPECT_FALSE(pane->ValuesShown()) << road.name;
        window->Frame32()->close();
        Settle();
    }
    EXPECT_EQ(fixture.Errors(), "");
}

// Modify in the Watches writes the script's variable as an assignment of the script would, local
// or global, converted to its type; what cannot be written says why and changes nothing.
TEST_F(EProcWindowTest, ModifyInTheWatchesWritesTheScriptsVariable)
{
    RegisterWatchWindow();
    InstallWatchWindow();
    Run("int total;\n"
        "unsigned char small;\n"
        "float ratio;\n"
        "int list[3];\n"
        "void show(int local)\n"
        "{\n"
        "    Debug();\n"
        "    printf(\"%d %d %u %d %d|\", total, local, small, (int)(ratio * 10), list[0]);\n"
        "}\n"
        "void main() { total = 1; small = 2; ratio = 0.5; show(4); }\n",
        "MOD");
    EProcWindow* source = LastWindowOf<EProcWindow>();
    ASSERT_NE(source, nullptr);
    // One change typed by the operator. The rows run in order against a single stopped script, so
    // a later row works on what earlier ones left: the rejected "1+" meets a total that is already
    // 21.
    struct Modify {
        const char* watch;
        const char* typed;
        const char* error; // the message shown, "" when the value is written
    } const modifies[] = {
        {"#MOD#total", "7*3", ""},
        {"#MOD#local", "5", ""},
        {"#MOD#small", "300", ""}, // an unsigned char keeps 300's low byte
        {"#MOD#ratio", "2.5", ""},
        {"#MOD#list", "9", "Scalar type expected|"},
        {"#MOD#nosuch", "9", "Undefined symbol|"},
        {"#MOD#total", "1+", "Missing operand|"},
    };
    for (const Modify& m : modifies) {
        Neighbour::AddWatchText(m.watch, 2);
        auto* watches = LastWindowOf<WatchWindow>();
        ASSERT_NE(watches, nullptr);
        // Item 0 has to be the watch just added, because the error expected in a row is about that
        // row's own name.
        watches->grid.CurItem = 0;
        // Cleared for each row, so that an error from the previous one is not taken for this
        // one's.
        Messages().clear();
        // The operator types the value into the real prompt.
        QTimer::singleShot(0, [&m] {
            // This runs inside the prompt's own event loop, while the EvCommand below is waiting
            // for the prompt to close. It therefore has to be queued before the command, and the
            // reference to m is still good when it is used.
            auto* prompt = ActiveDialogs().empty() ? nullptr : dynamic_cast<PromptBox*>(ActiveDialogs().back());
            ASSERT_NE(prompt, nullptr);
            prompt->Combo()->Combo()->setEditText(m.typed);
            prompt->CmOk();
        });
        watches->EvCommand(CM_WATCH_MODIFY, false);
        EXPECT_EQ(ScriptFixture::Errors(), m.error) << m.watch << " = " << m.typed;
    }
    source->EvCommand(CM_SRC_RUN, false);
    // Printed by the script itself once it goes on, so the new values are in its real variables:
    // 7*3 is 21, local is 5, 300 less 256 is 44, and 2.5 times 10 is 25. The refused writes left
    // list[0] at 0 and total at 21.
    EXPECT_EQ(fixture.Output(), "21 5 44 25 0|");
    EXPECT_EQ(FindCommandFile("MOD"), nullptr);
}

TEST_F(EProcWindowTest, ARightClickMovesTheCaretBeforeTheLocalMenuOpens)
{
    EProcWindow* window = OpenSource("RIGHT", kSource);
    // Column 3 of row 4, both zero-based, is away from where the caret starts, so the checks at
    // the end can tell whether it moved.
    const QPoint point(window->grid.CellX(3), window->grid.CellY(4) + 2);
    // The menu opened by the press runs its own event loop and would keep mousePress from
    // returning. The timer, queued beforehand, fires inside that loop and closes the menu.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mousePress(window->viewport(), Qt::RightButton, Qt::NoModifier, point);
    EXPECT_EQ(window->doc.CaretLine(), 4u);
    EXPECT_EQ(window->doc.CaretColumn(), 3u);
}

// Each debugger command is one right click away: the window's local menu offers it, enabled as
// its toolbar button is, and choosing it runs the command on the clicked line.
TEST_F(EProcWindowTest, TheLocalMenuOffersAndRunsEveryDebuggerCommand)
{
    static std::vector<std::string> watched;
    watched.clear();
    Neighbour::SymbolHooks().addWatchText = [](const char* text, uint16_t, uint32_t) { watched.emplace_back(text); };
    SetLocalMenuLoader(&LoadLocalMenuResource);
    EProcWindow* window = OpenSource("MENU", kSource);
    ASSERT_NE(window, nullptr);
    const uint32_t commands[] = {CM_SRC_STEP,    CM_SRC_RUN,    CM_SRC_RUNTOCURSOR, CM_SRC_TOGGLEBREAK,
                                 CM_SRC_RESTART, CM_SRC_ORIGIN, CM_SRC_NEWPC,       CM_SRC_ADDWATCH};
    uint32_t chosen = 0;
    std::map<uint32_t, bool> offered; // command -> enabled, as the menu offered it
    // Takes the place of showing the menu: it records how the menu offered the commands under test
    // and returns the entry to trigger, so no popup has to be closed.
    SetLocalMenuRunner([&](QMenu& popup, const QPoint&) -> QAction* {
        offered.clear();
        // Stays null when no entry carries the chosen command, which stands for a menu dismissed
        // without a choice.
        QAction* pick = nullptr;
        for (QAction* a : popup.actions()) {
            const uint32_t id = MenuCommandOf(a);
            // Entries outside the list are ignored, so the menu may hold other commands without
            // upsetting the exact comparison of the map below.
            if (std::find(std::begin(commands), std::end(commands), id) != std::end(commands))
                offered[id] = a->isEnabled();
            if (id == chosen)
                pick = a;
        }
        return pick;
    });
    // A right click on (line, column), counted from 1, choosing the command.
    auto choose = [&](uint32_t line, uint32_t column, uint32_t id) {
        // Set before the click, because the runner reads it while the click is still being
        // handled.
        chosen = id;
        const QPoint point(window->grid.CellX(column - 1), window->grid.CellY(line - 1) + 2);
        QTest::mouseClick(window->viewport(), Qt::RightButton, Qt::NoModifier, point);
    };
    // Without a script only the commands that load one are enabled.
    choose(1, 1, 0);
    EXPECT_EQ(offered, (std::map<uint32_t, bool>{{CM_SRC_STEP, true},
                                                 {CM_SRC_RUN, true},
                                                 {CM_SRC_RUNTOCURSOR, true},
                                                 {CM_SRC_TOGGLEBREAK, true},
                                                 {CM_SRC_RESTART, false},
                                                 {CM_SRC_ORIGIN, false},
                                                 {CM_SRC_NEWPC, false},
                                                 {CM_SRC_ADDWATCH, false}}));
    struct Pick {
        uint32_t line, column;
        uint32_t id;
        uint32_t current;   // the current line afterwards
        uint32_t caretLine; // the caret's line afterwards
    } const picks[] = {
        {1, 1, CM_SRC_STEP, 11, 11},
        {13, 1, CM_SRC_TOGGLEBREAK, 11, 13},
        {1, 1, CM_SRC_RUN, 13, 13},
        {13, 1, CM_SRC_TOGGLEBREAK, 13, 13},
        {10, 1, CM_SRC_NEWPC, 10, 10},
        {2, 1, CM_SRC_ORIGIN, 10, 10},
        {10, 5, CM_SRC_ADDWATCH, 10, 10},
        {13, 1, CM_SRC_RUNTOCURSOR, 13, 13},
    };
    for (const Pick& pick : picks) {
        choose(pick.line, pick.column, pick.id);
        ASSERT_TRUE(offered.count(pick.id)) << pick.id;
        // The map holds what the menu offered before the command ran, so this tells whether the
        // command was available at the moment of the click.
        EXPECT_TRUE(offered[pick.id]) << pick.id;
        EXPECT_EQ(CurrentLine(window), pick.current) << pick.id;
        EXPECT_EQ(window->doc.CaretLine() + 1, pick.caretLine) << pick.id;
    }
    EXPECT_EQ(window->LineFlags(13) & LineBreakpoint, 0u);
    EXPECT_EQ(watched, std::vector<std::string>{"#MENU#n"});
    // With the script stopped every command is enabled.
    const uint16_t before = window->Script()->id;
    choose(1, 1, CM_SRC_RESTART);
    for (const auto& [id, enabled] : offered)
        EXPECT_TRUE(enabled) << id;
    ASSERT_NE(window->Script(), nullptr);
    EXPECT_NE(window->Script()->id, before);
    // The runner refers to local variables of this test, so it has to be removed before they go
    // out of scope; a menu opened later would otherwise use dead references.
    SetLocalMenuRunner(nullptr);
    SetLocalMenuLoader(nullptr);
    Neighbour::SymbolHooks().addWatchText = nullptr;
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(EProcWindowTest, DebugAndExecScriptWithDebugShowTheScriptInTheWindow)
{
    // The script stops in Debug() before it reaches printf, so Run returns with no output yet.
    EXPECT_EQ(Run("void main() { Debug(); printf(\"after\"); }", "DEBUGGED"), "");
    EProcWindow* window = LastWindowOf<EProcWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Script(), nullptr);
    EXPECT_EQ(window->ScriptName(), "DEBUGGED");
    EXPECT_EQ(StateOf("DEBUGGED"), ScriptState::Stopped);
    EXPECT_NE(window->FileName().find("DEBUGGED.CMD"), std::string::npos);
    window->EvCommand(CM_SRC_RUN, false);
    EXPECT_EQ(fixture.Output(), "after");
    EXPECT_EQ(FindCommandFile("DEBUGGED"), nullptr);

    // ExecScript with debug 1 loads the script into the window without running it.
    Write("SHOWN.CMD", "void main() { printf(\"shown ran\"); }\n");
    Run("void main() { ExecScript(\"SHOWN\", \"\", \"\", 1, 0); }", "STARTER");
    ASSERT_NE(FindCommandFile("SHOWN"), nullptr);
    // SHOWN would have printed "shown ran" had it been executed; the output still holds just the
    // text of the earlier script.
    EXPECT_EQ(fixture.Output(), "after");
    bool shown = false;
    // The panes are searched for the one holding the script, because the window of the first part
    // is still open and either it or a new one may have taken SHOWN.
    for (PWindow* pane : ListedPanes())
        if (auto* source = dynamic_cast<EProcWindow*>(pane); source && source->Script() == FindCommandFile("SHOWN"))
            shown = true;
    EXPECT_TRUE(shown);
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(EProcWindowTest, TheDesktopKeepsTheScriptName)
{
    EProcWindow* window = OpenSource("DESK", kSource);
    window->EvCommand(CM_SRC_STEP, false);
    INIStream ini((fixture.Dir() / "desk.dsk").string());
    ini.section = "Source";
    ASSERT_TRUE(window->SaveState(ini));
    ::OpenEProcWindow();
    EProcWindow* restored = LastWindowOf<EProcWindow>();
    // Makes sure that a second window does the loading; the first one would pass the checks below
    // simply by still having its own state.
    ASSERT_NE(restored, window);
    ASSERT_TRUE(restored->LoadState(ini));
    EXPECT_EQ(restored->ScriptName(), "DESK");
    EXPECT_EQ(restored->FullFileName(), window->FullFileName());
    // Restoring brings back the name and the file but does not attach a script, even though DESK
    // is still stopped in the first window.
    EXPECT_EQ(restored->Script(), nullptr);
}

// The operator closes the window while its own command runs the script, at a pump of the run or
// of a built-in that waits: the run goes on, and nothing touches the window afterwards.
TEST_F(EProcWindowTest, ClosingTheWindowWhileItsOwnCommandRunsTheScript)
{
    // Lets Qt events be served from within a running script, so that the queued close can arrive
    // while EvCommand is still on the call stack.
    SetPumpHook([] { QCoreApplication::processEvents(); });
    const char* const source = "int n;\n"
                               "void main()\n"
                               "{\n"
                               "    int i;\n"
                               "    for (i = 0; i < 2000; i++) n = n + 1;\n"
                               "    delay(5);\n"
                               "    n = 7;\n"
                               "}\n";
    struct Case {
        const char* what;
        uint32_t command;    // 0: a double click on the caret line
        uint32_t caretLine;  // where the caret stands, 0: where the script stands
        uint32_t standOn;    // the line the script is run to first, 0: none
        uint32_t restsOn;    // the line the script stops on, 0: it ends
    } const cases[] = {
        {"Run", CM_SRC_RUN, 0, 0, 0},
        {"Run to cursor", CM_SRC_RUNTOCURSOR, 7, 0, 7},
        {"a double click", 0, 7, 0, 7},
        {"Step over a line that waits", CM_SRC_STEP, 0, 6, 7},
    };
    for (const Case& c : cases) {
        // The position in the array makes the name different for each case, CLOSED0 to CLOSED3, so
        // a script left stopped by one case is not found by the next.
        const std::string name = "CLOSED" + std::to_string(&c - cases);
        EProcWindow* window = OpenSource(name, source);
        ASSERT_NE(window, nullptr);
        if (c.standOn) {
            CaretToLine(window, c.standOn);
            window->EvCommand(CM_SRC_RUNTOCURSOR, false);
            ASSERT_EQ(CurrentLine(window), c.standOn) << c.what;
        }
        if (c.caretLine)
            CaretToLine(window, c.caretLine);
        // A QPointer becomes null when its object is destroyed, so the end of the window can be
        // checked without touching it. The plain window pointer must not be used once the command
        // below has run.
        QPointer<BaseWindow32> frame = window->Frame32();
        ASSERT_FALSE(frame.isNull());
        // The first pump serves the close, as it serves the frame's close box.
        QTimer::singleShot(0, frame.data(), [frame] { frame->close(); });
        if (c.command) {
            window->EvCommand(c.command, false);
        } else {
            const uint32_t row = c.caretLine - 1 - window->doc.View().Top();
            QTest::mouseDClick(window->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(window->grid.CellX(2), window->grid.CellY(row) + 2));
        }
        // Objects released with deleteLater are destroyed when a DeferredDelete event is handled.
        // The test runs no main event loop that would do it, so those events are sent here before
        // the frame is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << c.what;
        // Looked up by name, as the window that used to lead to the script no longer exists.
        CommandFile* script = FindCommandFile(name);
        if (!c.restsOn) {
            EXPECT_EQ(script, nullptr) << c.what << ": the run goes on to the script's end";
        } else {
            ASSERT_NE(script, nullptr) << c.what;
            // LineFlags went away with the window, so the resting line is worked out from the
            // script's position through its line table.
            const LineNumber* line = FindLineAtPosition(script->Position());
            ASSERT_NE(line, nullptr) << c.what;
            EXPECT_EQ(line->line, c.restsOn) << c.what;
            EXPECT_EQ(Value("#" + name + "#n"), "2000") << c.what;
        }
        EXPECT_EQ(fixture.Errors(), "") << c.what;
    }
    SetPumpHook(nullptr);
}

TEST_F(EProcWindowTest, Command20550OpensASourceWindow)
{
    // Counted beforehand so that the check measures what this one command adds, whatever panes are
    // already listed.
    const size_t before = ListedPanes().size();
    Neighbour::OpenEProcWindow();
    EProcWindow* window = LastWindowOf<EProcWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ListedPanes().size(), before + (AutoWatchPane ? 2u : 1u));
    EXPECT_EQ(window->WindowKind(), uint32_t{ScriptSourceKind});
    EXPECT_EQ(window->FileName(), "?noname?");
    EXPECT_NE(window->RightPane(), nullptr);
    bool enabled = true;
    ASSERT_TRUE(window->FindEnabler(CM_SRC_STEP, enabled));
    // With no file in the window there is nothing to step through, so Step is disabled. The
    // variable starts as true, so the enabler has to change it.
    EXPECT_FALSE(enabled);
}

} // namespace
} // namespace scripttest
