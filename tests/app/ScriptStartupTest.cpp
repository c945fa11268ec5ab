// The script engine in the running program: START.CMD of the start-up directory is compiled and
// run once the window is up, and a script can write its results and end the program.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ControlBars.h"
#include "frame/messages/BusyScope.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowKinds.h"
#include "frame/messages/ConsoleList.h"
#include "frame/main/NeighbourHooks.h"
#include "platform/StartupValues.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/windows/EProcWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the script engine through START.CMD in two ways: three tests call OwlMain inside the test
// process, and the last spawns the built program as a child. Each test writes its script into a
// scratch directory before the start. In-process tests must set up their timers before OwlMain,
// because that call blocks until the window closes, and they judge the flags the timer callbacks
// left behind. They then reset the command line and frame state, which later tests in this process
// share.
extern char** environ;

namespace {

const char* const kStartScript =
    "int square(int n) { return n * n; }\n"
    "void main()\n"
    "{\n"
    "    unsigned long f;\n"
    "    int i, sum;\n"
    "    sum = 0;\n"
    "    for (i = 1; i <= 10; i++)\n"
    "        sum += square(i);\n"
    "    f = fopen(\"result.txt\", \"w\");\n"
    "    fprintf(f, \"sum=%d\\n\", sum);\n"
    "    fclose(f);\n"
    "    printf(\"squares: %d\", sum);\n"
    "    ExitProgram();\n"
    "}\n";

// Owns the scratch directory for one run, so it has to outlive OwlMain or the child process.
class StartDirectory {
public:
    explicit StartDirectory(const char* script = kStartScript) : scratch_("zenta-start-")
    {
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the program starts.
        std::ofstream(scratch_.Path() / "START.CMD") << script;
    }
    const std::filesystem::path& Path() const { return scratch_.Path(); }
    // Gives the first line without its newline. A missing file gives an empty string, so a script
    // that never ran fails the comparison instead of throwing.
    std::string Result() const
    {
        std::ifstream in(scratch_.Path() / "result.txt");
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    ScratchDirectory scratch_;
};

} // namespace

TEST(ScriptStartup, TheEngineIsWiredAndStartCmdRunsOnceTheWindowIsUp)
{
    StartFresh();
    EXPECT_NE(Neighbour::ScriptHooks().runCommandFile, nullptr);
    EXPECT_NE(Neighbour::ScriptHooks().pollWaitingScripts, nullptr);
    ASSERT_NE(SystemScript(), nullptr);
    EXPECT_NE(SystemScript()->FindFunction("printf"), nullptr);
    EXPECT_NE(SystemScript()->FindFunction("ExitProgram"), nullptr);
    // The built-in names come first and the caller's follow after a semicolon; an empty argument
    // leaves no trailing semicolon.
    EXPECT_EQ(ComposeDefines(""), "__ZENTA;__WIN32__");
    EXPECT_EQ(ComposeDefines("X=1"), "__ZENTA;__WIN32__;X=1");

    StartupHooks().installInternalErrorHandler = nullptr;
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
    StartDirectory start;
    // Starts true and is cleared only by the fallback timer below.
    bool closedByScript = true;
    // Should the script not end the program, the test does, and fails.
    QTimer::singleShot(20000, [&closedByScript] {
        closedByScript = false;
        if (MainWindow())
            MainWindow()->close();
    });
    // The null terminator is not counted in the 2 passed to OwlMain.
    std::vector<char*> argv{const_cast<char*>("zenta"), const_cast<char*>("/M1"), nullptr};
    EXPECT_EQ(OwlMain(2, argv.data()), 0);
    EXPECT_TRUE(closedByScript);
    EXPECT_EQ(start.Result(), "sum=385");
    bool printed = false;
    for (size_t i = 0; i < TheConsoleList().Count(); ++i)
        printed = printed || TheConsoleList()[i].text == "squares: 385";
    EXPECT_TRUE(printed);
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
}

TEST(ScriptStartup, AnEndlessScriptKeepsTheWindowResponsiveAndEndsWithTheProgram)
{
    StartFresh();
    StartDirectory start("void main() { long n; for (;;) n++; }\n");
    // The window's own timer keeps firing while the script loops: it closes the window once the
    // script is seen running (or, should it never be, after 20 s).
    bool scriptWasRunning = false;
    QTimer poll;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The script is looked up by its name without the extension; null means it is not loaded.
        scriptWasRunning = FindCommandFile("START") != nullptr;
        if (!scriptWasRunning && std::chrono::steady_clock::now() < deadline)
            return;
        poll.stop();
        if (MainWindow())
            MainWindow()->close();
    });
    poll.start(20);
    std::vector<char*> argv{const_cast<char*>("zenta"), const_cast<char*>("/M1"), nullptr};
    EXPECT_EQ(OwlMain(2, argv.data()), 0);
    EXPECT_TRUE(scriptWasRunning);
    // Closing the window must also have removed the endless script.
    EXPECT_EQ(FindCommandFile("START"), nullptr);
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
}

// A script's pumps in the real main window: the running indicator shows from the first pump, the
// source window's Stop button follows its enabler at each pump, and a close request waits no
// longer than the next pump.
TEST(ScriptStartup, AnEndlessScriptPumpsTheRealWindowAtEveryPump)
{
    StartFresh();
    StartDirectory start("void main() { long n; for (;;) n++; }\n");
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool indicatorShown = false, stopEnabled = false, attached = false;
    // Left empty unless the close is requested and seen, so a run that never got that far fails
    // the assertion before the times are subtracted.
    std::optional<Clock::time_point> closeRequested, closeServed;
    // Sees the close request arrive at the main window.
    struct CloseWatch : QObject {
        std::optional<Clock::time_point>* served = nullptr;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close && !*served)
                *served = Clock::now();
            return false;
        }
    } watch;
    watch.served = &closeServed;
    QTimer poll;
    // Works in stages over several ticks: wait for the script to run, attach a source window once,
    // wait for the indicator and the Stop button, then request the close. Past the deadline it
    // closes the window anyway, so OwlMain returns and the expectations fail.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CommandFile* script = FindCommandFile("START");
        if (!script || script->state != ScriptState::Running) {
            if (Clock::now() > deadline && MainWindow()) {
                poll.stop();
                MainWindow()->close();
            }
            return;
        }
        const MSControl* busy = InnermostBusyScope();
        // Once seen, the indicator counts as shown; stopEnabled below is read afresh at each tick.
        indicatorShown = indicatorShown || (busy && busy->text == "Running" && RunningIndicatorShown());
        if (!attached) {
            // The operator's source window on START.CMD, which the running script then shows.
            ::OpenEProcWindow();
            if (auto* window = dynamic_cast<EProcWindow*>(FindWindowByKind(16, true)))
                window->LoadFile(true, (std::filesystem::current_path() / "START.CMD").string());
            ScriptWindows().attachToSourceWindow(script);
            attached = true;
            return;
        }
        // A missing window, toolbar or button counts as not enabled, and polling goes on.
        auto* pane = dynamic_cast<PWindow*>(FindWindowByKind(16, true));
        auto* bar = pane ? dynamic_cast<HControlBar*>(pane->localToolbar) : nullptr;
        QToolButton* stop = bar ? bar->Button(21135) : nullptr;
        stopEnabled = stop && stop->isEnabled();
        if ((!indicatorShown || !stopEnabled) && Clock::now() < deadline)
            return;
        poll.stop();
        MainWindow()->installEventFilter(&watch);
        closeRequested = Clock::now();
        // Posted rather than called directly, so the event waits in the queue until the script
        // next pumps; that wait is what is measured.
        QCoreApplication::postEvent(MainWindow(), new QCloseEvent);
    });
    poll.start(20);
    std::vector<char*> argv{const_cast<char*>("zenta"), const_cast<char*>("/M1"), nullptr};
    EXPECT_EQ(OwlMain(2, argv.data()), 0);
    EXPECT_TRUE(indicatorShown);
    EXPECT_TRUE(stopEnabled);
    ASSERT_TRUE(closeRequested && closeServed);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*closeServed - *closeRequested).count(), 100);
    EXPECT_EQ(FindCommandFile("START"), nullptr);
    EXPECT_FALSE(RunningIndicatorShown());
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
}

// The real program, headless, started in a directory that holds START.CMD.
TEST(ScriptStartup, TheProgramRunsStartCmdAndEndsByItself)
{
    // Resolved before the scratch directory is made, so the relative name refers to the directory
    // the tests run in.
    const std::string program = std::filesystem::absolute("zenta").string();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "zenta is not built in the program directory";
    // The child receives this through environ.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartDirectory start;
    // Started from the start directory's copy of the program directory, which it writes into.
    const std::string copy = (start.Path() / "zenta").string();
    pid_t pid = 0;
    char demo[] = "/M1";
    char* argv[] = {const_cast<char*>(copy.c_str()), demo, nullptr};
    ASSERT_EQ(posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    pid_t done = 0;
    // Polls for at most 400 x 50 ms = 20 s; with WNOHANG, waitpid returns 0 while the child is
    // still running.
    for (int i = 0; i < 400 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        done = waitpid(pid, &status, WNOHANG);
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        // Reaps the killed child, so no zombie is left.
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(start.Result(), "sum=385");
}
