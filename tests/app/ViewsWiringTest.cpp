// The running program reaches the buffer views: the Buffer Dump command opens a dump window, the
// buffer id of the Program window's and Buffers dialog's view buttons finds it again, and the
// Load, Save and Re-load commands are the dialogs.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "buffers/blockops/BlockOpRun.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "buffers/dump/DumpWindow.h"
#include "common/OptionKeys.h"
#include "frame/main/ApWindow.h"
#include "frame/options/InputHistory.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Checks that start-up fills the buffer hooks with the real functions, then runs the whole program
// and opens dump windows in it. A timer callback works inside OwlMain's event loop and notes how
// many dump windows the global window list holds after each step. The counts are compared once
// OwlMain has returned. Command line and frame state are process-wide, so they are reset both
// before and after the run.
std::vector<DumpWindow*> DumpWindows()
{
    std::vector<DumpWindow*> found;
    for (uint32_t i = 0; i < WindowList().count; ++i)
        if (auto* w = dynamic_cast<DumpWindow*>(WindowList()[i]))
            found.push_back(w);
    return found;
}

TEST(ViewsWiring, StartUpInstallsTheViewsAndTheMenuOpensThem)
{
    StartFresh();
    const Neighbour::BufferFileServices& services = Neighbour::BufferFileHooks();
    EXPECT_EQ(services.cmLoad, &CmLoad);
    EXPECT_EQ(services.cmSave, &CmSave);
    EXPECT_EQ(services.cmReload, &CmReload);
    EXPECT_EQ(services.createDumpWindow, &::CreateDumpWindow);
    EXPECT_EQ(services.showBufferDumpWindow, &::ShowBufferDumpWindow);
    ASSERT_NE(GetWindowKindDescr(DumpWindowKind), nullptr);
    EXPECT_EQ(GetWindowKindDescr(DumpWindowKind)->create, &::CreateDumpWindow);
    EXPECT_NE(FindHistoryItemFactory(kLoadHistoryList), nullptr);
    EXPECT_NE(FindHistoryItemFactory(kSaveHistoryList), nullptr);

    ScratchDirectory scratch("zenta-views-");
    // Emptied before OwlMain runs, so the test program keeps its own fault handling.
    StartupHooks().installInternalErrorHandler = nullptr;
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    size_t afterMenu = 0, afterView = 0, afterOtherView = 0;
    // Must be set before OwlMain, which returns only after the main window closes.
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        // 20549 is the Buffer Dump command; triggering its action takes the menu's own route.
        QAction* dump = window->FindCommandAction(20549);
        ASSERT_NE(dump, nullptr);
        dump->trigger();
        afterMenu = DumpWindows().size();
        // The view buttons' call finds the window of buffer 0, sub-level 0.
        Neighbour::ShowBufferDumpWindow(0);
        afterView = DumpWindows().size();
        // Id 1 matches no open window, so a second one is expected: the counts go 1, 1, 2.
        Neighbour::ShowBufferDumpWindow(1);
        afterOtherView = DumpWindows().size();
        if (!DumpWindows().empty()) {
            EXPECT_EQ(DumpWindows().back()->model.BufferAndLevel, 1);
        }
        // Ends the event loop; without it OwlMain would not return.
        window->close();
    });
    // The closing null follows the argv convention and is not part of the count of 2.
    std::vector<char*> argv{const_cast<char*>("zenta"), const_cast<char*>("/M1"), nullptr};
    EXPECT_EQ(OwlMain(2, argv.data()), 0);
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
    EXPECT_EQ(afterMenu, 1u);
    EXPECT_EQ(afterView, 1u);
    EXPECT_EQ(afterOtherView, 2u);
}

} // namespace
