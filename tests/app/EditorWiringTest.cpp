// The running program reaches the text editor: the New and Open commands give editor windows.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgFileOpenList.h"
#include "editor/DlgMultiFileResults.h"
#include "editor/DlgReplace.h"
#include "editor/EditorOptions.h"
#include "editor/MultiFileSearch.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/CommandRouter.h"
#include "frame/main/ControlBars.h"
#include "frame/main/ApWindow.h"
#include "frame/main/MainMenu.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Three tests start the whole program through OwlMain, with a 300 ms timer queued beforehand. The
// timer's handler runs inside the program's event loop, drives the commands and closes the main
// window, which lets OwlMain return. A modal dialog holds the command that opened it, so each
// answer is arranged first: by a polling timer, a delayed single shot or WhenModalOpens. What the
// handlers see is copied into locals and checked after the run. Toolbar and search settings are
// globals, which the tests set directly, and StartFresh runs at both ends of each test.
TEST(EditorWiring, TheNewAndOpenButtonsOpenEditorWindows)
{
    StartFresh();
    ScratchDirectory scratch("zenta-editor-wiring-");
    const std::string file = (scratch.Path() / "notes.txt").string();
    std::ofstream(file, std::ios::binary) << "first line\r\nsecond line\r\n";
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string newCaption, openedLine;
    bool newIsEditor = false, keptOpen = false, hasIcon = false, pressedInCondensed = false, releasedAfter = false;
    bool watchesOpened = false;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        RouteCommand(*window, 21447);
        EditorWindow* fresh = LastSimpleEditorWindow();
        ASSERT_NE(fresh, nullptr);
        newIsEditor = fresh->WindowKind() == SimpleEditorKind && fresh->IsEditorWindow();
        newCaption = fresh->BuildCaption();
        // "&Open..." asks with the file-open dialog.
        auto* poll = new QTimer(qApp);
        // The dialog appears only after the command below is routed, so the timer looks for it
        // every 20 ms from within the dialog's own event loop. It stops before answering, so that
        // no later tick answers again, and is freed with deleteLater because its own signal is
        // still being handled.
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, &file] {
            if (auto* dialog = dynamic_cast<DlgFileOpenList*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                qobject_cast<QComboBox*>(dialog->Item(DlgFileOpenList::IdName))->setEditText(QString::fromStdString(file));
                qobject_cast<QAbstractButton*>(dialog->Item(1))->click();
            }
        });
        poll->start(20);
        RouteCommand(*window, 21448);
        // The command has returned, so the dialog is closed and the window can be looked up at
        // once.
        if (EditorWindow* opened = FindEditorWindow(file)) {
            // Index 1 is the second line, and its text is expected without the "\r\n" of the file.
            openedLine = opened->doc.lines[1].text;
            hasIcon = !opened->Frame32()->windowIcon().isNull();
            // The editor toolbar's "Condensed mode" button follows the mode.
            CndnsType = 0;
            // Of the file's two lines only "second line" contains this text.
            std::strcpy(CndnsString, "second");
            EditToolbar = 1;
            // The changed EditToolbar setting has to be applied by a rebuild before the button is
            // looked up.
            RebuildBars(*window);
            // If the bar or the button is absent, both flags stay false and the expectations
            // report it.
            if (QToolButton* condensed = EditorControlBar() ? EditorControlBar()->Button(21804) : nullptr) {
                // 21804 enters condensed mode and 21808 leaves it; each time the document's flag
                // and the button's checked state must agree.
                opened->EvCommand(21804, false);
                pressedInCondensed = opened->doc.condensed && condensed->isChecked();
                opened->EvCommand(21808, false);
                releasedAfter = !opened->doc.condensed && !condensed->isChecked();
            }
        }
        // Add watch reaches the editor's operation, which opens the Watches window and asks.
        QTimer::singleShot(0, [] {
            // Runs in the prompt's own event loop while AddWatchForActive waits; closing the
            // prompt lets that call return.
            if (QWidget* prompt = QApplication::activeModalWidget())
                prompt->close();
        });
        window->AddWatchForActive();
        for (PWindow* pane : ListedPanes())
            watchesOpened = watchesOpened || pane->WindowKind() == 2;
        // Closing the program asks about unsaved changes; Cancel keeps it running.
        fresh->doc.CharTyped('x');
        presenter.Answer(IDCANCEL);
        window->close();
        // The first close must have been refused, leaving the same window in place and visible.
        // Only then is the answer changed to No, which lets the second close end the program.
        keptOpen = MainWindow() == window && window->isVisible();
        presenter.Answer(IDNO);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_TRUE(newIsEditor);
    EXPECT_EQ(newCaption, "?noname? (1,1)");
    EXPECT_EQ(openedLine, "second line");
    EXPECT_TRUE(hasIcon);
    EXPECT_TRUE(pressedInCondensed);
    EXPECT_TRUE(releasedAfter);
    EXPECT_TRUE(keptOpen);
    for (const std::string& line : presenter.Lines()) {
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
    }
    EXPECT_TRUE(watchesOpened);
    // The toolbar setting is a global and would otherwise carry over into later tests.
    EditToolbar = 0;
    StartFresh();
}

namespace {

} // namespace

// The toolbar's Search/Replace reaches the active editor window's Replace dialog, which with
// "Perform multi-file search" replaces in every file the wildcard names; the results command
// is enabled only while a search left results.
TEST(EditorWiring, SearchReplaceAndTheMultiFileResultsReachTheActiveEditorWindow)
{
    StartFresh();
    ScratchDirectory scratch("zenta-editor-replace-wiring-");
    const std::string one = (scratch.Path() / "one.txt").string(), two = (scratch.Path() / "two.txt").string();
    std::ofstream(one, std::ios::binary) << "cat\r\n";
    std::ofstream(two, std::ios::binary) << "cat\r\n";
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // Both flags start as the opposite of what is expected, so a handler that never got this far
    // fails the test.
    bool enabledBefore = true, enabledAfter = false;
    std::string replacedInWindow;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        WhenModalOpens<SDialog>([&one](SDialog* dialog) {
            qobject_cast<QComboBox*>(dialog->Item(DlgFileOpenList::IdName))->setEditText(QString::fromStdString(one));
            Click(dialog, 1);
        });
        RouteCommand(*window, 21448);
        EditorWindow* opened = FindEditorWindow(one);
        ASSERT_NE(opened, nullptr);
        // Read before any search has run, when there are no results to show.
        enabledBefore = CommandEnabled(*window, 22167);
        // These settings are in place before the Replace dialog opens: the search covers several
        // files, goes by wildcard and does not prompt for each replacement. With "*.txt" and the
        // scratch directory as the start path it takes in both files.
        MultiFileSearch = 1;
        SearchWildcards = 1;
        SrcPromptReplace = 0;
        std::snprintf(SearchWildcardsString, sizeof SearchWildcardsString, "*.txt");
        std::snprintf(SearchStartPath, sizeof SearchStartPath, "%s", scratch.Path().string().c_str());
        WhenModalOpens<SDialog>([](SDialog* dialog) {
            qobject_cast<QComboBox*>(dialog->Item(DlgReplace::IdText))->setEditText("cat");
            qobject_cast<QComboBox*>(dialog->Item(DlgReplace::IdReplacement))->setEditText("dog");
            Click(dialog, DlgReplace::IdChangeAll);
        });
        RouteCommand(*window, 21460);
        // Read from the document in memory, as the open file is changed there.
        replacedInWindow = opened->doc.lines[0].text;
        // The offscreen platform gives the main window no activation back after a modal dialog.
        window->Client()->setActiveSubWindow(opened->Frame32());
        WhenModalOpens<SDialog>([](SDialog* dialog) {
            qobject_cast<QComboBox*>(dialog->Item(DlgReplace::IdText))->setEditText("dog");
            Click(dialog, 1);
            // This handler accepts any SDialog, so it is set up only after the search dialog has
            // been accepted; the next dialog is then the list of results, which must be closed
            // before the routed command can return.
            WhenModalOpens<SDialog>([](SDialog* results) { Click(results, DlgSearchResults::IdClose); });
        });
        RouteCommand(*window, 21459);
        enabledAfter = CommandEnabled(*window, 22167);
        // The replacement in the open window is unsaved; No lets the window close without saving
        // it.
        presenter.Answer(IDNO);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    // The open file's replacement stays in its window; the other file is written.
    EXPECT_EQ(replacedInWindow, "dog");
    std::ifstream in(two, std::ios::binary);
    // Compared byte for byte, line ends included: the file began as "cat\r\n" and is expected with
    // "dog" and one further "\r\n".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dog\r\n\r\n");
    bool summary = false;
    // Each of the two files holds one match, which makes the count 2.
    for (const std::string& line : presenter.Lines())
        summary = summary || line.find("2 occurences were found,") != std::string::npos;
    EXPECT_TRUE(summary);
    // The results are shared state, and a test that expects the results command to be disabled
    // depends on there being none.
    ClearMultiFileResults();
    StartFresh();
}

// The editor's New, Open and Editor options commands stand in the main menu, enabled, and do
// there what their buttons do.
TEST(EditorWiring, TheMainMenuOpensTextFilesAndTheEditorOptions)
{
    StartFresh();
    ScratchDirectory scratch("zenta-editor-menu-wiring-");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    const struct {
        uint32_t id;
        const char* text;
        const char* popup;
    } items[] = {{21447, "&New", "&File"}, {21448, "&Open...", "&File"}, {21487, "&Editor options...", "&Options"}};
    std::vector<std::string> found;
    // In the order of the items table, since the outer loop below goes through it; the ending
    // tells whether the action was enabled.
    const std::vector<std::string> wanted = {"&File/&New on", "&File/&Open... on", "&Options/&Editor options... on"};
    bool newOpened = false;
    std::vector<std::string> dialogs;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        for (const auto& item : items)
            for (QAction* top : window->menuBar()->actions()) {
                QMenu* popup = top->menu();
                QAction* action = popup ? window->FindCommandAction(item.id) : nullptr;
                // The action must stand directly in this popup. An action missing from the menus
                // adds no entry and one found in two menus adds two, so either case fails the
                // comparison.
                if (!action || !popup->actions().contains(action))
                    continue;
                // The menu is never really opened, so its signal is sent by hand to let whatever
                // updates the items on opening run before the enabled state is read.
                emit popup->aboutToShow();
                found.push_back(FromQ(top->text()) + "/" + FromQ(action->text()) + (action->isEnabled() ? " on" : " off"));
                emit popup->aboutToHide();
            }
        // There may already be an editor window, so the new one is recognised by a changed
        // pointer.
        EditorWindow* before = LastSimpleEditorWindow();
        if (QAction* action = window->FindCommandAction(21447))
            action->trigger();
        newOpened = LastSimpleEditorWindow() && LastSimpleEditorWindow() != before;
        // The other two ask with their dialogs; Cancel closes them.
        for (uint32_t id : {21448u, 21487u}) {
            // Fires while trigger() below is held by the modal dialog. Closing the dialog releases
            // it, so the second command starts only after the first dialog is gone and the order
            // in dialogs is fixed.
            QTimer::singleShot(50, [&dialogs] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    // An unexpected dialog is recorded as "other" and still closed, so the run
                    // goes on and the comparison shows what came up.
                    dialogs.push_back(dynamic_cast<DlgFileOpenList*>(dialog) ? "open"
                                      : dynamic_cast<DlgOptions*>(dialog)    ? "options"
                                                                             : "other");
                    dialog->close();
                }
            });
            if (QAction* action = window->FindCommandAction(id))
                action->trigger();
        }
        presenter.Answer(IDNO);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_EQ(found, wanted);
    EXPECT_TRUE(newOpened);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"open", "options"}));
    StartFresh();
}
