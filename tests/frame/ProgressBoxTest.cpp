// Progress boxes: the percentage, Terminate, and the termination request while boxes are open.
#include "frame/messages/ProgressBox.h"

#include "frame/main/ApWindow.h"
#include "frame/main/TermSubTask.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The task list, the termination flag and the count of open boxes are globals shared by the tests,
// so SetUp empties the list and zeroes the rest; a box or task left over from one test would upset
// the exact counts checked in another.
class ProgressBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        TermSubTasks().Flush();
        TerminationRequested = 0;
        OpenProgressBoxes = 0;
    }
    void TearDown() override
    {
        TermSubTasks().Flush();
        TerminationRequested = 0;
    }
};

} // namespace

TEST_F(ProgressBoxTest, Percentages)
{
    struct Case {
        uint32_t value, total;
        bool countDown;
        int percent;
    };
    // The result is cut, not rounded: 199 of 200 is 99.5 and gives 99. Counting down turns it
    // round, so 50 of 200 gives 75, and a zero total gives 0 instead of 100.
    const Case cases[] = {
        {0, 200, false, 0},     {50, 200, false, 25},    {199, 200, false, 99},  {200, 200, false, 100},
        {0, 200, true, 100},    {50, 200, true, 75},     {1, 3, false, 33},      {300, 200, false, 100},
        {0xFFFFFFFF, 0xFFFFFFFF, false, 100}, {7, 0, false, 100}, {0, 0, true, 0},
        // Far beyond the total: clamped, not converted out of range.
        {0xFFFFFFFF, 1, false, 100},  {0xFFFFFFFF, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.value, c.total, c.countDown), c.percent) << c.value << "/" << c.total;
}

TEST_F(ProgressBoxTest, TheGaugeFollowsTheOwnerAndTerminateStopsIt)
{
    ProgressBox box("Filling|Zapolnenie", false);
    box.total = 1000;
    EXPECT_TRUE(box.Dialog()->isVisible());
    EXPECT_EQ(box.Dialog()->windowTitle(), "Filling");
    EXPECT_EQ(box.Gauge()->format(), "%p%");
    int steps = 0;
    // The click comes on the fourth pass, at 300, and the break leaves the loop before its
    // increment, so steps stays at 3 and the gauge at 30.
    for (uint32_t done = 0; done <= 1000; done += 100, ++steps) {
        box.SetProgress(done, false);
        EXPECT_EQ(box.Percent(), static_cast<int>(done / 10));
        if (done == 300)
            box.Dialog()->TerminateButton()->click();
        if (box.StopRequested())
            break;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(box.Percent(), 30);
}

TEST_F(ProgressBoxTest, AZeroTotalDoesNotDivide)
{
    ProgressBox box("Empty", false);
    box.SetProgress(0, false); // total left at 0
    EXPECT_EQ(box.Percent(), 100);
    box.SetProgress(0, true);
    EXPECT_EQ(box.Percent(), 0);
}

TEST_F(ProgressBoxTest, NoTerminateDisablesTheButton)
{
    ProgressBox box("Test", true);
    EXPECT_FALSE(box.Dialog()->TerminateButton()->isEnabled());
    ProgressBox other("Test", false, 22220);
    EXPECT_TRUE(other.Dialog()->TerminateButton()->isEnabled());
}

TEST_F(ProgressBoxTest, ClosingTheProgramStopsEveryOpenBox)
{
    {
        auto first = std::make_unique<ProgressBox>("One", false);
        auto second = std::make_unique<ProgressBox>("Two", false);
        EXPECT_EQ(OpenProgressBoxes, 2);
        EXPECT_EQ(TermSubTasks().count, 1u); // one task for all boxes
        // Running the one queued task sets TerminationRequested, and both boxes then report a stop
        // although neither button was pressed.
        EXPECT_EQ(RunTermSubTasks(), 0);
        EXPECT_EQ(TerminationRequested, 1);
        EXPECT_TRUE(first->StopRequested());
        EXPECT_TRUE(second->StopRequested());
        // Puts a task on the list again, so the zero count after the block shows that the last box
        // to go removed it, whatever the run above had left there.
        RegisterTermSubTask(&RequestTermination);
    }
    // The last box gone takes its task with it.
    EXPECT_EQ(OpenProgressBoxes, 0);
    EXPECT_EQ(TermSubTasks().count, 0u);
}

TEST_F(ProgressBoxTest, EscAndTheCloseBoxAskToStopAndLeaveTheBoxOpen)
{
    ProgressBox box("Work", false);
    QTest::keyClick(box.Dialog(), Qt::Key_Escape);
    EXPECT_TRUE(box.Dialog()->isVisible());
    EXPECT_TRUE(box.StopRequested());
    // Clears the press recorded for Esc; otherwise the stop expected after close() would be seen
    // even if close() did nothing.
    box.Dialog()->terminatePressed = 0;
    box.Dialog()->close();
    EXPECT_TRUE(box.Dialog()->isVisible());
    EXPECT_TRUE(box.StopRequested());

    // Without Terminate, nothing stops the work and the box stays all the same.
    ProgressBox fixed("Work", true);
    fixed.Dialog()->close();
    EXPECT_TRUE(fixed.Dialog()->isVisible());
    EXPECT_FALSE(fixed.StopRequested());
}

TEST_F(ProgressBoxTest, ACloseThatWasRefusedDoesNotStopLaterWork)
{
    // The task ran for a close that did not happen.
    TerminationRequested = 1;
    // Has to clear the request set above, or the box below would report a stop as soon as it
    // opened.
    ResetFrameStateForTests();
    {
        ProgressBox box("Later", false);
        EXPECT_FALSE(box.StopRequested());
    }
    // A close still pending stops new work at once.
    Frame().exitRequest = true;
    {
        ProgressBox box("During the close", false);
        EXPECT_TRUE(box.StopRequested());
    }
    // exitRequest is not among the values the fixture resets, so it is cleared here for the tests
    // that follow.
    ResetFrameStateForTests();
}
