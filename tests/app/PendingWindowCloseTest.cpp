// Scripts that close a window and open one on the same file or name again, in the program started
// as main starts it: a window whose close a script asked for is on its way out, so opening the
// file or name again never hands it back, and the window lookups no longer count it.
#include "AppTestSupport.h"

#include "common/CodePage.h"
#include "editor/EditorWindow.h"
#include "editor/FileHistory.h"
#include "frame/messages/ConsoleList.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "script/CompilePath.h"
#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::string Cp(const std::string& utf8)
{
    return Utf16ToCp1251(QString::fromStdString(utf8).toStdU16String());
}

// The file the editor rows open, by a name in the scripts' code page.
const char* const kFile = "журнал партий.txt";

struct Kind {
    const char* what;
    int kind;
    std::string open; // an expression that opens the window by its file or name
    bool (*isOfKind)(PWindow*);
};

void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.what;
}

const Kind kKinds[] = {
    {"editor window", 27, "OpenEditorWindow(\"" + Cp(kFile) + "\")",
     [](PWindow* pane) { return dynamic_cast<EditorWindow*>(pane) != nullptr; }},
    {"user window", 20, "OpenUserWindow(\"" + Cp("Ход") + "\")",
     [](PWindow* pane) { return dynamic_cast<UserWindow*>(pane) != nullptr; }},
    {"stream window", 19, "OpenStreamWindow(\"" + Cp("Журнал") + "\")",
     [](PWindow* pane) { return dynamic_cast<StreamWindow*>(pane) != nullptr; }},
};

struct Scene {
    int runs = 0;

    // Runs a script whose main() declares h, g and the ints n, i and a to f, and holds the
    // statements; the console lines it wrote, one each.
    std::string Run(const std::string& statements)
    {
        const std::string name = "PEND" + std::to_string(++runs);
        std::ofstream(name + ".CMD") << "void main()\n{\n    unsigned long h, g;\n    int n, i, a, b, c, d, e, f;\n    " << statements
                                     << "\n}\n";
        const size_t console = TheConsoleList().Count();
        RunCommandFile(name, "", "", 0);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::string shown;
        for (size_t i = console; i < TheConsoleList().Count(); ++i)
            shown += TheConsoleList()[i].text + "\n";
        return shown;
    }
};

size_t PanesOf(const Kind& kind)
{
    const auto panes = ListedPanes();
    return static_cast<size_t>(std::count_if(panes.begin(), panes.end(), kind.isOfKind));
}

class PendingClose : public testing::TestWithParam<Kind> {};

// Four hundred opens and closes of one file or name run to their end, and so do cycles that wait
// between opening again and using what they got; every window is gone after.
TEST_P(PendingClose, OneFileOrNameOpenedAndClosedOverAndOverRunsToItsEnd)
{
    const Kind& kind = GetParam();
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([&](ApWindow&) {
        std::ofstream(kFile) << "партия 1\n";
        Scene scene;
        // A cycle that waits meets the close it asked for first at once: a few dozen show it.
        const struct {
            const char* form;
            std::string body;
            int cycles;
        } loops[] = {
            {"straight on", "h = " + kind.open + "; CloseWindow(h);", 400},
            {"waiting after the second open",
             "h = " + kind.open + "; CloseWindow(h); h = " + kind.open + "; delay(1); GetWindowWidth(h); CloseWindow(h);", 40},
        };
        for (const auto& loop : loops) {
            SCOPED_TRACE(loop.form);
            const std::string cycles = std::to_string(loop.cycles);
            const std::string shown = scene.Run("for (i = 0; i < " + cycles + "; i++) {\n        " + loop.body +
                                                "\n    }\n    printf(\"cycles %d\", i);");
            EXPECT_EQ(shown, "cycles " + cycles + "\n");
            EXPECT_EQ(PanesOf(kind), 0u) << "every window closed";
        }
    });
    // The positions of the file are not for the program directory's history.
    FilePositionHistory().records.clear();
}

// Between CloseWindow and the close itself the window is no longer found by its kind, counted in
// NumWindows or listed in WindowHandles.
TEST_P(PendingClose, AWindowWhoseCloseIsPendingIsNotFoundOrCounted)
{
    const Kind& kind = GetParam();
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([&](ApWindow&) {
        std::ofstream(kFile) << "партия 1\n";
        Scene scene;
        // Everything is taken before the first printf, which may open the console.
        const std::string find = "FindWindow(" + std::to_string(kind.kind) + ") == h";
        const std::string listed = "for (i = 0; i < NumWindows; i++) if (WindowHandles[i] == h) ";
        const std::string shown = scene.Run(
            "n = NumWindows; h = " + kind.open + "; a = NumWindows - n; b = " + find + "; c = 0; " + listed +
            "c++;\n    CloseWindow(h); d = NumWindows - n; e = " + find + "; f = 0; " + listed +
            "f++;\n    printf(\"%d %d %d\", a > 0, b, c); printf(\"%d %d %d\", d > 0, e, f);");
        EXPECT_EQ(shown, "1 1 1\n0 0 0\n");
        EXPECT_EQ(PanesOf(kind), 0u);
    });
    FilePositionHistory().records.clear();
}

INSTANTIATE_TEST_SUITE_P(Scripts, PendingClose, testing::ValuesIn(kKinds));

// An editor whose pending close asks about unsaved changes: when the operator keeps the text the
// same window comes back, still open; when the changes are dropped the file opens in a new window.
// Either way one window holds the file, and the question came once.
TEST(PendingCloseOfAChangedEditor, GivesTheWindowBackOnlyWhenTheCloseIsRefused)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([&](ApWindow&) {
        std::ofstream(kFile) << "партия 1\n";
        Scene scene;
        const struct {
            const char* answer;
            int code;
            const char* shown;
            const char* text; // the first line of the file's window afterwards
        } rows[] = {
            {"Cancel", IDCANCEL, "same 1\nopen 1\n", "новая партия 1"},
            {"No", IDNO, "same 0\nopen 1\n", "партия 1"},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.answer);
            presenter.Clear();
            presenter.Answer(row.code);
            const std::string shown = scene.Run(
                "h = " + kKinds[0].open + "; GotoXY(1, 1); Text(\"" + Cp("новая ") + "\"); CloseWindow(h);\n    g = " +
                kKinds[0].open + "; printf(\"same %d\", g == h); delay(1); printf(\"open %d\", GetWindowWidth(g) > 0);");
            EXPECT_EQ(shown, row.shown);
            EXPECT_EQ(presenter.Boxes().size(), 1u) << "one question";
            std::vector<EditorWindow*> editors;
            for (PWindow* pane : ListedPanes())
                if (auto* editor = dynamic_cast<EditorWindow*>(pane))
                    editors.push_back(editor);
            ASSERT_EQ(editors.size(), 1u);
            EXPECT_EQ(std::string(editors[0]->doc.lines[0].text.view()), Cp(row.text));
            editors[0]->doc.ForgetChanges();
            editors[0]->Frame32()->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    FilePositionHistory().records.clear();
}

} // namespace
