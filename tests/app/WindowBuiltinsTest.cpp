// The window, desktop and drawing built-ins of scripts in the program started as main starts it:
// each row calls built-ins with valid arguments through the real compiler and interpreter, takes
// every window handle it needs from WindowHandles, and checks what the call visibly did.
#include "AppTestSupport.h"
#include "tests/frame/PaintEventCounter.h"

#include "common/CodePage.h"
#include "editor/EditorWindow.h"
#include "frame/main/UtilityOps.h"
#include "frame/messages/ConsoleList.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "script/CompilePath.h"
#include "script/windows/UserWindow.h"
#include "symbols/WatchWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Code page 1251, as scripts hold their texts, of a UTF-8 text.
std::string Cp(const std::string& utf8)
{
    // The converter takes UTF-16, so the text goes through QString first.
    return Utf16ToCp1251(QString::fromStdString(utf8).toStdU16String());
}

// Keeps the last match in the pane list, because windows opened by earlier rows may still be there
// and the current row's window is expected at the end. Returns null when no pane has the type; a
// check that uses the result directly relies on its own script having opened such a window.
template <class W>
W* LastWindowOf()
{
    W* found = nullptr;
    for (PWindow* pane : ListedPanes())
        if (auto* w = dynamic_cast<W*>(pane))
            found = w;
    return found;
}

// The pixels of the picture's box that differ from the colour at its bottom right corner, which
// no row draws on.
int Inked(const QImage& picture, const QRect& box)
{
    const QRgb untouched = picture.pixel(picture.width() - 1, picture.height() - 1);
    int count = 0;
    // QRect's bottom and right are inclusive, hence <=. The box is clipped to the picture only at
    // its far edges, so its left and top must not be negative.
    for (int y = box.top(); y <= box.bottom() && y < picture.height(); ++y)
        for (int x = box.left(); x <= box.right() && x < picture.width(); ++x)
            count += picture.pixel(x, y) != untouched;
    return count;
}

// The rows of inked pixels in the box, top to bottom: the height of what was drawn.
int InkHeight(const QImage& picture, const QRect& box)
{
    // -1 means that no inked row has been met yet.
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom() && y < picture.height(); ++y)
        if (Inked(picture, QRect(box.left(), y, box.width(), 1))) {
            // The top is fixed by the first inked row, while the bottom moves with each later one.
            // Blank rows in between count too: ink in rows 5 and 14 alone gives 14 - 5 + 1 = 10.
            top = top < 0 ? y : top;
            bottom = y;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// Shared by all rows of one program run. It holds the presenter by reference, so the presenter
// must outlive it, and the run counter keeps script names distinct across rows and across the
// extra scripts that checks start.
struct Scene {
    RecordingPresenter& presenter;
    int runs = 0;

    // Runs a script whose main() declares h and i and holds the statements; what the program
    // showed meanwhile (console lines and boxes), one line each.
    std::string Run(const std::string& statements)
    {
        // ROW1, ROW2 and so on: a fresh name keeps a script apart from earlier ones, which may
        // still be loaded. The unnamed stream on the next line closes the file at the end of its
        // statement, so the text is complete before RunCommandFile reads it.
        const std::string name = "ROW" + std::to_string(++runs);
        std::ofstream(name + ".CMD") << "void main()\n{\n    unsigned int h, i;\n    " << statements << "\n}\n";
        // Both counts are taken before the run, so that only what this script adds is returned.
        const size_t console = TheConsoleList().Count();
        const size_t boxes = presenter.Lines().size();
        // Returns when the script ends, but also when it starts to wait, as the click row's script
        // does; what it prints later needs a separate ShownSince.
        RunCommandFile(name, "", "", 0);
        return ShownSince(console, boxes);
    }
    // Takes counts noted earlier and returns what came after them. Console lines come first and
    // boxes second, so the order between the two kinds is lost.
    std::string ShownSince(size_t console, size_t boxes) const
    {
        std::string shown;
        for (size_t i = console; i < TheConsoleList().Count(); ++i)
            shown += TheConsoleList()[i].text + "\n";
        const std::vector<std::string> lines = presenter.Lines();
        for (size_t i = boxes; i < lines.size(); ++i)
            shown += lines[i] + "\n";
        return shown;
    }
};

// The script statements that open a user window and take its handle from WindowHandles.
std::string OpenUser(const char* title)
{
    // The title is pasted into a script string unescaped, so it must hold no quotes or
    // backslashes. The newest window has the last handle, and the closing "; " lets the caller
    // append more statements.
    return std::string("OpenUserWindow(\"") + title + "\"); h = WindowHandles[NumWindows - 1]; ";
}

// The statements run first, then the check gets the text they showed. A check may run further
// scripts through the scene; the built-ins' names only label failures.
struct Row {
    const char* builtins;
    std::string statements;
    std::function<void(Scene&, const std::string& shown)> check;
};

// The rows run in this order in one program and share its windows, files and watches, so a check
// must look at the window its own row opened.
std::vector<Row> Rows()
{
    return {
        {"ActivateWindow", OpenUser("ONE") + "OpenUserWindow(\"TWO\"); ActivateWindow(WindowHandles[NumWindows - 2]);",
         [](Scene&, const std::string&) {
             // TWO is opened last and would be active by itself, so only the ActivateWindow call
             // can bring ONE to the front. The active frame is matched to its pane to get the
             // title; with no match the title stays empty and the comparison fails.
             QMdiSubWindow* active = MainWindow()->Client()->activeSubWindow();
             ASSERT_NE(active, nullptr);
             std::string title;
             for (PWindow* pane : ListedPanes())
                 if (pane->Frame32() == active)
                     title = pane->GetFrameTitle();
             EXPECT_EQ(title, "ONE");
         }},
        {"MoveWindow", OpenUser("MOVED") + "MoveWindow(h, 30, 40);",
         [](Scene&, const std::string&) { EXPECT_EQ(LastWindowOf<UserWindow>()->Frame32()->pos(), QPoint(30, 40)); }},
        {"SetWindowSizeT", OpenUser("CELLS") + "SetWindowSizeT(h, 30, 4);",
         [](Scene&, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             EXPECT_EQ(w->grid.visibleColumns, 30u);
             EXPECT_EQ(w->grid.visibleRows, 4u);
         }},
        {"SetWindowFont", OpenUser("FONT") + "SetWindowFont(h, \"DejaVu Serif\", 24);",
         [](Scene&, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             EXPECT_EQ(w->font.family().toStdString(), "DejaVu Serif");
             // The font's own family is just the requested name; QFontInfo tells which font was
             // really found, so a substitute fails here.
             EXPECT_EQ(QFontInfo(w->font).family().toStdString(), "DejaVu Serif");
             EXPECT_GE(w->grid.charHeight, 20u) << "the cells follow the font";
         }},
        {"SetToolbar", OpenUser("BAR") + "SetToolbar(h, 0);",
         [](Scene&, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             EXPECT_EQ(w->Toolbar, uint8_t{ToolbarNone});
             // Either outcome counts as no toolbar: it was never created, or it exists but is
             // hidden.
             EXPECT_TRUE(!w->localToolbar || !w->localToolbar->isVisible());
         }},
        {"SetCaption", OpenUser("CAPTION") + "SetCaption(h, 0);",
         [](Scene&, const std::string&) { EXPECT_FALSE(LastWindowOf<UserWindow>()->Frame32()->TitleBarShown()); }},
        {"SetUpdateMode, UpdateWindow", OpenUser("LATER") + "SetUpdateMode(h, 1);",
         [](Scene& scene, const std::string&) {
             // Drawn off-screen only: nothing reaches the screen until UpdateWindow.
             UserWindow* w = LastWindowOf<UserWindow>();
             // Lets the new window's first paints pass before the counter is attached, or they
             // would be counted as well.
             QApplication::processEvents();
             auto* counter = new PaintEventCounter(w->viewport());
             // Each script has its own h, so the second one has to fetch the handle again.
             scene.Run("h = WindowHandles[NumWindows - 1]; FillRect(h, 0, 0, 20, 20);");
             // Gives any paint that was wrongly queued the chance to arrive before the count is
             // expected to be zero.
             QApplication::processEvents();
             EXPECT_GT(Inked(w->Picture(), QRect(0, 0, 20, 20)), 0);
             EXPECT_EQ(counter->paints, 0);
             scene.Run("h = WindowHandles[NumWindows - 1]; UpdateWindow(h);");
             EXPECT_GT(counter->paints, 0);
         }},
        {"AddWatch", "AddWatch(\"P1+1\", 2);",
         [](Scene&, const std::string&) {
             auto* watches = LastWindowOf<WatchWindow>();
             ASSERT_NE(watches, nullptr);
             ASSERT_FALSE(watches->Watches().empty());
             EXPECT_EQ(watches->Watches()[0]->expression, "P1+1");
             EXPECT_EQ(watches->Watches()[0]->format, 2);
         }},
        // Ctrl+L in the Watches deletes every watch.
        {"WindowHotkey",
         "AddWatch(\"P2\", 1); for (i = 0; i < NumWindows; i++) if (WindowHandles[i] == FindWindow(2)) h = "
         "WindowHandles[i]; WindowHotkey(h, 'l');",
         [](Scene&, const std::string&) {
             auto* watches = LastWindowOf<WatchWindow>();
             // The window itself must survive the hotkey; only its list of watches is emptied.
             ASSERT_NE(watches, nullptr);
             EXPECT_TRUE(watches->Watches().empty());
         }},
        {"Inspect", OpenUser("INSPECTED") + "printf(\"inspect %d\", Inspect(\"P1\") == WindowHandles[NumWindows - 1]);",
         [](Scene&, const std::string& shown) { EXPECT_NE(shown.find("inspect 1"), std::string::npos) << shown; }},
        {"OpenEditorWindow", "h = OpenEditorWindow(\"" + Cp("заметки.txt") + "\"); printf(\"editor %d\", h != 0);",
         [](Scene&, const std::string& shown) {
             EXPECT_NE(shown.find("editor 1"), std::string::npos) << shown;
             auto* editor = LastWindowOf<EditorWindow>();
             ASSERT_NE(editor, nullptr);
             // The editor holds its path in code page 1251, so the expected name is converted too;
             // filename() drops the directory.
             EXPECT_EQ(std::filesystem::path(editor->FullFileName()).filename(), Cp("заметки.txt"));
             // The test's file ends with a newline, which must not count as a third, empty line.
             EXPECT_EQ(editor->doc.LineCount(), 2u);
         }},
        {"BlockCopy", "OpenEditorWindow(\"" + Cp("заметки.txt") + "\"); GotoXY(1, 2); BlockBegin(1); BlockEnd(); BlockCopy();",
         [](Scene&, const std::string&) { EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "вторая строка\n"); }},
        {"SaveDesktop, LoadDesktop", OpenUser("KEPT") + "SaveDesktop(\"" + Cp("стол.DSK") + "\");",
         [](Scene& scene, const std::string&) {
             // The script gave this name in code page 1251, but the file is opened here by its
             // UTF-8 name, so this also shows that the program converts file names.
             std::ifstream in("стол.DSK");
             const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             EXPECT_NE(saved.find("UserTitle=KEPT"), std::string::npos) << saved;
             LastWindowOf<UserWindow>()->Frame32()->close();
             // The closed window is deleted later by a posted event; delivering it now takes the
             // pane off the list before it is searched.
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             bool kept = false;
             for (PWindow* pane : ListedPanes())
                 kept = kept || pane->GetFrameTitle() == "KEPT";
             // With KEPT proved gone, finding it again below can only be the work of LoadDesktop.
             ASSERT_FALSE(kept);
             const std::string shown = scene.Run("LoadDesktop(\"" + Cp("стол.DSK") + "\"); printf(\"desk %s\", DesktopName);");
             EXPECT_NE(shown.find("desk /"), std::string::npos) << shown;
             // The slash before the name and the line end after it pin down the last part of the
             // path in DesktopName.
             EXPECT_NE(shown.find("/" + Cp("стол.DSK") + "\n"), std::string::npos) << shown;
             for (PWindow* pane : ListedPanes())
                 kept = kept || pane->GetFrameTitle() == "KEPT";
             EXPECT_TRUE(kept);
         }},
        {"DisplayText, DisplayTextF", OpenUser("TEXT") + "DisplayText(h, \"Ab\", 2, 1); DisplayTextF(h, \"Ab\", 5, 60);",
         [](Scene&, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             // DisplayText counts in cells and DisplayTextF in pixels. With cells of 8 by 16,
             // column 2 and row 1 start at pixel 16, 16, and the two letters are 16 pixels wide.
             const int cw = static_cast<int>(w->grid.charWidth), ch = static_cast<int>(w->grid.charHeight);
             EXPECT_GT(Inked(w->Picture(), QRect(2 * cw, ch, 2 * cw, ch)), 0) << "in the cells of column 2, row 1";
             // Text drawn without its offset would leave ink in these first two cells.
             EXPECT_EQ(Inked(w->Picture(), QRect(0, 0, 2 * cw, ch)), 0);
             EXPECT_GT(Inked(w->Picture(), QRect(5, 60, 20, 16)), 0) << "at pixel 5, 60";
         }},
        {"SelectFont", OpenUser("BIG FONT") + "DisplayTextF(h, \"H\", 0, 0); SelectFont(h, \"DejaVu Sans\", 40); DisplayTextF(h, \"H\", 40, 0);",
         [](Scene&, const std::string&) {
             const QImage& picture = LastWindowOf<UserWindow>()->Picture();
             // The first box stops at x = 37, short of the large letter that starts at 40, so each
             // height is measured from one letter alone.
             const int small = InkHeight(picture, QRect(0, 0, 38, 60)), big = InkHeight(picture, QRect(40, 0, 60, 60));
             EXPECT_GT(small, 0);
             // The margin of 10 pixels rules out a chance difference: a small letter 9 pixels high
             // needs a big one of at least 20.
             EXPECT_GT(big, small + 10);
         }},
        // Opaque text fills its box with the background over the red it is drawn on.
        {"SetBkMode", OpenUser("OPAQUE") + "SelectBrush(h, 0xFF); FillRect(h, 0, 0, 120, 40); SetBkMode(h, 2); DisplayTextF(h, \".\", 5, 5);",
         [](Scene&, const std::string&) {
             const QImage& picture = LastWindowOf<UserWindow>()->Picture();
             // Inside the filled rectangle but away from the text, so it must keep the brush's
             // red; 0xFF in the script is red because the low byte holds that part.
             EXPECT_EQ(picture.pixelColor(60, 30), QColor(255, 0, 0));
             // This pixel lies at the top left of the text's box, where a full stop has no ink. It
             // shows the background colour only if the box was filled; transparent text would
             // leave it red.
             EXPECT_EQ(picture.pixelColor(6, 6), picture.pixelColor(picture.width() - 1, picture.height() - 1));
         }},
        {"RemoveButtons", OpenUser("BUTTONS") + "AddButton(h, \"A\", 0, 0, 30, 20); AddButton(h, \"B\", 40, 0, 30, 20); RemoveButtons(h);",
         [](Scene&, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             EXPECT_EQ(w->ButtonCount(), 0u);
             // The window's own count is not enough: the Qt buttons must have left the viewport as
             // well.
             EXPECT_TRUE(w->viewport()->findChildren<QPushButton*>().isEmpty());
         }},
        {"LastEventInt2, LastEventInt3, LastEventInt4",
         OpenUser("CLICK") + "do WaitWindowEvent(h); while (LastEvent(h) != 2);\n"
                             "    printf(\"click %d %d %d %d\", LastEventInt1(h), LastEventInt2(h), LastEventInt3(h), LastEventInt4(h));",
         [](Scene& scene, const std::string&) {
             UserWindow* w = LastWindowOf<UserWindow>();
             // The script is still waiting for its event at this point; pending events are handled
             // first so that the click meets a settled window.
             QApplication::processEvents();
             // Counted anew, because the script prints only after the click, when Run has already
             // returned.
             const size_t console = TheConsoleList().Count(), boxes = scene.presenter.Lines().size();
             // A few pixels inside the cell at column 3, row 2. With cells of 8 by 16 the point is
             // 26, 35, and the script must print "click 26 35 3 2": the pixels first, then the
             // cell.
             const QPoint at(3 * static_cast<int>(w->grid.charWidth) + 2, 2 * static_cast<int>(w->grid.charHeight) + 3);
             QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
             const std::string shown = scene.ShownSince(console, boxes);
             EXPECT_NE(shown.find("click " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " 3 2"), std::string::npos)
                 << shown;
         }},
        {"peek, poke, pokeb", "peek(0x40, 0x6C); poke(0x40, 0x6C, 1); pokeb(0x40, 0x6C, 1); printf(\"went on\");",
         [](Scene&, const std::string& shown) {
             // The quote after the name keeps "poke" from being satisfied by the message about
             // pokeb.
             for (const char* name : {"peek", "poke", "pokeb"})
                 EXPECT_NE(shown.find(std::string("Function '") + name + "' is inoperable"), std::string::npos) << shown;
             // The message must not end the script: the printf after the three calls still has to
             // run.
             EXPECT_NE(shown.find("went on"), std::string::npos) << shown;
         }},
    };
}

TEST(WindowBuiltins, EachBuiltInDoesWhatItSaysThroughTheRunningProgram)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([&](ApWindow&) {
        // Written before any row runs, as the editor and block rows open it by name; the unnamed
        // stream closes it at once.
        std::ofstream("заметки.txt") << "первая строка\nвторая строка\n";
        Scene scene{presenter};
        for (const Row& row : Rows()) {
            // All rows share one test, so the trace is what tells which row a failure belongs to.
            SCOPED_TRACE(row.builtins);
            const std::string shown = scene.Run(row.statements);
            // A script that failed to compile or stopped early would leave the check looking at an
            // older window, so these two texts are looked for first.
            EXPECT_EQ(shown.find("Script file error"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("not found"), std::string::npos) << shown;
            // A failed ASSERT in a check leaves only that check's function, so the remaining rows
            // still run.
            row.check(scene, shown);
        }
    });
}

} // namespace
