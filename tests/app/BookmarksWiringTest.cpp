// The running program reaches the bookmarks: the scripts' editor built-ins are bound, the
// bookmark keys and commands of an editor window open the bookmark dialogs, and the desktop
// file keeps the global bookmarks.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "app/OwlMain.h"
#include "common/CodePage.h"
#include "common/Paths.h"
#include "editor/Bookmarks.h"
#include "editor/DlgBookmarks.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandRouter.h"
#include "frame/options/SessionFiles.h"
#include "platform/RecordingPresenter.h"
#include "script/CompilePath.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

// OwlMain blocks until the main window closes, so the steps run from a timer set beforehand. They
// copy what they see into locals, because the windows are gone by the time the checks after
// OwlMain run.
TEST(BookmarksWiring, KeysCommandsScriptsAndTheDesktopReachTheBookmarks)
{
    StartFresh();
    ScratchDirectory scratch("zenta-bookmarks-wiring-");
    std::ofstream("notes.txt", std::ios::binary) << "первая\nвторая\nтретья\n";
    std::ofstream("MARKS.CMD") << "void main() { GotoXY(2, 3); SetMark(4); Tof(); Text(\"// \"); }\n";
    GlobalBookmarks().clear();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string firstLine, desktop;
    // Zero differs from the expected 2, so a callback that never ran fails the checks.
    uint32_t markLine = 0, caretLine = 0;
    bool retrieveOpened = false, setOpened = false;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        EditorWindow* pane = OpenFileInEditor("notes.txt", 0);
        ASSERT_NE(pane, nullptr);
        RunCommandFile("MARKS", "", "", 0);
        firstLine = pane->doc.lines[0].text;
        markLine = pane->doc.bookmarks[3].Line();

        // Alt+] on the editor window: the retrieve dialog; its button 4 goes to bookmark 4.
        WhenModalOpens<DlgMark>([&](DlgMark* d) {
            retrieveOpened = true;
            Click(d, DlgMark::IdFirstButton + 3);
        });
        // The dialog's answer is registered before the key is sent, since the modal dialog opens
        // while the key is handled.
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_BracketRight, Qt::AltModifier);
        caretLine = pane->doc.CaretLine();

        // The toolbar's "Set bookmark..." command reaches the active editor window.
        WhenModalOpens<DlgMark>([&](DlgMark* d) {
            setOpened = true;
            // Registered before the click on IdGlobal, which opens this second dialog from inside
            // the first.
            WhenModalOpens<DlgGlobalMark>([](DlgGlobalMark* g) { Click(g, 1); });
            Click(d, DlgMark::IdGlobal);
        });
        RouteCommand(*window, 21796);

        // Saved only after the global bookmark is set, so that its section is in the file read
        // back below.
        SaveDesktopFile(*window);
        std::ifstream in(ResolvePath(ConfigName(ConfigDesktop)));
        std::stringstream text;
        text << in.rdbuf();
        desktop = text.str();
        // Queued before the close, which can ask about the text the script changed.
        presenter.Answer(IDNO);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    // The file is written as UTF-8, but the document holds its lines in code page 1251.
    EXPECT_EQ(firstLine, Utf16ToCp1251(u"// первая"));
    EXPECT_EQ(markLine, 2u);
    EXPECT_TRUE(retrieveOpened);
    EXPECT_EQ(caretLine, 2u);
    EXPECT_TRUE(setOpened);
    EXPECT_NE(desktop.find("[GlobalBMark0]"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("notes.txt"), std::string::npos);
    for (const std::string& line : presenter.Lines())
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
    // The global bookmarks outlive the program's run and would reach later tests in this process.
    GlobalBookmarks().clear();
    StartFresh();
}
