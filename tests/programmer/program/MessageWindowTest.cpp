// The message pane on the offscreen platform: rows, scrolling, progress lines.
#include "programmer/program/MessageWindow.h"

#include "programmer/driver/DriverThread.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sees the widget's events before the widget does. Qt drops the filter by itself
    // when this object is destroyed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base class returns false, so the paint event still reaches the widget and counting
        // changes nothing.
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

class Pane : public testing::Test {
protected:
    void SetUp() override
    {
        // The flag is global and suppresses drawing, so it is cleared before the pane is first
        // shown.
        SetPowerOnTestsRunning(false);
        // Exactly eight rows high; the scrolling test counts on that.
        pane_.resize(400, 8 * pane_.LineHeight());
        pane_.show();
    }
    // The rows written so far, from the top, without the trailing empty ones.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows = pane_.RowTexts();
        // Only empty rows at the end are removed; an empty row between two texts stays and would
        // show in a comparison.
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }

    MessageWindow pane_;
};

TEST_F(Pane, TextContinuesTheRowUntilANewLine)
{
    pane_.Print("A", std::nullopt);
    pane_.Print("B", std::nullopt);
    pane_.Print("\n50% done", std::nullopt);
    // The pane opens with "Ready", and text without a leading newline is appended to that row with
    // nothing in between. The percent sign must come out as plain text.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ReadyAB", "50% done"}));
    EXPECT_EQ(pane_.CurrentRow(), 1);
}

TEST_F(Pane, TheNinthLineOfEightScrollsTheFirstAway)
{
    ASSERT_EQ(pane_.Rows(), 8);
    for (int i = 1; i <= 8; ++i)
        pane_.Print("\nline " + std::to_string(i), std::nullopt);
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front(), "line 1") << "Ready is gone for good";
    EXPECT_EQ(rows.back(), "line 8");
    EXPECT_EQ(pane_.CurrentRow(), 7);
}

TEST_F(Pane, ProgressLinesEndInOkOrInTheFailureText)
{
    pane_.ProgressStart("Programming Code");
    pane_.ProgressShow(40);
    EXPECT_EQ(Rows().back(), "Programming Code  40%");
    pane_.ProgressShow(250);
    EXPECT_EQ(Rows().back(), "Programming Code  99%") << "never more than the bar holds";
    pane_.ProgressDone(" [0:01]");
    EXPECT_EQ(Rows().back(), "Programming Code  Ok  [0:01]");
    pane_.ProgressStart("Verifying Code");
    pane_.ProgressFail("  Terminated by user", " [0:00]");
    EXPECT_EQ(Rows().back(), "Verifying Code  Terminated by user  [0:00]");
    EXPECT_EQ(pane_.TextColor(), 0u) << "black after a finished line";
}

TEST_F(Pane, NothingIsDrawnWhileThePowerOnTestsRun)
{
    QImage before = pane_.Picture().toImage();
    // Delivers the paint still pending from show() before the counter is attached; otherwise it
    // would be counted as a paint caused by the test.
    QApplication::processEvents();
    PaintCounter paints(pane_);
    SetPowerOnTestsRunning(true);
    pane_.Print("\nhidden", std::nullopt);
    pane_.ProgressStart("Testing");
    pane_.ProgressDone(" [0:00]");
    // Runs while the flag is still set, so a repaint queued by the three calls above would arrive
    // now and be counted.
    QApplication::processEvents();
    SetPowerOnTestsRunning(false);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Ready"});
    EXPECT_EQ(pane_.Picture().toImage(), before);
    EXPECT_EQ(paints.count, 0) << "nothing invalidated";
}

TEST_F(Pane, ARepaintCopiesThePicture)
{
    pane_.Print("\nfirst line", ColorGreen);
    pane_.ProgressStart("Programming Code");
    pane_.ProgressShow(40);
    // What the window shows after being covered and uncovered is the picture, pixel for pixel.
    const QImage shown = pane_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both images are brought to one format, since a difference in format alone would make them
    // unequal.
    const QImage picture = pane_.Picture().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect common = shown.rect().intersected(picture.rect());
    // Two empty images compare equal, so without this check the comparison could pass on nothing.
    ASSERT_FALSE(common.isEmpty());
    EXPECT_EQ(shown.copy(common), picture.copy(common));
}

TEST_F(Pane, StopIsRequestedUntilTheNextRunClearsIt)
{
    EXPECT_FALSE(pane_.StopRequested());
    pane_.RequestStop();
    EXPECT_TRUE(pane_.StopRequested());
    pane_.ClearStop();
    EXPECT_FALSE(pane_.StopRequested());
}

} // namespace
