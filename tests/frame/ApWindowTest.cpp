/*
 * Drives the main window through startup, idle passes, closing and termination, with the services
 * around it replaced by hooks that write to one shared log. The fixture resets the global state,
 * installs the hooks and builds an Application; each test then sets the window up itself, so it
 * can change hooks or startup values first. Many tests compare the whole log, which checks the
 * order of the steps and that nothing else ran. A close that has termination tasks runs them at
 * once but leaves the quit to the next idle pass, so tests call IdlePass by hand after closing.
 */
#include "common/FrameOptions.h"
#include "common/Message.h"
#include "frame/dialog/PromptBox.h"
#include "frame/dialog/SDialog.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowKinds.h"
#include "frame/main/CommandIds.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/TermSubTask.h"
#include "platform/Directories.h"
#include "platform/ExitRoutines.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The termination tasks are plain functions registered by address and carry no context, so the log
// they write to has to be reachable without one. SetUp empties it for each test.
std::vector<std::string> g_log;

void Log(const std::string& what) { g_log.push_back(what); }

void TaskA() { Log("task A"); }
void TaskB() { Log("task B"); }
void TaskC() { Log("task C"); }

// A child window that refuses to close while told to.
class StubbornChild : public QWidget {
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Logged before the answer, so a refused close leaves a trace as well as an accepted one.
        Log("child asked");
        event->setAccepted(!refuse);
    }
};

// A pane that answers the close as told, and counts the questions.
class AnsweringPane : public PWindow {
public:
    using PWindow::PWindow;
    // Counts the question whatever the answer, so a test can tell a pane that was asked and agreed
    // from one that was passed over. Changing agree between two closes makes the same pane first
    // refuse and then consent.
    bool CanClose() override
    {
        ++asked;
        return agree;
    }
    bool agree = true;
    int asked = 0;
};

// A running event loop, as a modal box runs one: it waits when the queue is empty.
void ProcessEventsFor(int ms)
{
    QEventLoop loop;
    // The timer is started before exec, which blocks; it can fire only once the loop runs. The
    // loop is also its receiver, so the quit ends this loop and no outer one.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Events go through for a while without an event loop of their own: a quit posted meanwhile must
// not end every later loop of the test program.
void PumpFor(int ms)
{
    // With nothing pending processEvents returns at once, so this spins until the time is up
    // instead of sleeping. The 10 ms limit for each round keeps the clock checked while events
    // keep coming.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ApWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // Frame state, hooks, tasks and startup values are global and outlive a test, so they go
        // back to their defaults before the test's own hooks are put in.
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        TermSubTasks().Flush();
        Neighbour::ResetNeighbourHooks();
        ResetStartupValues();
        NWHostPort = 0;
        Cockroach = 0;
        ApWindowHooks& h = FrameHooks();
        h.registerChipTermTasks = [] { Log("chip tasks"); };
        h.loadSessionFile = [] { Log("load session"); };
        h.translateMenus = [] { Log("translate menus"); };
        h.buildHelpMenuItems = [](ApWindow&) { Log("help items"); };
        h.reapplyBreakpoints = [] { Log("breakpoints"); };
        h.applyColors = [] { Log("colours"); };
        h.setWindowsPaintEnabled = [](bool on) { Log(on ? "paint on" : "paint off"); };
        h.saveSessionFile = [] { Log("save session"); };
        h.saveDesktopFile = [] { Log("save desktop"); };
        h.saveOptionsFile = [] { Log("save options"); };
        h.showQueuedMessages = [] { Log("queued messages"); };
        // Built after the hooks and startup values are in place, so that construction already sees
        // them. SetupWindow is not called here: the startup tests need to run it themselves.
        app = std::make_unique<Application>();
        app->InitMainWindow();
        window = app->MainWindow();
    }

    void TearDown() override
    {
        app.reset();
        // Dropping the hooks also drops the lambdas that refer to this fixture or to locals of the
        // finished test, so the next test cannot reach them.
        FrameHooks() = ApWindowHooks();
        TermSubTasks().Flush();
        Neighbour::ResetNeighbourHooks();
        Cockroach = 0;
    }

    void SetupFrame()
    {
        // Startup writes its own entries through the hooks; clearing the log afterwards lets a
        // test compare only what it causes itself.
        window->SetupWindow();
        g_log.clear();
    }
    // The chip runs while chipRuns is true; the frame's hold on runs is logged.
    void SetupFrameDuringARun()
    {
        // The hook reads chipRuns through the fixture at each call, so a test ends the run simply
        // by setting it to false.
        FrameHooks().chipIsRunning = [this] { return chipRuns; };
        FrameHooks().holdRunsForClose = [](bool held) { Log(held ? "runs held" : "runs let go"); };
        SetupFrame();
    }
    bool chipRuns = true;

    std::unique_ptr<Application> app;
    ApWindow* window = nullptr;
    RecordingPresenter presenter;
    // Declared after presenter, whose address it holds: members are destroyed in reverse order, so
    // the scope ends while the presenter still exists.
    ScopedPresenter scope{&presenter};
};

} // namespace

TEST_F(ApWindowTest, SetupRunsItsStepsInOrder)
{
    EXPECT_EQ(MainWindow(), window);
    EXPECT_EQ(Frame().client, window->Client());
    window->SetupWindow();
    // Painting is switched on last, when the session, the menus and the colours are in place.
    EXPECT_EQ(g_log, (std::vector<std::string>{"chip tasks", "load session", "translate menus", "help items", "breakpoints",
                                               "colours", "paint on"}));
    EXPECT_TRUE(Frame().startupComplete);
    EXPECT_EQ(window->windowTitle(), "ZENTA");
    EXPECT_NE(window->FindCommandAction(CM_EXIT), nullptr);
    EXPECT_TRUE(app->ShowCommand());
}

TEST_F(ApWindowTest, ANetworkHostPortSkipsTheSessionButStartupStillCompletes)
{
    NWHostPort = 5000;
    window->SetupWindow();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "load session"), 0);
    EXPECT_TRUE(Frame().startupComplete);
    g_log.clear();
    // The port only keeps the session from being loaded; a close still saves it, and does so
    // first.
    window->close();
    EXPECT_EQ(g_log.front(), "save session");
    // TearDown does not reset this global, so the test puts it back.
    NWHostPort = 0;
}

TEST_F(ApWindowTest, TerminatingDuringStartupSkipsTheMenuWork)
{
    // This replaces the logging hook, so the session load leaves no entry of its own. With
    // terminating set during the load, the steps after it are skipped, yet startup is still marked
    // complete.
    FrameHooks().loadSessionFile = [] { Frame().terminating = true; };
    window->SetupWindow();
    EXPECT_TRUE(Frame().startupComplete);
    EXPECT_EQ(g_log, (std::vector<std::string>{"chip tasks"}));
    // The next idle pass closes the hidden frame without running the tasks.
    RegisterTermSubTask(&TaskA);
    app->IdlePass(0);
    EXPECT_TRUE(window->FrameClosed());
    EXPECT_TRUE(app->QuitPosted());
    // The task is still registered, which shows that it was not run: a run empties the list.
    EXPECT_EQ(TermSubTasks().count, 1u);
}

TEST_F(ApWindowTest, DebugInformationAddsTheTwoMenuItems)
{
    // The frame has to have a popup holding CM_LOCALMENU, since the two debug items are looked for
    // in that same popup.
    FrameHooks().buildMainMenu = [](ApWindow& w, uint32_t) {
        QMenu* options = w.menuBar()->addMenu("&Options");
        w.AddCommand(options, "Local &menu", CM_LOCALMENU);
    };
    Startup().debugInfo = true;
    window->SetupWindow();
    QMenu* popup = window->FindPopupWithCommand(CM_LOCALMENU);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(window->FindPopupWithCommand(CM_DEBUGBREAK), popup);
    EXPECT_EQ(window->FindPopupWithCommand(CM_HEAPCHECK), popup);
    ResetStartupValues();
}

TEST_F(ApWindowTest, CloseWithoutTasksClosesAtOnce)
{
    SetupFrame();
    // With no tasks to run there is no second stage: close() returns true and the quit is posted
    // without an idle pass.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->FrameClosed());
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_EQ(app->ExitCode(), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session"}));
}

TEST_F(ApWindowTest, FirstCloseRunsTheTasksMostRecentFirstAndQuitsAtTheNextIdlePass)
{
    SetupFrame();
    RegisterTermSubTask(&TaskA);
    RegisterTermSubTask(&TaskB);
    RegisterTermSubTask(&TaskC);
    // Autosave accounts for the desktop and options entries below; without it a close saves only
    // the session.
    FrameHooks().autosaveOn = [] { return true; };
    window->show();

    // The answer is false although nobody refused: the tasks have run and exitRequest is set, but
    // the window stays until the idle pass finishes the close.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session", "save desktop", "save options", "task C", "task B", "task A"}));
    EXPECT_TRUE(Frame().exitRequest);
    EXPECT_TRUE(Frame().closing);
    EXPECT_FALSE(app->QuitPosted());
    // Running the tasks takes them off the list, so the second stage cannot run them again.
    EXPECT_EQ(TermSubTasks().count, 0u);

    g_log.clear();
    app->IdlePass(0);
    EXPECT_TRUE(app->QuitPosted());
    // Quitting skips the rest of the pass but for the start script.
    EXPECT_EQ(g_log, std::vector<std::string>{});
}

TEST_F(ApWindowTest, FileExitTakesTheSameRoad)
{
    SetupFrame();
    RegisterTermSubTask(&TaskA);
    QAction* exit = window->FindCommandAction(CM_EXIT);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "E&xit");
    exit->trigger();
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session", "task A"}));
    app->IdlePass(0);
    EXPECT_TRUE(app->QuitPosted());
}

TEST_F(ApWindowTest, AChildThatRefusesCancelsTheCloseAndNothingIsSavedTwice)
{
    SetupFrame();
    auto* child = new StubbornChild;
    // The MDI area wraps the child in a sub window. Closing that wrapper closes the child first,
    // and an ignored close event keeps both open.
    QMdiSubWindow* sub = window->Client()->addSubWindow(child);
    sub->show();
    RegisterTermSubTask(&TaskA);

    EXPECT_FALSE(window->close());
    // The session is saved before the windows are asked, while the tasks wait for their consent. A
    // refusal therefore leaves a saved session and task A still registered.
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session", "child asked"}));
    EXPECT_FALSE(Frame().exitRequest);
    EXPECT_EQ(TermSubTasks().count, 1u);

    // A second close skips the saving but asks the child again: it may still refuse.
    g_log.clear();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(g_log, (std::vector<std::string>{"child asked"}));
    EXPECT_FALSE(Frame().exitRequest);
    app->IdlePass(0);
    EXPECT_FALSE(app->QuitPosted());

    g_log.clear();
    child->refuse = false;
    window->close();
    // The earlier save still counts after two refusals, so consent leads straight to the task.
    EXPECT_EQ(g_log, (std::vector<std::string>{"child asked", "task A"}));
    app->IdlePass(0);
    EXPECT_TRUE(app->QuitPosted());
}

TEST_F(ApWindowTest, EveryWindowIsAskedBeforeAnyCloses)
{
    SetupFrame();
    std::vector<std::unique_ptr<WindowKindDescr>> descrs;
    // A QPointer turns null when its window is deleted, so the checks below can accept a closed
    // window that was either hidden or destroyed.
    std::vector<QPointer<BaseWindow32>> frames;
    std::vector<AnsweringPane*> panes;
    for (int i = 0; i < 3; ++i) {
        descrs.push_back(std::make_unique<WindowKindDescr>());
        descrs.back()->kind = 200;
        descrs.back()->title = "Pane";
        auto* frame = new BaseWindow32(descrs.back().get());
        auto* pane = new AnsweringPane(descrs.back().get());
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(false);
        frames.emplace_back(frame);
        panes.push_back(pane);
    }
    // If each window closed as soon as it agreed, the first two would be gone before this one
    // refused.
    panes[2]->agree = false; // the last one, after two that would close
    EXPECT_FALSE(window->close());
    for (const auto& frame : frames)
        EXPECT_TRUE(!frame.isNull() && !frame->isHidden()) << "none closed";
    // A refused close asks a pane once; a separate question before the actual closing would show
    // here as a higher count.
    EXPECT_EQ(panes[0]->asked, 1);
    EXPECT_EQ(panes[2]->asked, 1);

    panes[2]->agree = true;
    window->close();
    for (const auto& frame : frames)
        EXPECT_TRUE(frame.isNull() || frame->isHidden());
    EXPECT_TRUE(window->FrameClosed());
}

TEST_F(ApWindowTest, ANormalExitCleansTheFrameUp)
{
    std::vector<std::string> trace;
    FrameHooks().trace = [&trace](const char* line) { trace.emplace_back(line); };
    FrameHooks().forgetDialogs = [] { Log("dialogs forgotten"); };
    SetupFrame();
    RegisterTermSubTask(&TaskA);
    window->show();
    EXPECT_FALSE(window->close());
    // The first close only runs the task. The window is cleaned up once, in the idle pass that
    // posts the quit.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ApWindow::CleanupWindow()"), 0);
    g_log.clear();
    app->IdlePass(0);
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ApWindow::CleanupWindow()"), 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"dialogs forgotten"});
    EXPECT_TRUE(window->FrameClosed());
}

// A close asked for while the chip runs waits for the run, which it stops, and lets no run
// start; the windows keep showing the run meanwhile. Once the run has ended the close goes on as
// any close: the tasks run, and the next idle pass quits.
TEST_F(ApWindowTest, ACloseDuringARunWaitsForItsEnd)
{
    SetupFrameDuringARun();
    RegisterTermSubTask(&TaskA);
    EXPECT_FALSE(window->close());
    // The save does not wait for the run, but the task does: it is missing here and runs after the
    // run has ended.
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session", "runs held"}));
    EXPECT_TRUE(Frame().closeAfterRun);
    EXPECT_FALSE(Frame().exitRequest) << "the tasks wait for the run as well";
    EXPECT_FALSE(Frame().closing) << "the run's windows go on showing it";
    // Asked again (a second close, a second signal): nothing is saved twice, nothing more runs.
    g_log.clear();
    window->CmExit();
    window->CloseBySignal();
    // The two requests together log one more hold and no further save.
    EXPECT_EQ(g_log, (std::vector<std::string>{"runs held"}));
    // The pump inside a driver operation runs idle passes: no quit there.
    PumpFor(150);
    app->IdlePass(0);
    EXPECT_FALSE(app->QuitPosted());
    EXPECT_FALSE(window->FrameClosed());
    g_log.clear();
    chipRuns = false;
    // Pumping events is enough for the waiting close to notice that the run has ended and carry
    // on. The quit itself is still left to an idle pass.
    PumpFor(150);
    EXPECT_EQ(g_log, (std::vector<std::string>{"task A"}));
    EXPECT_FALSE(Frame().closeAfterRun);
    app->IdlePass(0);
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_TRUE(window->FrameClosed());
}

// A window that refuses once the run has ended gives the close up: the program goes on, runs may
// start again, and a later close is a close of its own.
TEST_F(ApWindowTest, ACloseThatWaitedForARunIsGivenUpWhenAWindowRefuses)
{
    SetupFrameDuringARun();
    auto* child = new StubbornChild;
    window->Client()->addSubWindow(child)->show();
    EXPECT_FALSE(window->close());
    g_log.clear();
    chipRuns = false;
    PumpFor(150);
    // The refusal comes first and the hold on runs is lifted because of it; otherwise no run could
    // start in a program that stays open.
    EXPECT_EQ(g_log, (std::vector<std::string>{"child asked", "runs let go"}));
    EXPECT_FALSE(Frame().closeAfterRun);
    EXPECT_FALSE(window->FrameClosed());
    g_log.clear();
    child->refuse = false;
    window->close();
    // The chip is idle now, so this close takes no hold, and with no tasks registered it finishes
    // at once. The session saved by the first close is not saved again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"child asked"}));
    EXPECT_TRUE(window->FrameClosed());
}

// A closing signal ends a modal prompt by its Cancel answer before the close goes on (here a
// window refuses it, so the program stays); a dialog that is no modal loop stays open.
TEST_F(ApWindowTest, AClosingSignalCancelsAModalPrompt)
{
    FrameHooks().endModalDialogs = &EndModalDialogs;
    // The frame is visible and the prompt's own event loop can run idle passes, which would add
    // queued message entries to the log compared below.
    FrameHooks().showQueuedMessages = nullptr;
    SetupFrame();
    window->show();
    auto* child = new StubbornChild;
    window->Client()->addSubWindow(child)->show();
    SDialog pages(kPromptTemplate);
    pages.show();
    ASSERT_TRUE(pages.IsSetUp());
    char out[kPromptBufferSize] = "kept";
    // PromptString blocks in a modal loop, so the signal has to be scheduled beforehand; it
    // arrives 50 ms later, while the prompt is waiting for input.
    QTimer::singleShot(50, window, [this] { window->CloseBySignal(); });
    EXPECT_FALSE(PromptString(out, "START: scanf()", "Enter a value:", 21369, "12"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"save session", "child asked"})) << "the close went on";
    EXPECT_TRUE(pages.isVisible());
    EXPECT_FALSE(window->FrameClosed());
}

TEST_F(ApWindowTest, TermSubTasksRegisteredTwiceAndUnregistered)
{
    // An empty list answers 1; the later call, which has a task to run, answers 0.
    EXPECT_EQ(RunTermSubTasks(), 1);
    RegisterTermSubTask(&TaskA);
    RegisterTermSubTask(&TaskB);
    UnregisterTermSubTask(&TaskA);
    // TaskC was never registered, so this must leave the list as it is, with TaskB alone.
    UnregisterTermSubTask(&TaskC);
    EXPECT_EQ(RunTermSubTasks(), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"task B"}));
    EXPECT_EQ(TermSubTasks().count, 0u);
}

TEST_F(ApWindowTest, QueuedMessagesWaitUntilTheFrameIsVisible)
{
    SetupFrame();
    // SetupWindow does not show the frame, so this pass holds the messages back; the pass after
    // show() hands them over.
    app->IdlePass(0);
    EXPECT_EQ(g_log, std::vector<std::string>{});
    window->show();
    app->IdlePass(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"queued messages"}));
}

TEST_F(ApWindowTest, StatusLineAnimatesEvery200MsUnlessAHoverPopupShows)
{
    SetupFrame();
    QWidget status;
    window->SetStatusLine(&status, StatusLinePlace::Bottom);
    Cockroach = 1;
    app->IdlePass(0);
    ASSERT_TRUE(Frame().statusTickSet);
    uint64_t first = Frame().statusTick;
    // Setting the tick back by 1000 ms makes a step overdue without waiting. A step then shows as
    // the tick moving up to the present time.
    Frame().statusTick = first - 1000;
    bool hover = true;
    FrameHooks().anyHoverPopup = [&hover] { return hover; };
    app->IdlePass(0);
    // While the popup shows, the tick is not advanced, so the step stays due and happens in the
    // first pass after the popup is gone.
    EXPECT_EQ(Frame().statusTick, first - 1000);
    hover = false;
    app->IdlePass(0);
    EXPECT_GE(Frame().statusTick, first);
    uint64_t stepped = Frame().statusTick;
    app->IdlePass(0); // less than 200 ms later: no step
    EXPECT_EQ(Frame().statusTick, stepped);
    // The status widget is a local of this test, so the window must let go of it before it is
    // destroyed.
    window->SetStatusLine(nullptr, StatusLinePlace::None);
}

TEST_F(ApWindowTest, StartScriptRunsOnceFromTheProgramDirectoryAfterTheFrameIsVisible)
{
    char dir[] = "/tmp/zenta-startXXXXXX";
    // mkdtemp writes the name it has chosen over the X characters, so dir holds the real path from
    // here on.
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string startCmd = std::string(dir) + "/START.CMD";
    FILE* f = std::fopen(startCmd.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("main() {}\n", f);
    std::fclose(f);
    std::string savedProgramDir = ProgramDir();
    SetProgramDir(dir);
    // The hook below captures nothing and can still use a static. It is set to zero separately
    // because its value survives if the test is repeated in one process.
    static int runs;
    runs = 0;
    Neighbour::ScriptHooks().runCommandFile = [](const char* name, const char*, const char*, int) {
        Log(std::string("run ") + name);
        ++runs;
    };
    SetupFrame();
    app->IdlePass(0);
    // The script waits for a visible frame: the pass before show() must not start it, and of the
    // two passes after it only the first may.
    EXPECT_EQ(runs, 0);
    window->show();
    app->IdlePass(0);
    app->IdlePass(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "run START"), 1);
    SetProgramDir(savedProgramDir);
    // rmdir removes only an empty directory, so the file goes first.
    std::remove(startCmd.c_str());
    rmdir(dir);
}

TEST_F(ApWindowTest, TimerPassesRunWhenTheQueueIsEmptyButNeverInsideARunningPass)
{
    SetupFrame();
    int depthSeen = 0;
    int explicitRan = 0;
    int passes = 0;
    FrameHooks().windowsIdle = [&] {
        ++passes;
        depthSeen = std::max(depthSeen, app->PassDepth());
        if (passes == 2) {
            // A nested loop inside a pass (a queued message box) gets no timer pass of its own...
            ProcessEventsFor(300);
            // ...while a pass asked for explicitly always runs.
            if (app->PassDepth() == 1) {
                // The nested pass calls this hook again with passes already at 3, so the branch
                // for the second pass is not entered twice.
                app->IdlePass(1);
                ++explicitRan;
            }
        }
    };
    uint64_t before = app->PassesRun();
    ProcessEventsFor(800);
    // At least three: the first pass, the second one that waits in the nested loop, and the
    // explicit pass inside it.
    EXPECT_GE(app->PassesRun() - before, 3u);
    EXPECT_EQ(explicitRan, 1);
    EXPECT_EQ(depthSeen, 2); // only the explicit pass nested
}

TEST_F(ApWindowTest, Command22232RunsOneIdlePass)
{
    SetupFrame();
    int passes = 0;
    FrameHooks().windowsIdle = [&] { ++passes; };
    EXPECT_TRUE(window->ProcessCommand(CM_IDLEPASS));
    EXPECT_EQ(passes, 1);
}

TEST_F(ApWindowTest, TerminateSavesRunsTheExitRoutinesAndExitsWithMinusOne)
{
    struct ExitCalled {
        int code;
    };
    SetupFrame();
    FrameHooks().cancelDialogs = [] { Log("cancel dialogs"); };
    FrameHooks().forgetBusyScopes = [] { Log("forget busy scopes"); };
    RegisterTermSubTask(&TaskA);
    ResetExitRoutinesForTests();
    RegisterExitRoutine(100, [] { Log("exit routine"); });
    // The real exit would end the test program. Throwing leaves Terminate at that point and brings
    // the exit code out to the catch below.
    SetExitFunctionForTests([](int code) { throw ExitCalled{code}; });
    window->show();
    int code = 0;
    try {
        window->Terminate();
    } catch (const ExitCalled& e) {
        code = e.code;
    }
    // TearDown knows nothing of the exit function or the exit routines, so they are reset here.
    SetExitFunctionForTests(nullptr);
    ResetExitRoutinesForTests();
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(Frame().terminating);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    // The session is saved after dialogs and busy scopes are dropped, and the exit routine comes
    // last. Painting is switched off twice on the way.
    EXPECT_EQ(g_log, (std::vector<std::string>{"paint off", "cancel dialogs", "forget busy scopes", "save session", "paint off",
                                               "exit routine"}));
    EXPECT_EQ(TermSubTasks().count, 1u); // a terminating close runs no task
}

TEST_F(ApWindowTest, ShowRunningStateStandsStillWhileClosing)
{
    SetupFrame();
    int passes = 0;
    FrameHooks().windowsIdle = [&] { ++passes; };
    Frame().closing = true;
    // While closing is set this must run no idle pass; with it cleared the same call runs at least
    // one.
    ShowRunningState();
    EXPECT_EQ(passes, 0);
    Frame().closing = false;
    ShowRunningState();
    EXPECT_GE(passes, 1);
}

TEST_F(ApWindowTest, ServicesNotInstalledReportInsteadOfCrashing)
{
    SetupFrame();
    // The message handler below has no captures, so the list it fills has to be static.
    static std::vector<std::string> messages;
    messages.clear();
    MessageHandler previous = GetMessageHandler();
    SetMessageHandler([](const char*, FmtArgs args) {
        messages.push_back(args.empty() ? std::string() : std::string(args[0].s));
        return 1;
    });
    window->ProcessCommand(CM_LOAD);
    window->ProcessCommand(CM_SAVE);
    Neighbour::RunCalculator();
    char out[8];
    Neighbour::FormatSymbolValue(out, "P1", 0, 1, sizeof out);
    // With no symbol service the text falls back to question marks, a lookup finds nothing, and a
    // script address is accepted.
    EXPECT_STREQ(out, "??");
    EXPECT_EQ(Neighbour::LookupSymbol(0, "P1"), nullptr);
    EXPECT_TRUE(Neighbour::CheckScriptAddress(0, 0x1234));
    EXPECT_EQ(Neighbour::SaveDriverData(nullptr, nullptr, 0, nullptr), 0);
    SetMessageHandler(previous);
    // Load is the edition's: without it nothing; Save goes to the buffer files; the calculator.
    EXPECT_EQ(messages.size(), 2u);
}
