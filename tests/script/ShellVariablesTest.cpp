// The shell's built-in variables in [System], read and written by compiled scripts: the texts,
// the runtime's error number, the stores that are refused, the editor variables following the
// editor windows, the window list, the chip; the services for script variables; and what the
// end of a run does with a running device operation.
#include "ScriptTestSupport.h"

#include "common/ProgramName.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"
#include "programmer/Chip.h"
#include "script/CompilePath.h"
#include "script/ScriptVariables.h"
#include "script/builtins/ShellVariables.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace scripttest;

namespace {

// Fixes the program name, because ApplName reads it and the expected texts depend on it; a test
// that selects another name sets this one again before it ends.
class ShellVariables : public CompiledScriptTest {
protected:
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        SetCurrentProgramName("ZENTA");
    }
};

// What the test expects of one variable. In the table cls 2 goes with the array handlers and cls 1
// without them; count alone does not mark an array, as LastMemAccAddr has 128 with cls 1.
struct Row {
    const char* name;
    uint16_t cls, type, count;
    // setter stands for a set handler; array stands for getElement and getCount, which must be
    // present or absent together.
    bool setter, array;
};

// The shell's variables in table order, with their class, type, declared count and handlers.
const Row kRows[] = {
    {"WorkFieldWidth", 1, 5, 1, false, false},    {"WorkFieldHeight", 1, 5, 1, false, false},
    {"ApplName", 2, 2, 1, false, true},           {"DesktopName", 2, 2, 1, false, true},
    {"SystemDir", 2, 2, 1, false, true},          {"errno", 1, 6, 1, true, false},
    {"_fmode", 1, 6, 1, true, false},             {"MainWindowHandle", 1, 5, 1, false, false},
    {"WindowHandles", 2, 5, 1, false, true},      {"NumWindows", 1, 6, 1, false, false},
    {"SelectedString", 2, 2, 128, false, true},   {"LastMemAccAddr", 1, 7, 128, false, false},
    {"LastMemAccAddrSpace", 1, 5, 1, false, false}, {"LastMemAccLen", 1, 6, 1, false, false},
    {"LastMemAccType", 1, 6, 1, false, false},    {"Frequency", 1, 7, 1, true, false},
    {"TimeCounter", 1, 9, 1, false, false},       {"Hardware", 1, 6, 1, false, false},
    {"Demo", 1, 6, 1, false, false},              {"LastMessageInt", 1, 5, 1, true, false},
    {"LastMessageLong", 1, 7, 1, true, false},    {"InsertMode", 1, 6, 1, true, false},
    {"CaseSensitive", 1, 6, 1, true, false},      {"WholeWords", 1, 6, 1, true, false},
    {"RegularExpressions", 1, 6, 1, true, false}, {"BlockCol1", 1, 6, 1, false, false},
    {"BlockCol2", 1, 6, 1, false, false},         {"BlockLine1", 1, 6, 1, false, false},
    {"BlockLine2", 1, 6, 1, false, false},        {"BlockStatus", 1, 6, 1, false, false},
    {"CurLine", 1, 6, 1, true, false},            {"CurCol", 1, 6, 1, true, false},
    {"LastFoundString", 2, 2, 256, false, true},
};

} // namespace

// The first row is searched for rather than expected at a fixed index, so other globals may come
// before the table; from there on the rows must follow each other without a gap.
TEST_F(ShellVariables, AllThirtyThreeAreRegisteredInTableOrderBeforeTheFunctions)
{
    auto& globals = SystemScript()->globals;
    size_t first = 0;
    while (first < globals.size() && globals[first]->name != "WorkFieldWidth")
        ++first;
    // The extra one leaves room for the function read after the loop: 33 rows starting at index 0
    // need 34 globals. When the first name is not found, first equals the size and the test stops
    // here, before an index goes past the end.
    ASSERT_LE(first + std::size(kRows) + 1, globals.size());
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        auto* symbol = dynamic_cast<SystemSymbol*>(globals[first + i].get());
        ASSERT_NE(symbol, nullptr) << row.name;
        EXPECT_EQ(symbol->name, row.name);
        EXPECT_EQ(symbol->cls, row.cls) << row.name;
        EXPECT_EQ(symbol->type, row.type) << row.name;
        EXPECT_EQ(symbol->count, row.count) << row.name;
        EXPECT_EQ(symbol->storageClass, 1) << row.name;
        // The flag is 1 even for rows with a setter, such as errno, so it does not tell whether a
        // script can store; the set handler does.
        EXPECT_EQ(symbol->readOnly, 1) << row.name;
        EXPECT_NE(symbol->row->get, nullptr) << row.name;
        EXPECT_EQ(symbol->row->set != nullptr, row.setter) << row.name;
        EXPECT_EQ(symbol->row->getElement != nullptr, row.array) << row.name;
        EXPECT_EQ(symbol->row->getCount != nullptr, row.array) << row.name;
        // No row takes a store into an element or a block, which is why writing ApplName[0] is
        // refused in a later test.
        EXPECT_EQ(symbol->row->setElement, nullptr) << row.name;
        EXPECT_EQ(symbol->row->setBlock, nullptr) << row.name;
        // Found through the sorted index, by exact name only.
        EXPECT_EQ(FindPublicSymbol(row.name), symbol);
    }
    EXPECT_EQ(globals[first + std::size(kRows)]->name, "Wait");
    EXPECT_EQ(FindPublicSymbol("curLine"), nullptr);
    EXPECT_EQ(FindPublicSymbol("APPLNAME"), nullptr);
}

TEST_F(ShellVariables, LookupsOfBuiltInNamesAreCaseSensitive)
{
    // The lower-case name matches no built-in, so the external symbol stays unresolved and main
    // prints nothing.
    Run("extern int curLine;\nvoid main() { int x; x = curLine; printf(\"read\"); }");
    EXPECT_EQ(fixture.Output(), "");
    EXPECT_NE(fixture.Errors().find("External symbol 'curLine' not found"), std::string::npos) << fixture.Errors();
}

TEST_F(ShellVariables, AStoreIntoAVariableWithoutSetterIsRefused)
{
    // The built-in declarations make it const; a script that declares it again gets as far as
    // the interpreter, which refuses the store.
    Run("extern unsigned int WorkFieldWidth;\nvoid main() { WorkFieldWidth = 5; printf(\"stored\"); }");
    EXPECT_EQ(fixture.Output(), "");
    EXPECT_NE(fixture.Errors().find("Attempt to modify a read-only symbol\n\nScript name: T"), std::string::npos)
        << fixture.Errors();
    fixture.TerminateAllCommandFilesForTests();
    // The second run expects the same error text as the first, so a message left over from the
    // first would satisfy it.
    Messages().clear();
    Run("extern char ApplName[];\nvoid main() { ApplName[0] = 'X'; }");
    EXPECT_NE(fixture.Errors().find("Attempt to modify a read-only symbol"), std::string::npos) << fixture.Errors();
    // The refused store must leave the program's own name as it was, not just report an error.
    EXPECT_STREQ(CurrentProgramName(), "ZENTA");
}

TEST_F(ShellVariables, ErrnoIsTheRuntimesErrorNumber)
{
    // The failed fopen leaves 2, no such file, which is copied at once because the stores after it
    // overwrite the same number. Reading back 34 and then -1 shows that a store reaches the
    // variable and that its value is signed.
    EXPECT_EQ(Run("void main() { unsigned long f; int missing, set;\n"
                  " f = fopen(\"no/such/file\", \"r\"); missing = errno;\n"
                  " errno = 34; set = errno; errno = -1;\n"
                  " printf(\"%d %d %d\", missing, set, errno); }"),
              "2 34 -1")
        << fixture.Errors();
    EXPECT_EQ(fixture.Errors(), "");
}

TEST_F(ShellVariables, TextVariablesReadTheirTextsUpToTheTerminator)
{
    // ZENTA has five letters, so ApplName[5] is the terminator and prints as 0; it is the last
    // index allowed, since the count is 5 + 1 = 6.
    EXPECT_EQ(Run("void main() { printf(\"%s|%s|%d\", ApplName, SystemDir, ApplName[5]); }"),
              "ZENTA|" + ProgramDir() + "|0")
        << fixture.Errors();
    EXPECT_EQ(fixture.Errors(), "");

    // Past the terminator the interpreter's bound, the count function's length + 1, refuses the
    // index (it reads element 0 instead, but the failing statement goes no further).
    Messages().clear();
    // The number in the error is the highest valid index, not the count: with a count of 6 it says
    // 5.
    Run("void main() { printf(\"%c\", ApplName[200]); }", "B");
    EXPECT_NE(fixture.Errors().find("Array index (200) for 'ApplName' out of range (5)"), std::string::npos)
        << fixture.Errors();

    // The name follows the selected programmer.
    fixture.TerminateAllCommandFilesForTests();
    Messages().clear();
    // The text is read at each access and not kept from registration, so a script run after the
    // change sees the new name.
    SetCurrentProgramName("ZP48");
    EXPECT_EQ(Run("void main() { printf(\"%s %d\", ApplName, _fmode); }", "C"), "ZP48 16384") << fixture.Errors();
    SetCurrentProgramName("ZENTA");
}

TEST_F(ShellVariables, ValuesOfLaterBuiltInsAreKeptForTheScripts)
{
    // Set from C++ and read by the script, while the three stores in the script go the other way
    // and are checked in ShellValues afterwards.
    ShellValues().lastMemAccAddr = 0x12345678;
    ShellValues().lastMemAccLen = 4;
    std::strcpy(ShellValues().selectedString, "Second");
    EXPECT_EQ(Run("void main() { LastMessageInt = 7; LastMessageLong = 0x10000; _fmode = 0x8000;\n"
                  " printf(\"%lX %d %s %u %d\", LastMemAccAddr, LastMemAccLen, SelectedString, LastMessageInt,\n"
                  " LastFoundString[0]); }"),
              "12345678 4 Second 7 0")
        << fixture.Errors();
    EXPECT_EQ(ShellValues().lastMessageInt, 7);
    EXPECT_EQ(ShellValues().lastMessageLong, 0x10000u);
    // 0x8000 does not fit a signed 16-bit number and is held as -32768. Without the cast the
    // comparison would be between -32768 and 32768 and fail, though the bits are the same.
    EXPECT_EQ(ShellValues().scriptFileMode, int16_t(0x8000));
    // These values are shared by the whole process, so they go back to their defaults before the
    // next test reads them.
    ShellValues() = ShellVariableValues();
}

namespace {

// A chip whose clock and running state the tests set.
class ClockChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 0; }
    // Zero makes a store into Frequency fail before it reaches SetFrequency; the tests switch it
    // to 1 to let stores through.
    uint16_t CanSetFrequency() override { return settable; }
    void SetFrequency(uint32_t hz) override { frequency = hz; }
    uint32_t GetFrequency() override { return frequency; }
    bool IsRunning() override { return running; }
    // Counted rather than acted on: running stays as the test set it, so a test can tell one stop
    // from two.
    void Stop() override { ++stops; }
    uint16_t settable = 0;
    uint32_t frequency = 4000000;
    bool running = false;
    int stops = 0;
};

// Puts a ClockChip in place as the current chip for the life of the object and gives back the
// former one at the end, also when a failed ASSERT leaves the test early. The global pointer
// refers to a member of this object, so the object must outlive each script run that uses the
// chip.
class ChipInPlace {
public:
    // The former chip is read in the initializer, before the body replaces it.
    ChipInPlace() : old_(TheChip()) { SetTheChip(&chip); }
    ~ChipInPlace() { SetTheChip(old_); }
    ClockChip chip;

private:
    Chip* old_;
};

} // namespace

// Goes through the refusals in turn: no chip, a chip whose clock cannot be set, and a value that
// is not a frequency. Only the last store gets through to the chip.
TEST_F(ShellVariables, ChipVariablesReadTheChipAndFrequencyStoresFollowIt)
{
    // Without a chip the clock cannot be set.
    Run("void main() { Frequency = 1000; }", "A");
    EXPECT_NE(fixture.Errors().find("Clock frequency cannot be modified"), std::string::npos) << fixture.Errors();
    fixture.TerminateAllCommandFilesForTests();
    Messages().clear();

    ChipInPlace in;
    in.chip.hardware = 1;
    // Makes Demo read 1; it is taken out again right after the run because the hooks are shared
    // with the other tests.
    ZentaFrameHooks().demonstration = [] { return true; };
    EXPECT_EQ(Run("void main() { printf(\"%lu %d %d %.1f\", Frequency, Hardware, Demo, TimeCounter); }"),
              "4000000 1 1 0.0")
        << fixture.Errors();
    ZentaFrameHooks().demonstration = nullptr;
    // Output adds up over the runs until the scripts are ended and the messages cleared, so this
    // is still the text of the run before: the refused script printed nothing.
    EXPECT_EQ(Run("void main() { Frequency = 1000; }", "B"), "4000000 1 1 0.0");
    EXPECT_NE(fixture.Errors().find("Clock frequency cannot be modified"), std::string::npos) << fixture.Errors();
    // The clock keeps its starting value, so the refusal came before SetFrequency was called.
    EXPECT_EQ(in.chip.frequency, 4000000u);

    fixture.TerminateAllCommandFilesForTests();
    Messages().clear();
    in.chip.settable = 1;
    // With the clock settable the value itself is checked, and 0 gives a different error from the
    // one above.
    Run("void main() { Frequency = 0; }", "C");
    EXPECT_NE(fixture.Errors().find("Invalid frequency: 0 Hz"), std::string::npos) << fixture.Errors();
    fixture.TerminateAllCommandFilesForTests();
    Messages().clear();
    Run("void main() { Frequency = 11059200; }", "D");
    EXPECT_EQ(fixture.Errors(), "");
    EXPECT_EQ(in.chip.frequency, 11059200u);
}

namespace {

// Two simple editor windows in the main window's MDI area.
class EditorVariables : public ShellVariables {
protected:
    void SetUp() override
    {
        ShellVariables::SetUp();
        ResetEditorOptions();
        // Nothing in TearDown removes the kind, so a later test in the same process can find it
        // registered already.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        // The tests replace the frame's client area with their own, and TearDown needs the former
        // one to put back.
        oldClient_ = Frame().client;
        Frame().client = area.get();
    }
    void TearDown() override
    {
        // Done before the area is destroyed, so the frame does not keep a pointer to a deleted
        // client.
        Frame().client = oldClient_;
        area.reset();
        ResetEditorOptions();
        ShellVariables::TearDown();
    }
    // Opens a frame with one editor pane holding a new text of the given number of lines. A test
    // uses the returned pane but does not delete it; the frame is a window of the area and goes
    // with it.
    EditorWindow* Open(int lines)
    {
        // A frame joins the main window's MDI area by itself.
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        // Added by hand only when the frame has not joined an area already, which would otherwise
        // add it twice.
        if (!frame->mdiArea())
            area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        pane->NewFile();
        // Counts from 1 because a new file has one line to begin with: Open(10) adds nine line
        // breaks and Open(1) none.
        for (int i = 1; i < lines; ++i)
            pane->doc.CmNewLine();
        // The line breaks have moved the caret down; the tests count on finding it in the first
        // line.
        pane->doc.GotoFileStart();
        return pane;
    }
    // Makes the pane's frame the active window and lets the events run, so that the change of the
    // active editor has taken effect before a script asks for it.
    void Activate(EditorWindow* pane)
    {
        area->setActiveSubWindow(pane->Frame32());
        QApplication::processEvents();
    }

    std::unique_ptr<QMdiArea> area;
    QMdiArea* oldClient_ = nullptr;
};

} // namespace

TEST_F(EditorVariables, WithoutAnEditorWindowTheyReportIt)
{
    Run("void main() { int x; x = CurLine; }");
    EXPECT_NE(fixture.Errors().find("Unable to find suitable editor window"), std::string::npos) << fixture.Errors();
}

TEST_F(EditorVariables, FollowTheActiveEditorWindowAndMoveItsCaret)
{
    EditorWindow* a = Open(10);
    EditorWindow* b = Open(10);
    Activate(a);
    EXPECT_EQ(Run("void main() { CurLine = 5; CurCol = 3; printf(\"%d,%d \", CurLine, CurCol); }"), "5,3 ")
        << fixture.Errors();
    EXPECT_EQ(a->doc.CaretLine(), 4u);
    EXPECT_EQ(a->doc.CaretColumn(), 2u);
    // The other window keeps its caret, so the store went to the active editor and not to both.
    EXPECT_EQ(b->doc.CaretLine(), 0u);

    Activate(b);
    // The leading 5,3 is output of the run before. The new part is 1 0: the caret of b is still in
    // its first line, and insert mode reads back as just stored.
    EXPECT_EQ(Run("void main() { InsertMode = 0; printf(\"%d %d\", CurLine, InsertMode); }", "B"), "5,3 1 0")
        << fixture.Errors();
    // Insert mode belongs to the view, so switching it off in b leaves a as it was.
    EXPECT_FALSE(b->doc.View().InsertMode());
    EXPECT_TRUE(a->doc.View().InsertMode());

    // No editor window active: the one used last.
    area->setActiveSubWindow(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Run("void main() { CurLine = 8; }", "C"), "5,3 1 0") << fixture.Errors();
    EXPECT_EQ(b->doc.CaretLine(), 7u);
    EXPECT_EQ(a->doc.CaretLine(), 4u);
}

TEST_F(EditorVariables, BlockCornersCountFromOneForColumnAndStreamBlocksOnly)
{
    EditorWindow* a = Open(10);
    Activate(a);
    a->doc.View().SetBlock(BlockState{BlockStream, 2, 4, 0, 6});
    const char* source = "void main() { printf(\"%d %d %d %d %d|\", BlockStatus, BlockLine1, BlockLine2, BlockCol1, BlockCol2); }";
    EXPECT_EQ(Run(source), "3 3 5 1 7|") << fixture.Errors();
    BlockState lines = a->doc.View().Block();
    // Only the kind changes and the corners stay in the state, so the four zeros that the script
    // reads come from the kind of block and not from empty corners.
    lines.BlockStat = BlockLines;
    a->doc.View().SetBlock(lines);
    EXPECT_EQ(Run(source, "B"), "3 3 5 1 7|1 0 0 0 0|") << fixture.Errors();
}

TEST_F(EditorVariables, SearchOptionsAreTheEditorsShared)
{
    // Set from C++ and not touched by the script, which must read it as WholeWords: both sides use
    // the same option.
    SrcWholeWords = 1;
    // CaseSensitive = 5 reads back as 1, so a store keeps only whether the value is zero.
    // RegularExpressions is switched on and off again to show that 0 is stored as well.
    EXPECT_EQ(Run("void main() { CaseSensitive = 5; RegularExpressions = 1; RegularExpressions = 0;\n"
                  " printf(\"%d %d %d\", CaseSensitive, WholeWords, RegularExpressions); }"),
              "1 1 0")
        << fixture.Errors();
    EXPECT_EQ(SrcCaseSensitive, 1);
    EXPECT_EQ(SrcRegExprs, 0);
}

TEST_F(EditorVariables, TheWindowListGivesCountAndHandles)
{
    EditorWindow* a = Open(1);
    EditorWindow* b = Open(1);
    ASSERT_EQ(WindowList().count, 2u);
    // The handles are expected in the order the windows were opened, a at index 0 and b at index
    // 1.
    const std::string expected = "2 " + std::to_string(WindowHandleOf(a)) + " " + std::to_string(WindowHandleOf(b));
    EXPECT_EQ(Run("void main() { printf(\"%d %lu %lu\", NumWindows, WindowHandles[0], WindowHandles[1]); }"), expected)
        << fixture.Errors();
    // Passing the array itself fails before printf writes anything, so the output is still that of
    // the first run.
    EXPECT_EQ(Run("void main() { printf(\"%u\", WindowHandles); }", "B"), expected);
    // Found at position 0, so nothing is reported ahead of it.
    EXPECT_EQ(fixture.Errors().find("'WindowHandles' cannot be passed as a parameter"), 0u) << fixture.Errors();
    // The phrase stands at position 16 of the first message, after the quoted name. A search from
    // 50 skips that one and would find only a second report.
    EXPECT_EQ(fixture.Errors().find("cannot be passed", 50), std::string::npos) << "reported once";
}

// The whole WindowHandles array is refused for a script function's parameter as for a built-in's;
// an element passes as any value.
TEST_F(EditorVariables, WindowHandlesIsNotPassedWholeToAScriptFunction)
{
    EditorWindow* a = Open(1);
    const std::string handle = std::to_string(WindowHandleOf(a));
    // Each case is a whole script with the output and the error expected. The second function does
    // not touch its parameter, so its refusal belongs to the passing of the array and not to the
    // reading of an element.
    struct Case {
        const char* source;
        std::string output;
        const char* error; // the errors contain it; none when empty
    } const cases[] = {
        {"void Show(const unsigned int h[]) { printf(\"%u\", h[0]); }\n"
         "void main() { Show(WindowHandles); printf(\"after\"); }",
         "", "'WindowHandles' cannot be passed as a parameter\n\nScript name: W\n"},
        {"void Show(const unsigned int h[]) { printf(\"none\"); }\n"
         "void main() { Show(WindowHandles); }",
         "", "'WindowHandles' cannot be passed as a parameter\n"},
        {"void Show(unsigned int h) { printf(\"%u|\", h); }\n"
         "void main() { Show(WindowHandles[0]); printf(\"after\"); }",
         handle + "|after", ""},
        // A parameter the function may write is refused by the compiler already.
        {"void Show(unsigned int h[]) { h[0] = 0; }\nvoid main() { Show(WindowHandles); }", "",
         "Argument 1 of 'Show': the function writes into the read-only array 'WindowHandles'"},
    };
    for (const Case& c : cases) {
        // Errors would otherwise add up from case to case, and the third case expects none.
        Messages().clear();
        EXPECT_EQ(Run(c.source, "W"), c.output) << c.source;
        const std::string errors = fixture.Errors();
        // An empty text asks for no errors at all, since searching for an empty string would
        // succeed on any message.
        if (*c.error)
            EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        else
            EXPECT_EQ(errors, "");
        // The refusal must be the only report; a second message about a write would mean that the
        // call had gone on.
        EXPECT_EQ(errors.find("Attempt to write"), std::string::npos) << errors;
        // Each case loads its script under the same name and compares the complete output, so the
        // previous one has to be gone first.
        ScriptFixture::TerminateAllCommandFilesForTests();
    }
}

// ---- Services for script variables ------------------------------------------------------

TEST_F(ShellVariables, ScriptVariablesAreDescribedReadAndTestedForTexts)
{
    // A script without a main function stays loaded with its publics.
    Run("public char name[8] = \"abc\";\npublic unsigned char bytes[4];\npublic long l[3] = {1, 70000, 3};\n"
        "public int n = 5;\n",
        "V");
    // The later checks look up V's publics, so the test stops here if V did not stay loaded.
    ASSERT_NE(FindCommandFile("V"), nullptr) << fixture.Errors();

    ScriptVariableDescriptor d;
    ASSERT_TRUE(DescribeScriptVariable(d, "l", ""));
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.cls, 2);
    EXPECT_EQ(d.type, 8);
    // The first argument is an offset in bytes and not an index: 4 is the second four-byte
    // element. 70000 needs more than 16 bits, so a read that was too short would show.
    EXPECT_EQ(ReadScriptVariable(4, *d.symbol), 70000u);
    // Three elements of four bytes end at offset 12, and reading from there gives 0 instead of
    // failing.
    EXPECT_EQ(ReadScriptVariable(12, *d.symbol), 0u) << "past the end";
    ASSERT_TRUE(DescribeScriptVariable(d, "name", ""));
    EXPECT_EQ(ReadScriptVariable(1, *d.symbol), uint32_t('b'));
    ASSERT_TRUE(DescribeScriptVariable(d, "n", ""));
    EXPECT_EQ(ReadScriptVariable(0, *d.symbol), 5u);
    ASSERT_TRUE(DescribeScriptVariable(d, "ApplName", ""));
    // The length of ZENTA plus the terminator, taken from the count at this moment and not from
    // the declared count of 1.
    EXPECT_EQ(d.count, 6);
    EXPECT_FALSE(DescribeScriptVariable(d, "missing", ""));

    // A text names a string only with the two marks in front and only when the variable is an
    // array of single bytes, signed or not. Arrays of wider elements, plain numbers and unknown
    // names are all refused.
    const struct {
        const char* text;
        bool string;
    } cases[] = {
        {"##name", true},   {"##bytes", true},   {"##ApplName", true}, {"##l", false},
        {"##n", false},     {"##missing", false}, {"##WindowHandles", false},
        {"name", false},    {"#name", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsScriptString(c.text), c.string) << c.text;

    // A script text looks as the current script sees it: there must be one.
    const InterpreterContext saved = Interp();
    Interp().lookupScript = nullptr;
    Interp().currentId = 0;
    EXPECT_FALSE(IsScriptString("#V#name"));
    Interp().lookupScript = FindCommandFile("V");
    EXPECT_TRUE(IsScriptString("#V#name"));
    // The part between the marks does not choose the script: with V as the lookup script, any text
    // there finds V's variable.
    EXPECT_TRUE(IsScriptString("#anything#bytes"));
    Interp().lookupScript = saved.lookupScript;
    Interp().currentId = saved.currentId;
}

// ---- The end of a run ------------------------------------------------------------------------

TEST_F(ShellVariables, TheEndOfARunStopsARunningDeviceOperationInsteadOfPolling)
{
    ChipInPlace in;
    // The test connects the run-end handler itself and takes it out again at the end, because the
    // hook table outlives the test.
    ScriptWindows().runEnded = &ScriptRunEnded;
    // Three lines; a run to a line start stops there and ends as a stopped run.
    ProBuilder b;
    b.globals = {{"x", 1, 6, 0, 1, 0xFFFF}};
    uint16_t lines[3];
    // Each pass emits one line that assigns i to x, remembers where its code starts and marks that
    // place as line i + 1. The starts serve below as the places to stop at.
    for (uint16_t i = 0; i < 3; ++i) {
        lines[i] = b.Here();
        b.Mark(uint16_t(i + 1));
        b.Global(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, i); b.Apply(); b.Clear();
    }
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.FinishMain();
    ProBuilder other;
    other.sources[0].path = "OTHER.CMD";
    other.FinishMain();
    CommandFile* ending = fixture.Load(other, "OTHER.PRO");
    ASSERT_NE(ending, nullptr);
    // The other script has been asked to stop but ends only when a poll sees the request, so its
    // presence shows whether a poll has taken place.
    ending->stopRequest = 1;
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    // A run-to address has the script's id in the upper 16 bits and the code offset in the lower
    // 16: id 2 and offset 0x10 give 0x20010.
    const uint32_t base = uint32_t(script->id) << 16;

    // With a device operation running, the chip is stopped, and the poll that would end the
    // other script does not run.
    in.chip.running = true;
    // Runs the first line only and stops at the start of the second, which is enough to bring
    // about the end of a run.
    EXPECT_TRUE(CommandFile::Run(script, kRunTo, base + lines[1]));
    EXPECT_EQ(script->pc, lines[1]);
    EXPECT_EQ(in.chip.stops, 1);
    EXPECT_NE(FindCommandFile("OTHER"), nullptr);

    // With nothing running, the run's end polls (there is no main window here): the other
    // script ends.
    in.chip.running = false;
    // Goes on from where the first run stopped. The stop count stays at 1 and the other script
    // disappears, so this time the run's end took the other way.
    EXPECT_TRUE(CommandFile::Run(script, kRunTo, base + lines[2]));
    EXPECT_EQ(script->pc, lines[2]);
    EXPECT_EQ(in.chip.stops, 1);
    EXPECT_EQ(FindCommandFile("OTHER"), nullptr);
    ScriptWindows().runEnded = nullptr;
}
