/*
 * Checks two pure steps of drawing the status line: splitting marked text into coloured pieces,
 * and planning where the web address and the moving figure go. The plan depends on a
 * StatusLineState that the caller keeps between paints, so repeated calls with the same state
 * advance the animation, while a fresh state starts it over.
 */
#include "frame/main/StatusLine.h"

#include <gtest/gtest.h>

TEST(StatusLineTest, TildeAndCaretMarksChooseColours)
{
    // Each tilde ends a piece, and "^0" after one picks the piece's colour. The closing "~~" adds
    // nothing, since empty pieces are dropped.
    const auto pieces = SplitStatusText("Chip: ~^0Maker Device~ further text~~");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "Chip: ");
    EXPECT_EQ(pieces[0].colorId, StatusTextColor);
    EXPECT_EQ(pieces[1].text, "Maker Device");
    EXPECT_EQ(pieces[1].colorId, 21422);
    EXPECT_EQ(pieces[2].text, " further text");
    EXPECT_EQ(pieces[2].colorId, StatusTextColor);
    EXPECT_TRUE(SplitStatusText("").empty());
    EXPECT_TRUE(SplitStatusText("~~~").empty());
}

TEST(StatusLineTest, FigureWalksFromTheRightEdgeToTheTextAndStartsAgain)
{
    StatusLineState s;
    // Line 300 wide, text ends at 100, address 80 wide, figure 16 wide.
    StatusPaintPlan p = PlanStatusPaint(s, 300, 100, 80, 16, true);
    EXPECT_TRUE(p.drawWeb);
    // Blue sits in bits 16 to 23 and falls by one with each paint, so 0xFF0000 is followed by
    // 0xFE0000.
    EXPECT_EQ(p.webColor, 0xFF0000u); // blue 0 wraps to 255
    EXPECT_TRUE(p.drawFigure);
    EXPECT_EQ(p.figureX, 284);
    EXPECT_EQ(p.figureFrame, 0);
    p = PlanStatusPaint(s, 300, 100, 80, 16, true);
    EXPECT_EQ(p.webColor, 0xFE0000u);
    EXPECT_EQ(p.figureX, 282);
    EXPECT_EQ(p.figureFrame, 1);
    int paints = 2;
    // The limit of 1000 ends the loop if the figure never resets. Paint n draws at 284 - 2 * (n -
    // 1), so paint 92 draws at 102, the last position right of the text end at 100.
    while (s.figureX != FigureNotStarted && paints < 1000) {
        PlanStatusPaint(s, 300, 100, 80, 16, true);
        ++paints;
    }
    EXPECT_EQ(paints, 92); // 2-pixel steps from 284 down past 102
    p = PlanStatusPaint(s, 300, 100, 80, 16, true);
    EXPECT_EQ(p.figureX, 284);
}

TEST(StatusLineTest, NothingAfterATextWiderThanTheLine)
{
    struct Case {
        int32_t textEnd;
        bool figureOn;
        bool web;
        bool figure;
    } cases[] = {
        {400, true, false, false},
        {300, true, false, false},
        {100, false, true, false},
        {250, true, false, false}, // room for the figure, not the address: the figure never starts
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps an earlier figure position from deciding the result.
        StatusLineState s;
        const StatusPaintPlan p = PlanStatusPaint(s, 300, c.textEnd, 80, 16, c.figureOn);
        EXPECT_EQ(p.drawWeb, c.web) << c.textEnd;
        EXPECT_EQ(p.drawFigure, c.figure) << c.textEnd;
    }
}
