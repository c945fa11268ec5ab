// A close asked for while the Program window runs repetitions: the run stops as the operator's
// Stop stops it, no run starts meanwhile, and the close is carried out once the run has ended.
#include "ProgramWindowFixture.h"

#include "frame/main/TermSubTask.h"
#include "frame/window/BaseWindow32.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/MessageWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

int g_termTasksRun = 0;
void CountTermTask() { ++g_termTasksRun; }

class CloseDuringRun : public ChipProgramWindowFixture {
protected:
    void SetUp() override
    {
        ChipProgramWindowFixture::SetUp();
        desktop_.Show(1000, 800);
        Frame().startupComplete = true;
        FrameHooks().saveSessionFile = [this] { ++sessionSaves_; };
        g_termTasksRun = 0;
    }
    void TearDown() override
    {
        UnregisterTermSubTask(&CountTermTask);
        HoldRunsForClose(false);
        desktop_.Close();
        ChipProgramWindowFixture::TearDown();
    }
    // Events go through, with the idle passes of an empty queue, until the condition holds (or
    // 20 s have passed).
    static bool WaitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 20000) {
            QTest::qWait(10);
            if (Application* app = Application::Instance())
                app->IdlePass(0);
        }
        return condition();
    }

    TestDesktop desktop_{&RegisterProgramWindow};
    int sessionSaves_ = 0;
};

// Each way of asking the program to close, during the second of five repetitions.
TEST_F(CloseDuringRun, TheRunStopsAndTheProgramClosesWhenItHasEnded)
{
    struct Case {
        const char* name;
        std::function<void()> request;
        bool signal;
    } cases[] = {
        {"the close box", [] { MainWindow()->close(); }, false},
        {"Exit", [] { MainWindow()->CmExit(); }, false},
        {"a closing signal", [] { MainWindow()->CloseBySignal(); }, true},
        {"a second closing signal", [] {
             MainWindow()->CloseBySignal();
             MainWindow()->CloseBySignal();
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh main window for each way.
        desktop_.Close();
        ResetFrameStateForTests();
        desktop_.Show(1000, 800);
        Frame().startupComplete = true;
        sessionSaves_ = 0;
        RegisterTermSubTask(&CountTermTask);
        Select("AMD^AM27C256");
        ProgramWindow& w = *OpenProgramWindow();
        bool stoppedInTheRun = false, closedInTheRun = false;
        ActingPane pane(*w.Pane(), [&] {
            c.request();
            stoppedInTheRun = w.ProgramTab()->engine.stop == 1;
            closedInTheRun = !MainWindow() || MainWindow()->FrameClosed();
        });
        TheChipDriverHost().pane = [&pane]() -> DriverPane* { return &pane; };
        // The second repetition's tenth step.
        pane.at = 64 + 10;
        ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(FunBlankCheck)));
        w.ProgramTab()->Repetitions()->setEditText("5");
        testing::internal::CaptureStderr();
        w.ProgramTab()->CmRun();
        const std::string said = testing::internal::GetCapturedStderr();
        TheChipDriverHost().pane = [this] { return &pane_; };
        EXPECT_TRUE(stoppedInTheRun) << "the run's stop flag is set at once";
        EXPECT_FALSE(closedInTheRun) << "the window holding the run stays while it runs";
        EXPECT_EQ(pane.started, 2) << "no further repetition starts";
        const std::vector<std::string>& rows = w.Pane()->RowTexts();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [](const std::string& row) { return row.find("Terminated by user") != std::string::npos; }))
            << "the running function ends at its next step: " << testing::PrintToString(rows);
        EXPECT_EQ(sessionSaves_, 1) << "the session is saved once, when the close is asked for";
        const std::string note = "the program ends when the programming run has ended";
        const size_t first = said.find(note);
        EXPECT_EQ(first != std::string::npos, c.signal) << said;
        EXPECT_TRUE(first == std::string::npos || said.find(note, first + 1) == std::string::npos) << "said once";
        // A script going on to its next chip meanwhile starts no run.
        EXPECT_FALSE(w.ProgramTab()->engine.RunFunction(First(FunBlankCheck)));
        EXPECT_EQ(w.ProgramTab()->engine.stop, 1);
        EXPECT_EQ(pane.started, 2);
        ASSERT_TRUE(WaitFor([] { return MainWindow()->FrameClosed(); })) << "the close is carried out after the run";
        EXPECT_GE(g_termTasksRun, 1) << "the termination tasks ran";
        EXPECT_EQ(sessionSaves_, 1);
        HoldRunsForClose(false);
    }
}

// Closing the Program window itself during a run stops the run; the window goes once the run
// has ended, and the program stays.
TEST_F(CloseDuringRun, TheProgramWindowClosesWhenItsRunHasEnded)
{
    Select("AMD^AM27C256");
    ProgramWindow& w = *OpenProgramWindow();
    ASSERT_NE(w.Frame32(), nullptr);
    bool closed = true;
    ActingPane pane(*w.Pane(), [&] { closed = TheProgramWindow()->Frame32()->close(); });
    TheChipDriverHost().pane = [&pane]() -> DriverPane* { return &pane; };
    pane.at = 64 + 10;
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(FunBlankCheck)));
    w.ProgramTab()->Repetitions()->setEditText("5");
    w.ProgramTab()->CmRun();
    TheChipDriverHost().pane = [this] { return &pane_; };
    EXPECT_FALSE(closed) << "the frame holding the run stays while it runs";
    EXPECT_EQ(pane.started, 2);
    EXPECT_EQ(w.ProgramTab()->engine.stop, 1);
    ASSERT_TRUE(WaitFor([] { return TheProgramWindow() == nullptr; })) << "the window goes after the run";
    EXPECT_FALSE(MainWindow()->FrameClosed()) << "the program stays";
    // Opened again, it runs as before.
    ProgramWindow& again = *OpenProgramWindow();
    ASSERT_TRUE(again.ProgramTab()->SelectFunction(First(FunBlankCheck)));
    again.ProgramTab()->Repetitions()->setEditText("1");
    again.ProgramTab()->CmRun();
    EXPECT_EQ(again.ProgramTab()->engine.stop, 0);
}

} // namespace
