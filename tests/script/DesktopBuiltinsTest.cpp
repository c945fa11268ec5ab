// The window, message and desktop built-ins from compiled scripts on a real main window.
#include "ScriptWindowFixture.h"

#include "frame/options/SessionFiles.h"
#include "frame/window/BaseWindow32.h"
#include "frame/dialog/SDialog.h"
#include "platform/QtPresenter.h"
#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace scripttest;

namespace {

class DesktopBuiltins : public ScriptWindowTest {};

// These two wrappers share one signature, so that a table of cases can hold a pointer to either
// save.
void SaveDesktop(ApWindow& frame) { SaveDesktopFile(frame); }
void SaveOptions(ApWindow& frame) { SaveOptionsFile(frame); }

// Reads the file byte for byte. A file that can't be opened gives an empty string, since the
// iterators then meet at once.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DesktopBuiltins, WindowsByKindAndHandle)
{
    // Each row gives a script, its output and the first error line, which is expected to be empty
    // where the row leaves it out. Handles are reported in hexadecimal: 12345 appears as 0x3039.
    const BuiltinCase cases[] = {
        {"a user window opened by kind and found again",
         "void main() { unsigned long h; h = OpenWindow(20); printf(\"%d %d\", h == FindWindow(20), FindWindow(19)); }",
         "1 0"},
        {"a kind without windows", "void main() { OpenWindow(99); }", "", "OpenWindow():  Unable to open window of type 99"},
        {"clearing a stream window and colouring its text",
         "void main() { unsigned long h; h = OpenStreamWindow(\"S\"); wprintf(h, \"x\"); SetTextColor(h, 0xFF);\n"
         " ClearWindow(h); printf(\"ok\"); }",
         "ok"},
        {"a stale handle", "void main() { ClearWindow(12345); }", "", "ClearWindow():  Window with handle 0x3039 not found"},
        {"the client size follows SetWindowSize",
         "void main() { unsigned long h; h = OpenUserWindow(\"U\"); SetWindowSize(h, 120, 70);\n"
         " printf(\"%d %d\", GetWindowWidth(h), GetWindowHeight(h)); }",
         "120 70"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        fixture.Output();
        Messages().clear();
        EXPECT_EQ(Run(cases[i].source, "D" + std::to_string(i)), cases[i].output) << cases[i].what << "\n" << fixture.Errors();
        EXPECT_EQ(FirstErrorLine(), cases[i].error) << cases[i].what;
    }
    Messages().clear();
    EXPECT_EQ(Run("void main() { printf(\"%d\", MessageBox(\"a|b %d\", 1)); }", "BOX"), "1");
    // Other messages may have been recorded too, so the whole list is searched. The text must
    // arrive formatted and with its bar intact.
    bool shownWhole = false;
    for (const Shown& s : Messages())
        shownWhole = shownWhole || s.text == "a|b 1";
    EXPECT_TRUE(shownWhole) << ScriptFixture::Errors();
}

TEST_F(DesktopBuiltins, ExecMenuListsTheTextsAndKeepsTheChoice)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    // The global array starts as zeros, so the six bytes read A, 0, B, c, 0, 0: the texts "A" and
    // "Bc", then an empty one. The default of 5 lies past these two.
    const char* source = "char items[6];\n"
                         "void main() { items[0] = 'A'; items[2] = 'B'; items[3] = 'c';\n"
                         " printf(\"%d \", ExecMenu(\"Pick\", items, 5)); printf(\"[%s]\", SelectedString); }";
    // Accepting returns the index of the chosen text and puts the text in SelectedString;
    // cancelling returns -1 and leaves the string empty.
    struct Answer {
        bool ok;
        const char* output;
    } answers[] = {{true, "0 [A]"}, {false, "-1 []"}};
    for (const Answer& a : answers) {
        std::vector<std::string> listed;
        int preselected = -1;
        // Queued before the script runs, because ExecMenu holds the run inside the modal dialog;
        // the timer then fires in the dialog's loop and answers it.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                listed.push_back(list->item(i)->text().toStdString());
            // Read before the dialog is answered, while the row is still the one that the dialog
            // chose by itself.
            preselected = list->currentRow();
            if (a.ok)
                dialog->CmOk();
            else
                dialog->CmCancel();
        });
        Messages().clear();
        EXPECT_EQ(Run(source, a.ok ? "PICK" : "DROP"), a.output) << fixture.Errors();
        EXPECT_EQ(listed, (std::vector<std::string>{"A", "Bc"})) << "an empty text ends the list";
        EXPECT_EQ(preselected, 0) << "a default past the list selects the first text";
    }
}

TEST_F(DesktopBuiltins, ConfigFilesRefuseLongNamesAndLoadsDuringARun)
{
    // A known name in place, so that a refused call which still changed it would be noticed.
    ConfigNames().options = "KEEP.OPS";
    // The name is 299 letters long, with the terminating zero in the last element.
    Run("void main() { char n[300]; memset(n, 'a', 299); n[299] = 0; SaveOptions(n); }", "LONG");
    // The 20 characters of the message and the first three letters of the name.
    EXPECT_EQ(FirstErrorLine().substr(0, 23), "File name too long: aaa");
    EXPECT_EQ(ConfigNames().options, "KEEP.OPS");

    Messages().clear();
    // Makes the program believe that a chip operation is under way, which is the state in which
    // LoadOptions has to refuse.
    FrameHooks().chipIsRunning = [] { return true; };
    Run("void main() { LoadOptions(\"OTHER.OPS\"); printf(\"goes on\"); }", "LOAD");
    // The refusal is reported, but it doesn't stop the script: the statement after it still
    // prints.
    EXPECT_EQ(fixture.Output(), "goes on");
    EXPECT_NE(ScriptFixture::Errors().find("LoadOptions(): not possible while a programmer operation is running"),
              std::string::npos)
        << ScriptFixture::Errors();
    EXPECT_EQ(ConfigNames().options, "KEEP.OPS");
    // The hook is shared by the whole program and would make later tests see a running operation.
    FrameHooks().chipIsRunning = nullptr;
}

// A save under a new name that fails, or that finds a file that is not the program's own there,
// keeps the earlier name: the exit's save still goes where it went. A save that succeeds takes the
// new name.
TEST_F(DesktopBuiltins, ASaveUnderANewNameThatFailsKeepsTheEarlierName)
{
    const std::filesystem::path dir = fixture.Dir();
    std::ofstream(dir / "FOREIGN.TXT") << "not ours\n";
    // Holds a reference to the live configuration name, so that the loop can set and check it the
    // same way for both built-ins. The mark is a section heading expected in the file that the
    // built-in writes.
    struct Builtin {
        const char* name;
        std::string& current;
        const char* mark;
    } builtins[] = {{"SaveOptions", ConfigNames().options, "[Options]"}, {"SaveDesktop", ConfigNames().desktop, "[Main window32]"}};
    // The three outcomes: a place where no file can be created, an existing file with foreign
    // contents, and a free name. Only the last may replace the current name.
    struct Case {
        const char* file;
        bool taken;
        std::string said;
    } cases[] = {
        {"/proc/nodir/T.OPT", false, "Unable to create file: '/proc/nodir/T.OPT'"},
        {"FOREIGN.TXT", false, "File '" + (dir / "FOREIGN.TXT").string() + "' was not written"},
        {"NEW.CFG", true, ""},
    };
    for (const Builtin& b : builtins) {
        for (const Case& c : cases) {
            // This file is never created here, so its absence can be checked after the save.
            const std::string earlier = (dir / "EARLIER.CFG").string();
            b.current = earlier;
            // The first built-in leaves its own NEW.CFG behind. Without the removal, SaveDesktop
            // would meet an options file there and not a free name.
            std::filesystem::remove(dir / "NEW.CFG");
            Messages().clear();
            Run(std::string("void main() { ") + b.name + "(\"" + c.file + "\"); }", "SAVE");
            const std::string row = std::string(b.name) + "(" + c.file + ")";
            // The script passes a bare file name, while the name kept is the full path in the
            // test's directory.
            EXPECT_EQ(b.current, c.taken ? (dir / c.file).string() : earlier) << row;
            if (c.taken) {
                EXPECT_NE(ReadAll(dir / c.file).find(b.mark), std::string::npos) << row;
            } else {
                EXPECT_NE(ScriptFixture::Errors().find(c.said), std::string::npos) << row << ": " << ScriptFixture::Errors();
            }
            // A failed save must not fall back on writing to the earlier name either.
            EXPECT_FALSE(std::filesystem::exists(dir / "EARLIER.CFG")) << row;
        }
        b.current.clear();
    }
    // Checked after both built-ins have tried to save over it.
    EXPECT_EQ(ReadAll(dir / "FOREIGN.TXT"), "not ours\n");
}

// A file that a script loads becomes the target of the exit's save: there it is written over
// only when it is the program's own file of its kind.
TEST_F(DesktopBuiltins, ALoadedNameIsSavedAtExitOnlyOverTheProgramsOwnFile)
{
    const std::filesystem::path dir = fixture.Dir();
    // The mark is a text missing from the loaded contents, so finding it proves that the file was
    // written anew. For the desktop, the heading "[Main window]" is enough to count as the
    // program's own, and the save writes "[Main window32]".
    struct Case {
        const char* load;
        void (*save)(ApWindow&);
        const char* contents;
        bool written;
        const char* mark;
    } cases[] = {
        {"LoadDesktop", &SaveDesktop, "root:x:0:0::/root:/bin/sh\n", false, ""},
        {"LoadDesktop", &SaveDesktop, "[Main window]\nWINDOWPLACEMENT=00\n", true, "[Main window32]"},
        {"LoadOptions", &SaveOptions, "root:x:0:0::/root:/bin/sh\n", false, ""},
        {"LoadOptions", &SaveOptions, "[Options]\nOptionsFlag=1\n", true, "ExeDateTime="},
    };
    for (const Case& c : cases) {
        // The temporary stream closes the file at the end of the statement, before the script
        // loads it.
        std::ofstream(dir / "NAMED") << c.contents;
        Messages().clear();
        Run(std::string("void main() { ") + c.load + "(\"NAMED\"); }", "LOADED");
        // As the exit saves.
        c.save(*MainWindow());
        const std::string after = ReadAll(dir / "NAMED");
        if (c.written) {
            EXPECT_NE(after.find(c.mark), std::string::npos) << c.load << "\n" << after;
        } else {
            EXPECT_EQ(after, c.contents) << c.load;
        }
        const std::string said = ScriptFixture::Errors();
        // The message must appear exactly when the file was left alone: a refusal is never silent,
        // and a successful save doesn't complain.
        EXPECT_EQ(said.find("was not written") != std::string::npos, !c.written) << said;
    }
    // Leaves no name that points into this test's directory for a later save to use.
    ConfigNames().desktop.clear();
    ConfigNames().options.clear();
}

// A size past what the screen shows is kept within it, by size and by cells: no error, the script
// goes on, and the picture behind the window is no larger than the screen.
TEST_F(DesktopBuiltins, AWindowSizeStaysWithinTheScreen)
{
    // The virtual size spans all the screens that form one desktop with the primary one.
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    const char* const calls[] = {"SetWindowSize(h, 30000, 30000)", "SetWindowSizeT(h, 30000, 30000)"};
    for (const char* call : calls) {
        Messages().clear();
        // The script prints whether the sizes are positive and not the sizes themselves, which
        // depend on the screen.
        const std::string source = std::string("void main() { unsigned long h; h = OpenUserWindow(\"BIG\"); ") + call +
                                   "; printf(\"%d %d\", GetWindowWidth(h) > 0, GetWindowHeight(h) > 0); }";
        EXPECT_EQ(Run(source, "BIG"), "1 1") << call << "\n" << fixture.Errors();
        EXPECT_EQ(fixture.Errors(), "") << call;
        auto* window = LastWindowOf<UserWindow>();
        ASSERT_NE(window, nullptr);
        // Lets the pending resize and paint events through before the window and its picture are
        // measured.
        QApplication::processEvents();
        EXPECT_LE(window->Frame32()->width(), screen.width()) << call;
        EXPECT_LE(window->Frame32()->height(), screen.height()) << call;
        EXPECT_LE(window->Picture().width(), screen.width()) << call;
        EXPECT_LE(window->Picture().height(), screen.height()) << call;
        window->Frame32()->close();
        // Qt holds deferred deletions back until control returns to the event loop, and
        // processEvents doesn't deliver them here. Sending them now removes the window before the
        // next call looks for the last one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Scripts keep window handles in 16-bit words (WindowHandles and Inspect are uint): each built-in
// that takes a handle is given the last window's from WindowHandles.
TEST_F(DesktopBuiltins, EveryHandleTakingBuiltInTakesAHandleFromWindowHandles)
{
    // One script body per row, run with h already set to a window of the named kind. Where draws
    // is set, the row prints nothing and is judged by the picture.
    struct HandleCase {
        const char* window; // "user" or "stream"
        const char* calls;
        const char* output;
        bool draws = false; // the user window's picture is drawn on
    } const cases[] = {
        {"user", "MoveWindow(h, 5, 6); ActivateWindow(h); printf(\"%d\", GetWindowWidth(h) > 0);", "1"},
        {"user", "SetWindowSize(h, 100, 50); printf(\"%d %d\", GetWindowWidth(h), GetWindowHeight(h));", "100 50"},
        {"user", "SetWindowSizeT(h, 10, 3); printf(\"%d\", GetWindowHeight(h) > 0);", "1"},
        {"user", "SetToolbar(h, 0); SetCaption(h, 0); SetWindowFont(h, \"DejaVu Sans Mono\", 12); printf(\"ok\");", "ok"},
        {"user", "WindowHotkey(h, 'a'); UpdateWindow(h); SetUpdateMode(h, 0); printf(\"ok\");", "ok"},
        {"user", "printf(\"%d\", AddButton(h, \"B\", 1, 1, 30, 20) > 0); RemoveButtons(h);", "1"},
        {"user", "printf(\"%d %d %d %d %d\", LastEvent(h), LastEventInt1(h), LastEventInt2(h), LastEventInt3(h), "
                 "LastEventInt4(h));",
         "0 0 0 0 0"},
        {"user", "SelectPen(h, 0xFF, 3, 0); MoveTo(h, 0, 0); LineTo(h, 20, 20);", "", true},
        {"user", "SelectBrush(h, 0xFF00); FillRect(h, 0, 0, 10, 10);", "", true},
        {"user", "Rectangle(h, 0, 0, 10, 10);", "", true},
        {"user", "FrameRect(h, 0, 0, 10, 10);", "", true},
        {"user", "InvertRect(h, 0, 0, 10, 10);", "", true},
        {"user", "Curcuit(h, 0, 0, 20, 20);", "", true},
        {"user", "Ellipse(h, 0, 0, 20, 20);", "", true},
        {"user", "SetPixel(h, 3, 3, 0xFF);", "", true},
        {"user", "pts[2] = 30; pts[3] = 20; Polyline(h, pts, 2);", "", true},
        {"user", "SetTextColor(h, 0xFF); SetBkMode(h, 2); DisplayText(h, \"Wq\", 0, 0);", "", true},
        {"user", "SelectFont(h, \"DejaVu Sans\", 20); DisplayTextF(h, \"Wq\", 0, 0);", "", true},
        {"user", "SetBkColor(h, 0xFF); ClearWindow(h); printf(\"ok\");", "ok"},
        {"stream", "wprintf(h, \"x\"); SetTextColor(h, 0xFF); ClearWindow(h); printf(\"ok\");", "ok"},
    };
    for (const HandleCase& c : cases) {
        Messages().clear();
        const std::string open = c.window == std::string("user") ? "OpenUserWindow(\"H\");" : "OpenStreamWindow(\"S\");";
        // The result of the open call is dropped and the handle is read from the last entry in use
        // of WindowHandles, so it passes through a 16-bit variable. For Polyline, pts[0] and
        // pts[1] stay 0, which gives a line from (0, 0) to (30, 20).
        const std::string source = "void main() { unsigned int h; unsigned int pts[4]; " + open +
                                   " h = WindowHandles[NumWindows - 1]; " + c.calls + " }";
        EXPECT_EQ(Run(source, "HANDLE"), c.output) << c.calls;
        EXPECT_EQ(fixture.Errors(), "") << c.calls;
        if (c.draws) {
            auto* user = LastWindowOf<UserWindow>();
            ASSERT_NE(user, nullptr);
            const QImage& picture = user->Picture();
            // The rows draw near the top left corner, so the bottom right pixel serves as the
            // background colour. One differing pixel in the 40 by 24 area at the top left is
            // enough.
            const QRgb untouched = picture.pixel(picture.width() - 1, picture.height() - 1);
            bool drawn = false;
            for (int y = 0; y < 24 && !drawn; ++y)
                for (int x = 0; x < 40 && !drawn; ++x)
                    drawn = picture.pixel(x, y) != untouched;
            EXPECT_TRUE(drawn) << c.calls;
        }
    }

    // The waits park the script on the window; CloseWindow closes it.
    const char* const waits[] = {"WaitWindowEvent(h);", "wgetchar(h);", "wgethex(h);", "wgetstring(h);"};
    for (const char* wait : waits) {
        Messages().clear();
        // WaitWindowEvent is given a user window; the three reading calls get a stream window.
        const std::string open = std::string(wait).starts_with("Wait") ? "OpenUserWindow(\"W\");" : "OpenStreamWindow(\"W\");";
        Run("void main() { unsigned int h; " + open + " h = WindowHandles[NumWindows - 1]; " + wait + " }", "WAITS");
        EXPECT_EQ(StateOf("WAITS"), ScriptState::Waiting) << wait << "\n" << fixture.Errors();
        // Ends the parked script, so that the next wait can run under the same name.
        ScriptFixture::TerminateAllCommandFilesForTests();
    }
    // CLOSER opens no window itself: it closes the newest one left by the scripts before it, so
    // the count must drop by exactly one.
    const size_t before = ListedPanes().size();
    Run("void main() { CloseWindow(WindowHandles[NumWindows - 1]); }", "CLOSER");
    EXPECT_EQ(fixture.Errors(), "");
    // The close may finish through queued events and a deferred deletion, so both are delivered
    // before the panes are counted again.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ListedPanes().size(), before - 1);
}

} // namespace
