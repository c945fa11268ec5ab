// The running program reaches the editor's dialogs: "&Editor options..." (21487) opens the
// options dialog on the real presenter, its changes reach the open editor window and the
// options file; "&Open..." (21448) opens the file chosen in the file-open dialog.
#include "AppTestSupport.h"
#include "app/Registrations.h"
#include "common/Paths.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgFileOpenList.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/dialog/ControlIds.h"
#include "frame/main/CommandRouter.h"
#include "frame/messages/ConsoleList.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowList.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace {

// Routes the options command twice, first without an editor window and then with a file open, and
// after that the open command. Each dialog's answer is set up with WhenModalOpens before its
// command is routed, because the modal dialog holds the command until it closes. What the run
// shows is copied into locals and checked once the program has ended; ReadAll fetches the saved
// options file as raw bytes for the search of its keys.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EditorOptionsWiring, TheOptionsAndOpenCommandsReachTheirDialogs)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    bool opened = false, openedWithoutWindow = false, titleChanged = false, secondOpened = false;
    int period = 0;
    std::string optionsFile, lastLoaded, expectedLast;
    bool notAvailable = false;
    RunProgram([&](ApWindow& frame) {
        // Only console lines added after this point are searched for "not available" later on.
        const size_t consoleBefore = TheConsoleList().Count();
        const std::filesystem::path dir = std::filesystem::current_path();
        // Without an editor window the command reaches the editor through the frame's hook.
        WhenModalOpens<DlgOptions>([&](DlgOptions* d) {
            openedWithoutWindow = true;
            Click(d, kIdCancel);
        });
        RouteCommand(frame, 21487);
        std::ofstream(dir / "первый.c", std::ios::binary) << "int a;\n";
        std::ofstream(dir / "второй.c", std::ios::binary) << "int b;\n";
        // The file names are Cyrillic, so the path goes through NativeToSystem; expectedLast is
        // built by the same conversion, which lets it be compared with LastLoadedFile directly.
        EditorWindow* first = OpenFileInEditor(NativeToSystem((dir / "первый.c").string()), 0);
        ASSERT_NE(first, nullptr);
        const QString before = first->Frame32()->windowTitle();
        {
            QtPresenter real;
            // Declared after the real presenter, so it is destroyed first, and the recording
            // presenter is in force again when the block ends.
            ScopedPresenter shown(&real);
            WhenModalOpens<DlgOptions>([&](DlgOptions* d) {
                opened = true;
                // The click toggles the option, so the expected FullPathInTitle=1 relies on it
                // being off at the start.
                Click(d, DlgOptions::IdFullPath);
                SetText(d, DlgOptions::IdTabSize, "2");
                SetText(d, DlgOptions::IdAutosaveMinutes, "3");
                Click(d, kIdOk);
            });
            RouteCommand(frame, 21487);
        }
        titleChanged = first->Frame32()->windowTitle() != before;
        // Read from the window that was open before the dialog, to show that the change reaches
        // existing windows: 3 minutes are 3 * 60000 = 180000 ms.
        period = first->AutosaveInterval();
        // Saved explicitly, so that the file can be read while the program still runs.
        SaveOptionsFile(frame);
        optionsFile = ReadAll(ResolvePath(ConfigNames().options));

        // "&Open...": the name typed in the dialog is opened in a new editor window.
        expectedLast = NativeToSystem((dir / "второй.c").string());
        WhenModalOpens<DlgFileOpenList>([&](DlgFileOpenList* d) {
            // A bare name is enough: the file lies in the current directory, and the result is
            // looked up by its full path.
            SetText(d, DlgFileOpenList::IdName, "второй.c");
            Click(d, kIdOk);
        });
        RouteCommand(frame, 21448);
        secondOpened = FindEditorWindow(expectedLast) != nullptr;
        lastLoaded = LastLoadedFile;
        for (size_t i = consoleBefore; i < TheConsoleList().Count(); ++i)
            notAvailable = notAvailable || TheConsoleList()[i].text.find("not available") != std::string::npos;
        // No editor may hold unsaved changes when the program closes.
        for (PWindow* pane : ListedPanes())
            if (auto* editor = dynamic_cast<EditorWindow*>(pane))
                editor->doc.ForgetChanges();
    });
    EXPECT_TRUE(openedWithoutWindow);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(notAvailable);
    EXPECT_TRUE(titleChanged);
    EXPECT_EQ(period, 3 * 60000);
    EXPECT_NE(optionsFile.find("FullPathInTitle=1"), std::string::npos) << optionsFile;
    EXPECT_NE(optionsFile.find("TabSize=2"), std::string::npos) << optionsFile;
    EXPECT_NE(optionsFile.find("AutosaveMinutes=3"), std::string::npos) << optionsFile;
    EXPECT_TRUE(secondOpened);
    EXPECT_EQ(lastLoaded, expectedLast);
    // The dialog changed the shared editor options; they are put back for the tests that follow.
    ResetEditorOptions();
    StartFresh();
}

} // namespace
