// The editor built-ins through the real compiler and interpreter, acting on a real editor window
// over a UTF-8 file of Cyrillic text: each script of the table runs on a fresh window, and the
// text, the caret and what the script printed are checked afterwards.
#include "BuiltinCaseSupport.h"

#include "common/CodePage.h"
#include "common/Paths.h"
#include "editor/Bookmarks.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace scripttest;

namespace {

// The editor's bytes (code page 1251) of a UTF-8 text.
std::string Cp(const std::string& utf8)
{
    // Goes through UTF-16 because the table is written in UTF-8 while the document holds one byte
    // per character. The four letters of "пуск" are 8 bytes in this source and 4 in the editor, so
    // columns and strlen in the scripts count characters.
    return Utf16ToCp1251(QString::fromStdString(utf8).toStdU16String());
}

// The file every row starts from: UTF-8, LF, one line of blanks.
const char* const kFileText = "void пуск(void)\n"
                              "{\n"
                              "    счёт = альфа + 1;\n"
                              "    вывод(счёт, альфа);\n"
                              "   \n"
                              "}\n";

// One row of the table. Source, output and text pass through Cp before use; the error is compared
// as it stands, so it has to stay plain ASCII.
struct EditCase {
    const char* what;
    const char* source;   // UTF-8; the script gets the editor's bytes
    const char* output;   // UTF-8
    const char* error;    // the first line of the error raised, "" when none
    // Has no LF after the last line, because the document's lines are joined with LF only between
    // them.
    const char* text;     // the whole text afterwards (lines joined by LF); null: unchanged
    // The document counts both from 0, so the test adds 1 before comparing.
    uint32_t line, column; // the caret afterwards, counted from 1
};

// GoogleTest finds this overload through the argument's namespace and prints the row's description
// in place of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.what;
}

// Makes a row that must leave the text alone readable; the test then compares with the text taken
// just after loading.
const char* const kUnchanged = nullptr;

const EditCase kCases[] = {
    {"GotoXY(1, 1) is the first column of the first line", "GotoXY(3, 4); GotoXY(1, 1); printf(\"%d %d\", CurLine, CurCol);",
     "1 1", "", kUnchanged, 1, 1},
    {"CurChar reads the Cyrillic byte under the caret", "GotoXY(5, 3); printf(\"%c|\", CurChar()); Eol(); printf(\"%d\", CurChar());",
     "с|0", "", kUnchanged, 3, 22},
    {"the caret moves by counts; a negative count does nothing",
     "Down(3); Right(6); Up(1); Left(2); Left(-5); Down(-1);", "", "", kUnchanged, 3, 5},
    {"Tof, Eof and Eol", "Eof(); printf(\"%d %d|\", CurLine, CurCol); Eol(); Tof(); GotoXY(1, 4); Eol();",
     "6 2|", "", kUnchanged, 4, 24},
    {"CurLine and CurCol move the caret", "CurLine = 5; CurCol = 3;", "", "", kUnchanged, 5, 3},
    {"Text types Cyrillic at the caret", "GotoXY(5, 3); Text(\"новый \");", "", "",
     "void пуск(void)\n{\n    новый счёт = альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 3, 11},
    {"Text overwrites in overwrite mode", "InsertMode = 0; GotoXY(5, 3); Text(\"сумма\"); InsertMode = 1;", "", "",
     "void пуск(void)\n{\n    сумма= альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 3, 10},
    {"GetLine copies the caret line", "char b[64]; GotoXY(7, 4); GetLine(b); printf(\"%s|%d\", b, strlen(b));",
     "    вывод(счёт, альфа);|23", "", kUnchanged, 4, 7},
    {"GetLine refuses an array too short", "char b[5]; strcpy(b, \"old\"); GotoXY(1, 3); GetLine(b); printf(\"%s\", b);",
     "", "GetLine():  Too short array (5), at least 22 elements required", kUnchanged, 3, 1},
    {"ForwardTill stops at the set's first character", "ForwardTill(\"(\"); printf(\"%d|\", CurCol); ForwardTill(\"xyz\");",
     "10|", "", kUnchanged, 1, 16},
    {"ForwardTill with a blank on a line without blanks goes to the line's end", "GotoXY(1, 2); ForwardTill(\" \");",
     "", "", kUnchanged, 2, 2},
    {"ForwardTillNot skips the set", "GotoXY(1, 3); ForwardTillNot(\" \");", "", "", kUnchanged, 3, 5},
    {"ForwardTillNot over a line of blanks stops one column past its end", "GotoXY(2, 5); ForwardTillNot(\" \");",
     "", "", kUnchanged, 5, 5},
    {"ForwardTill beyond the line's end does nothing", "GotoXY(9, 2); ForwardTill(\"{\");", "", "", kUnchanged, 2, 9},
    {"_GetWord takes the word before a blank caret",
     "char w[32]; GotoXY(17, 3); _GetWord(w); printf(\"%s|\", w); GotoXY(10, 3); _GetWord(w); printf(\"%s|\", w);"
     " GotoXY(7, 4); _GetWord(w); printf(\"%s|\", w); Eol(); _GetWord(w); printf(\"%s|\", w);",
     "альфа||вывод||", "", kUnchanged, 4, 24},
    {"_GetWord refuses an array too short", "char w[3]; GotoXY(14, 3); _GetWord(w);", "",
     "_GetWord():  Too short array (3), at least 6 elements required", kUnchanged, 3, 14},
    {"FirstWord goes to the first non-blank; a line of blanks to its end",
     "GotoXY(20, 4); FirstWord(); printf(\"%d|\", CurCol); GotoXY(1, 5); FirstWord();", "5|", "", kUnchanged, 5, 4},
    {"WordRight and WordLeft", "GotoXY(1, 3); WordRight(); printf(\"%d|\", CurCol); WordRight(); WordLeft();", "5|", "",
     kUnchanged, 3, 5},
    {"BackSpace at a line's start joins it to the line above", "GotoXY(1, 2); BackSpace();", "", "",
     "void пуск(void){\n    счёт = альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 1, 16},
    {"Cr breaks the line with auto-indent", "GotoXY(11, 3); Cr();", "", "",
     "void пуск(void)\n{\n    счёт =\n     альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 4, 5},
    {"DelLine removes lines at the caret", "GotoXY(3, 3); DelLine(2); DelLine(-1);", "", "",
     "void пуск(void)\n{\n   \n}", 3, 3},
    {"DelChar removes characters and joins at the line's end", "GotoXY(1, 3); DelChar(4); Eol(); DelChar(1);", "", "",
     "void пуск(void)\n{\nсчёт = альфа + 1;    вывод(счёт, альфа);\n   \n}", 3, 18},
    {"SetMark and GetMark", "GotoXY(8, 4); SetMark(10); Tof(); GetMark(10);", "", "", kUnchanged, 4, 8},
    {"a mark outside 1..10 is refused", "SetMark(11);", "", "SetMark():  Invalid mark number (11): should be 1...10",
     kUnchanged, 1, 1},
    {"GetMark of mark 0 is refused", "GetMark(0);", "", "GetMark():  Invalid mark number (0): should be 1...10",
     kUnchanged, 1, 1},
    {"a lines block reads 0 for its corners",
     "GotoXY(1, 2); BlockBegin(1); Down(2); BlockEnd(); Down(1);"
     " printf(\"%d %d %d\", BlockStatus, BlockLine1, BlockLine2);",
     "1 0 0", "", kUnchanged, 5, 1},
    {"a stream block is marked, cut and pasted",
     "GotoXY(5, 3); BlockBegin(3); Right(4); BlockEnd(); Right(3);"
     " printf(\"%d %d %d %d %d|\", BlockStatus, BlockLine1, BlockCol1, BlockLine2, BlockCol2);"
     " BlockDelete(); printf(\"%d|\", BlockStatus); GotoXY(5, 4); BlockPaste();",
     "3 3 5 3 9|0|", "", "void пуск(void)\n{\n     = альфа + 1;\n    счётвывод(счёт, альфа);\n   \n}", 4, 9},
    {"BlockFastCopy inserts a copy of the block at the caret",
     "GotoXY(5, 3); BlockBegin(3); Right(4); BlockEnd(); GotoXY(1, 2); BlockFastCopy(); BlockOff();", "", "",
     "void пуск(void)\nсчёт{\n    счёт = альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 2, 5},
    {"BlockMove moves the lines block to the caret",
     "GotoXY(1, 4); BlockBegin(1); BlockEnd(); GotoXY(1, 3); BlockMove(); BlockOff();", "", "",
     "void пуск(void)\n{\n    вывод(счёт, альфа);\n    счёт = альфа + 1;\n   \n}", 3, 1},
    {"an invalid block type is refused", "BlockBegin(4);", "", "BlockBegin():  Invalid block type", kUnchanged, 1, 1},
    {"Search finds from the caret and keeps the hit",
     "printf(\"%d %s|\", Search(\"альфа\", 0), LastFoundString); printf(\"%d %d|\", CurLine, CurCol);"
     " printf(\"%d [%s]\", Search(\"нет такого\", 0), LastFoundString);",
     "1 альфа|3 12|0 []", "", kUnchanged, 3, 12},
    {"Search follows the case option", "CaseSensitive = 1; printf(\"%d\", Search(\"АЛЬФА\", 0)); CaseSensitive = 0;",
     "0", "", kUnchanged, 1, 1},
    {"SearchReplace replaces one hit, or all", "printf(\"%lu|\", SearchReplace(\"альфа\", \"бета\", 0, 0));"
     " Tof(); printf(\"%lu\", SearchReplace(\"счёт\", \"итог\", 0, 1));",
     "1|2", "", "void пуск(void)\n{\n    итог = бета + 1;\n    вывод(итог, альфа);\n   \n}", 4, 11},
    {"FileChanged follows the changes", "printf(\"%d\", FileChanged()); Text(\"x\"); printf(\"%d\", FileChanged());", "01",
     "", "xvoid пуск(void)\n{\n    счёт = альфа + 1;\n    вывод(счёт, альфа);\n   \n}", 1, 2},
};

// Editor windows in an MDI area that stands for the main window's; blocks stay marked while the
// caret moves, as scripts that mark and then move a block expect.
class EditorBuiltinsBase : public CompiledScriptTest {
protected:
    // The options, bookmarks, position history and main-window client set here are shared by the
    // process, so every test puts them into a known state before it opens a window.
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        // Has to come before the two assignments below, since a later reset could overwrite them.
        ResetEditorOptions();
        CrLfAtEOF = 0;
        PersistentBlocks = 1;
        // The registered kind outlives a test, so only the first test in the process registers it.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        // A mark or a remembered caret position from an earlier test could otherwise decide what
        // GetMark finds or where the caret starts.
        GlobalBookmarks().clear();
        FilePositionHistory().records.clear();
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        // The previous client is kept so that TearDown can put it back.
        oldClient_ = Frame().client;
        Frame().client = area.get();
    }
    void TearDown() override
    {
        // Restored before the area is destroyed, so the frame never points to a deleted QMdiArea.
        Frame().client = oldClient_;
        // Deletes the subwindows still in the area too, as Qt parents delete their children.
        area.reset();
        QApplication::processEvents();
        // Cleared after the windows are gone, so that anything recorded while they closed is
        // dropped as well.
        FilePositionHistory().records.clear();
        ResetEditorOptions();
        CompiledScriptTest::TearDown();
    }
    // An editor window over a new file with the text, active.
    EditorWindow* Open(const std::string& name, const std::string& utf8)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before LoadFile reads it. Binary mode keeps LF as LF on every platform.
        std::ofstream(fixture.Dir() / name, std::ios::binary) << utf8;
        // Not deleted by the tests: once the frame is in the MDI area, the area owns it.
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        // A frame that is already in an MDI area is not added a second time.
        if (!frame->mdiArea())
            area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        area->setActiveSubWindow(frame);
        // Lets Qt deliver the pending show, layout and activation events before the text is
        // loaded.
        QApplication::processEvents();
        pane->LoadFile(true, NativeToSystem((fixture.Dir() / name).string()));
        return pane;
    }
    // Gives the text in the editor's bytes, so expected texts need Cp before a comparison.
    static std::string Text(const EditorDocument& doc)
    {
        std::string text;
        // The separator goes before each line except the first: "{" and "}" give "{\n}". The LF
        // that ends kFileText therefore does not appear in the result.
        for (uint32_t i = 0; i < doc.LineCount(); ++i)
            text += (i ? "\n" : "") + doc.lines[i].text;
        return text;
    }

    // Made in SetUp and destroyed in TearDown, not with the fixture, because the frame's client
    // has to be switched back first.
    std::unique_ptr<QMdiArea> area;
    RecordingPresenter presenter;
    // Holds the address of presenter, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    ScopedPresenter scope{&presenter};

private:
    // Only borrowed, never deleted here.
    QMdiArea* oldClient_ = nullptr;
};

// The parameter interface is added here and not in the base, so that the plain TEST_F tests below
// can share the same set-up.
class EditorBuiltins : public EditorBuiltinsBase, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorBuiltins, ActOnTheEditorWindow)
{
    const EditCase& c = GetParam();
    EditorWindow* pane = Open("source.c", kFileText);
    // Read from the document and not from kFileText, which ends in an LF that Text does not
    // return.
    const std::string before = Text(pane->doc);
    // The wrapper is joined on before the conversion, so the compiler sees a single text in code
    // page 1251. The output is compared even for rows that expect an error.
    EXPECT_EQ(Run(Cp(std::string("void main() { ") + c.source + " }")), Cp(c.output)) << fixture.Errors();
    EXPECT_EQ(FirstErrorLine(), c.error) << fixture.Errors();
    EXPECT_EQ(Text(pane->doc), c.text ? Cp(c.text) : before);
    EXPECT_EQ(pane->doc.CaretLine() + 1, c.line);
    EXPECT_EQ(pane->doc.CaretColumn() + 1, c.column);
    // The window shows what the script left: its caption follows the caret.
    EXPECT_NE(pane->BuildCaption().find(Format("(%u,%u)", c.line, c.column)), std::string::npos) << pane->BuildCaption();
    // Many rows leave unsaved edits behind; they are dropped before TearDown destroys the window.
    pane->doc.ForgetChanges();
}

// Each row becomes a test of its own, with a fresh fixture and window.
INSTANTIATE_TEST_SUITE_P(Table, EditorBuiltins, ::testing::ValuesIn(kCases));

} // namespace

using EditorBuiltinsFile = EditorBuiltinsBase;

// Without an editor window the built-ins report it and do nothing.
TEST_F(EditorBuiltinsFile, WithoutAnEditorWindowTheyReport6456)
{
    // The area exists but holds no window. The missing "after" shows that the error ended the
    // script at GotoXY.
    EXPECT_EQ(Run("void main() { GotoXY(1, 1); printf(\"after\"); }"), "");
    EXPECT_EQ(FirstErrorLine(), "GotoXY():  Unable to find suitable editor window");
}

TEST_F(EditorBuiltinsFile, FileNameSaveAndBlockTypeOption)
{
    // The file on disk is first.c; the script renames the document before saving, so the result
    // has to be looked for under the new name.
    EditorWindow* pane = Open("first.c", kFileText);
    const std::string renamed = (fixture.Dir() / "второй.c").string();
    // The script is stored in code page 1251, so the Cyrillic file name reaches SetFileName in the
    // editor's bytes.
    Write("NAME.CMD", Cp("void main() { char n[260]; SetFileName(\"второй.c\"); GetFileName(n); printf(\"%s|\", n);"
                         " GotoXY(1, 2); Text(\"// копия\"); printf(\"%d|\", SaveFile()); printf(\"%d|\", FileChanged());"
                         " BlockBegin(2); BlockEnd(); }"));
    // The name is given without its extension, and NAME.CMD is what runs.
    RunCommandFile((fixture.Dir() / "NAME").string(), "", "", 0);
    // The three parts are the name read back, the success of SaveFile, and FileChanged, which is 0
    // again although Text changed the document just before the save.
    EXPECT_EQ(fixture.Output(), Cp("второй.c|1|0|")) << fixture.Errors();
    // The script passed a bare name, yet the window's full name lies in the test's folder.
    EXPECT_EQ(pane->FullFileName(), NativeToSystem(renamed));
    // The file is written as it was read: UTF-8.
    std::ifstream in(renamed, std::ios::binary);
    // If the file was not written, the stream stays empty and the comparison below fails.
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string expected = "void пуск(void)\n// копия{\n    счёт";
    EXPECT_EQ(bytes.str().substr(0, expected.size()), expected);
    // A column block leaves the option set for the operator's later blocks.
    EXPECT_EQ(VerticalBlocks, 1);
    // The option and the block are separate state: this checks the block marked in the window's
    // own view.
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockColumn);
}

// A file with characters the editor cannot hold may not change: the built-ins that would change
// it do nothing, as the operator's keys do; moving and reading still work.
TEST_F(EditorBuiltinsFile, AReadOnlyTextRefusesChanges)
{
    // Code page 1251 has no Chinese characters, which makes the text read-only; the second line is
    // plain Cyrillic, so a search can still match there.
    EditorWindow* pane = Open("wide.txt", "строка 中文\nвторая\n");
    // Stops the test here, because the checks below mean nothing on a text that can be edited.
    ASSERT_TRUE(pane->IsReadOnly());
    const std::string before = Text(pane->doc);
    // "вторая" is in the text, so the 0 from SearchReplace comes from the refusal and not from a
    // failed search. Column 3 shows that GotoXY worked and that none of the refused calls moved
    // the caret.
    EXPECT_EQ(Run(Cp("void main() { GotoXY(3, 2); Text(\"x\"); DelLine(1); DelChar(2); BackSpace(); Cr();"
                     " printf(\"%lu %d %d\", SearchReplace(\"вторая\", \"\", 0, 1), CurCol, FileChanged()); }")),
              "0 3 0")
        << fixture.Errors();
    EXPECT_EQ(Text(pane->doc), before);
}

namespace {

// Counts the paint events that reach the widget it is installed on.
class ScriptPaintCounter : public QObject {
public:
    // Passes on the base class's answer, which is false, so the widget still receives the event
    // and paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

} // namespace

// The window hears what a script's built-ins did to its text: new lines widen the scroll range,
// and the window is painted again; taking them back narrows the range again.
TEST_F(EditorBuiltinsFile, TextChangedByAScriptRepaintsTheWindowAndUpdatesItsScrollRange)
{
    EditorWindow* pane = Open("lines.c", kFileText);
    // Settles the layout first, since the scroll range read next depends on the window's height.
    QApplication::processEvents();
    const int before = pane->verticalScrollBar()->maximum();
    ScriptPaintCounter counter;
    // Installed on the viewport because a Qt scroll area receives the paint events of its contents
    // there.
    pane->viewport()->installEventFilter(&counter);
    EXPECT_EQ(Run(Cp("void main() { int i; for (i = 0; i < 80; i++) Cr(); printf(\"%d\", CurLine); }"), "GROW"), "81")
        << fixture.Errors();
    EXPECT_EQ(pane->doc.LineCount(), 86u);
    // The bound is below the 80 added lines because the exact growth depends on how many lines fit
    // in the window.
    EXPECT_GE(pane->verticalScrollBar()->maximum(), before + 60);
    // The scroll bar has to agree with the range kept by the grid, and its position with the
    // view's top line.
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), static_cast<int>(pane->grid.vRange));
    EXPECT_EQ(pane->verticalScrollBar()->value(), static_cast<int>(pane->doc.View().Top()));
    // Paints that happened during the script are discarded, so the count shows that a repaint was
    // still pending when it ended.
    counter.paints = 0;
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    Run("void main() { GotoXY(1, 1); DelLine(80); }", "SHRINK");
    EXPECT_EQ(FirstErrorLine(), "") << fixture.Errors();
    EXPECT_EQ(pane->doc.LineCount(), 6u);
    // Exact this time: the same 6 lines in the same window must give the range measured at the
    // start.
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), before);
    // The counter is a local variable, so it is taken off the viewport before it goes out of
    // scope.
    pane->viewport()->removeEventFilter(&counter);
    pane->doc.ForgetChanges();
}
