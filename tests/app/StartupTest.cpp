#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/main/MainMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/Placement.h"
#include "frame/options/SessionFiles.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

int RunOwlMain(std::vector<const char*> args)
{
    ScratchDirectory scratch("zenta-startup-");
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return OwlMain(static_cast<int>(argv.size() - 1), argv.data());
}

} // namespace

TEST(Startup, ShowsTheMainWindowAndClosesThroughFileExit)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    bool wasVisible = false;
    QRect frameGeometry, expectedFrame, work;
    std::vector<QRect> children;
    int iconless = -1;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        wasVisible = window->isVisible();
        // No session: the window opens as the desktop would place it, and a new dump window
        // opens inside the work area.
        frameGeometry = window->geometry();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const WinRect r = DefaultFrameRect({screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1});
        expectedFrame = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        for (int i = 0; i < 8; ++i)
            CreateDumpWindow();
        QApplication::processEvents();
        work = window->Client()->viewport()->rect();
        // The frame and every child carry the program's icon, never the toolkit's stand-in.
        iconless = window->windowIcon().isNull() ? 1 : 0;
        for (QMdiSubWindow* sub : window->Client()->subWindowList()) {
            children.push_back(sub->geometry());
            iconless += sub->windowIcon().isNull() ? 1 : 0;
        }
        QAction* exit = window->FindCommandAction(CM_EXIT);
        ASSERT_NE(exit, nullptr);
        exit->trigger();
    });
    EXPECT_EQ(RunOwlMain({"zenta", "/M1", "/Q", "/Unknown", "/B"}), 0);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(frameGeometry, expectedFrame);
    EXPECT_GE(children.size(), 8u);
    EXPECT_EQ(iconless, 0);
    for (const QRect& child : children)
        EXPECT_TRUE(work.contains(child)) << child.x() << "," << child.y() << " " << child.width() << "x"
                                          << child.height() << " in " << work.width() << "x" << work.height();
    EXPECT_EQ(MainWindow(), nullptr);
    // Start-up went on after the command-line error, with the values set before it.
    EXPECT_TRUE(Startup().flagQ);
    EXPECT_FALSE(Startup().skipPortDialog);
    // The demonstration list comes after the warning, once the main window selects the device.
    ASSERT_GE(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Lines()[0], "ZENTA Warning: Unknown command-line option:\n/Unknown");
    StartFresh();
}

TEST(Startup, ClosesThroughACloseRequest)
{
    StartFresh();
    QTimer::singleShot(300, [] {
        ASSERT_NE(MainWindow(), nullptr);
        MainWindow()->close();
    });
    EXPECT_EQ(RunOwlMain({"zenta", "/M1"}), 0);
    StartFresh();
}

// The guards of the running program: a selection or an options load asks whether a run goes
// on, the load commands follow the same answer, and a normal exit passes the frame's clean-up.
TEST(Startup, TheRunningProgramGuardsSelectionLoadsAndExit)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::vector<std::string> trace;
    bool guarded = false, loadsEnabled = false, loadsGreyed = true;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        guarded = DeviceSelectionHooks().programRunning && !DeviceSelectionHooks().programRunning() &&
                  FrameHooks().chipIsRunning && FrameHooks().forgetDialogs;
        loadsEnabled = CommandEnabled(*window, CM_LOADOPTIONSFILE) && CommandEnabled(*window, CM_LOADSESSIONFILE);
        auto real = FrameHooks().chipIsRunning;
        FrameHooks().chipIsRunning = [] { return true; };
        loadsGreyed = !CommandEnabled(*window, CM_LOADOPTIONSFILE) && !CommandEnabled(*window, CM_LOADSESSIONFILE);
        FrameHooks().chipIsRunning = real;
        FrameHooks().trace = [&trace](const char* line) { trace.emplace_back(line); };
        window->FindCommandAction(CM_EXIT)->trigger();
    });
    EXPECT_EQ(RunOwlMain({"zenta", "/M1"}), 0);
    FrameHooks().trace = nullptr;
    EXPECT_TRUE(guarded);
    EXPECT_TRUE(loadsEnabled);
    EXPECT_TRUE(loadsGreyed);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ApWindow::CleanupWindow()"), 1);
    StartFresh();
}

namespace {

// True when the process has a handler of its own for the signal (its SigCgt mask in /proc).
bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

// The real program on the offscreen platform: a termination signal is a close request.
TEST(Startup, TheProgramExitsWithStatus0OnAClosingSignal)
{
    const std::string program = std::filesystem::absolute("zenta").string();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "zenta is not built in the program directory";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ScratchDirectory scratch("zenta-startup-");
    // Started from the scratch directory's copy of the program directory, which it writes into.
    const std::string copy = (scratch.Path() / "zenta").string();
    pid_t pid = 0;
    char demo[] = "/M1";
    char* argv[] = {const_cast<char*>(copy.c_str()), demo, nullptr};
    ASSERT_EQ(posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ), 0);
    // The signal is sent once the program catches it, however long a loaded machine takes to start it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!CatchesSignal(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Start-up makes names chosen in the standard dialogs keep every character, so that a file
// whose name the code page lacks opens again.
TEST(Startup, NamesFromDialogsKeepEveryCharacter)
{
    StartFresh();
    const std::string name = "\xE4\xB8\xAD\xE6\x96\x87.hex"; // 中文.hex
    EXPECT_EQ(PresenterFromQt(QString::fromUtf8(name.c_str())), NativeToSystem(name));
    EXPECT_EQ(PresenterToQt(NativeToSystem(name)), QString::fromUtf8(name.c_str()));
}
