/*
 * Checks the arithmetic of a scrolling character grid without opening a window: how many cells
 * fit, how list positions map to scroll units, and how keys move the current line or the caret. A
 * helper builds a grid of 20 rows and 40 columns; with 100 lines its top line runs from 0 to 80,
 * and many expected values follow from that. Key handling acts through a callback object, which
 * here logs each request and passes scrolls on to the same grid. The visible cells must be
 * computed before the scroll bars, whose ranges depend on them.
 */
#include "frame/window/CellGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the key handling asked for and applies scrolls to the grid, as a pane does.
class RecordingOps : public CellGridOps {
public:
    explicit RecordingOps(CellGrid& g) : g_(g) {}
    void VScroll(uint32_t code, uint32_t position) override
    {
        calls.push_back("V" + std::to_string(code));
        g_.VScroll(code, position, false);
    }
    void HScroll(uint32_t code, uint32_t position) override
    {
        calls.push_back("H" + std::to_string(code));
        g_.HScroll(code, position);
    }
    // The return value says whether the pane dealt with the key itself; on false the grid falls
    // back to moving the caret to the first or last column.
    bool LineHome(uint32_t) override { calls.push_back("home"); return lineKeysHandled; }
    bool LineEnd(uint32_t) override { calls.push_back("end"); return lineKeysHandled; }
    void MoveCaret(int32_t x, int32_t y) override
    {
        g_.CaretX = x;
        g_.CaretY = y;
    }

    std::vector<std::string> calls;
    bool lineKeysHandled = false;

private:
    // Only a reference, so the grid has to outlive this object.
    CellGrid& g_;
};

// 20 rows of 16 pixels and 40 columns of 8 pixels.
CellGrid Grid(uint32_t lines, uint32_t width = 0)
{
    CellGrid g;
    g.charHeight = 16;
    g.charWidth = 8;
    g.client = {0, 0, 320, 320};
    g.ComputeVisible();
    g.UpdateScrollBars(lines, width, false);
    return g;
}

} // namespace

TEST(CellGridTest, VisibleCellsRoundAtHalfACell)
{
    struct Case {
        int32_t height;
        uint32_t marginTop;
        uint32_t rows;
    };
    const Case cases[] = {
        {320, 0, 20}, {328, 0, 20}, {329, 0, 21}, {15, 0, 1}, {8, 0, 0}, {0, 0, 0}, {336, 16, 20}, {10, 20, 0},
    };
    // A leftover strip counts as a row only when it is more than half a cell: 328 pixels are 20.5
    // rows and give 20, 329 give 21. With a height of 10 and a margin of 20 the room is negative
    // and must yield 0 rows, not wrap round to a huge unsigned number. Without rows, lastRow stays
    // 0 for the same reason.
    for (const Case& c : cases) {
        CellGrid g;
        g.charHeight = 16;
        g.charWidth = 8;
        g.marginTop = c.marginTop;
        g.client = {0, 0, 100, c.height};
        g.ComputeVisible();
        EXPECT_EQ(g.visibleRows, c.rows) << c.height;
        EXPECT_EQ(g.lastRow, c.rows ? c.rows - 1 : 0);
    }
}

TEST(CellGridTest, LongListsAreScaledToTheScrollUnitLimit)
{
    CellGrid g = Grid(100000);
    EXPECT_DOUBLE_EQ(g.vScale, 100000.0 / 32768);
    EXPECT_EQ(g.vRange, 32768u - 20);
    // The thumb dragged to its end shows the last lines.
    EXPECT_TRUE(g.VScroll(ScrollThumbPosition, g.vRange, false));
    EXPECT_EQ(g.StartItem, 100000u - 20);
    // Half-way is half-way through the list.
    g.VScroll(ScrollThumbPosition, g.vRange / 2, false);
    EXPECT_NEAR(static_cast<double>(g.StartItem), 50000.0 - 30, 40.0);

    CellGrid short_ = Grid(100);
    EXPECT_DOUBLE_EQ(short_.vScale, 1.0);
    EXPECT_EQ(short_.vRange, 80u);
    CellGrid wide = Grid(0, 70000);
    // Horizontal scrolling uses a whole divisor, rounded up: 70000 / 32768 is about 2.1, so 3,
    // which leaves 23333 units less the 40 visible columns.
    EXPECT_EQ(wide.hDivisor, 3u);
    EXPECT_EQ(wide.hRange, 70000u / 3 - 40);
}

// Steps are cut at both ends: a page up from 15 stops at 0 instead of going below it, and a page
// down from 61 would reach 81 but stops at 80. ScrollEnd only marks the end of a scroll action and
// moves nothing.
TEST(CellGridTest, VerticalScrollCodes)
{
    struct Case {
        uint32_t start;
        uint32_t code;
        uint32_t position;
        uint32_t expected;
    };
    // 100 lines, 20 rows: the top line goes from 0 to 80.
    const Case cases[] = {
        {0, ScrollLineUp, 0, 0},       {5, ScrollLineUp, 0, 4},      {80, ScrollLineDown, 0, 80},
        {79, ScrollLineDown, 0, 80},   {30, ScrollPageUp, 0, 10},    {15, ScrollPageUp, 0, 0},
        {10, ScrollPageDown, 0, 30},   {61, ScrollPageDown, 0, 80},  {0, ScrollThumbPosition, 42, 42},
        {0, ScrollThumbTrack, 42, 42}, {50, ScrollTop, 0, 0},        {0, ScrollBottom, 0, 80},
        {33, ScrollEnd, 0, 33},
    };
    for (const Case& c : cases) {
        CellGrid g = Grid(100);
        g.StartItem = c.start;
        g.VScroll(c.code, c.position, false);
        EXPECT_EQ(g.StartItem, c.expected) << "code " << c.code << " from " << c.start;
        // Holds because 100 lines need no scaling, so one scroll unit is one line.
        EXPECT_EQ(g.vPos, g.StartItem);
    }
}

TEST(CellGridTest, AlternativeScrollWaitsForTheThumbToBeLetGo)
{
    CellGrid g = Grid(100);
    // With the last argument true, dragging leaves the view alone and returns false; only the
    // release moves it.
    EXPECT_FALSE(g.VScroll(ScrollThumbTrack, 40, true));
    EXPECT_EQ(g.StartItem, 0u);
    EXPECT_TRUE(g.VScroll(ScrollThumbPosition, 40, true));
    EXPECT_EQ(g.StartItem, 40u);
}

TEST(CellGridTest, AShortListGoesBackToTheTopAndStaysThere)
{
    CellGrid g = Grid(10);
    EXPECT_FALSE(g.VScroll(ScrollLineDown, 0, false)); // nothing to do, nothing to redraw
    // Ten lines fit into 20 rows, so 0 is the only valid top line. The view is displaced by hand,
    // and any scroll then brings it back and returns true because something has changed.
    g.StartItem = 3;
    EXPECT_TRUE(g.VScroll(ScrollLineDown, 0, false));
    EXPECT_EQ(g.StartItem, 0u);
}

TEST(CellGridTest, HorizontalScrollIgnoresTrackingAndNarrowTexts)
{
    CellGrid g = Grid(0, 100); // 40 columns visible, 60 to scroll
    EXPECT_TRUE(g.HScroll(ScrollPageDown, 0));
    EXPECT_EQ(g.StartHItem, 40u);
    // A second page would lead to column 80, but only 60 columns lie beyond the visible 40.
    EXPECT_TRUE(g.HScroll(ScrollPageDown, 0));
    EXPECT_EQ(g.StartHItem, 60u);
    EXPECT_FALSE(g.HScroll(ScrollThumbTrack, 5));
    EXPECT_EQ(g.StartHItem, 60u);
    EXPECT_TRUE(g.HScroll(ScrollLineUp, 0));
    EXPECT_EQ(g.StartHItem, 59u);
    CellGrid narrow = Grid(0, 30);
    EXPECT_FALSE(narrow.HScroll(ScrollLineDown, 0));
}

TEST(CellGridTest, KeepInRangePullsTheViewBackWhenTheListShrinks)
{
    CellGrid g = Grid(100);
    g.StartItem = 70;
    g.CurItem = 95;
    // With 50 lines the last valid top line is 50 - 20 = 30 and the last line is 49. Without the
    // flag, the later shrink to 45 lines leaves the top at 40, although 25 would be the limit.
    g.UpdateScrollBars(50, 0, true);
    EXPECT_EQ(g.StartItem, 30u);
    EXPECT_EQ(g.CurItem, 49u);
    g.Set(PaneKeepInRange, false); // the editor's way: the view stays
    g.StartItem = 40;
    g.UpdateScrollBars(45, 0, true);
    EXPECT_EQ(g.StartItem, 40u);
}

TEST(CellGridTest, DefaultLineKeys)
{
    struct Case {
        const char* name;
        uint32_t start, current, key;
        uint32_t wantStart, wantCurrent;
        bool scrolled;
    };
    // 100 lines, 20 rows.
    const Case cases[] = {
        {"down inside", 0, 5, CellKeyDown, 0, 6, false},
        {"down at the bottom row", 0, 19, CellKeyDown, 1, 20, true},
        {"down on the last line", 80, 99, CellKeyDown, 80, 99, false},
        {"down, current line out of view", 40, 5, CellKeyDown, 40, 40, false},
        {"up at the top row", 10, 10, CellKeyUp, 9, 9, true},
        {"up on line 0", 0, 0, CellKeyUp, 0, 0, false},
        {"up, current line out of view", 40, 5, CellKeyUp, 40, 59, false},
        {"page down", 0, 3, CellKeyPageDown, 20, 23, true},
        {"page down near the end", 70, 75, CellKeyPageDown, 80, 99, true},
        {"page up", 40, 45, CellKeyPageUp, 20, 25, true},
        {"page up near the top", 10, 12, CellKeyPageUp, 0, 0, true},
        {"end", 0, 0, CellKeyEnd, 80, 99, true},
        {"home", 80, 90, CellKeyHome, 0, 0, true},
    };
    // The result tells whether the view scrolled, not whether the key was known. When the current
    // line is out of view, Down takes the first visible line, 40, and Up the last, 59. A page that
    // is cut short sends the current line to the very end: from 70 and 75 it goes to 80 and 99,
    // not 95.
    for (const Case& c : cases) {
        CellGrid g = Grid(100);
        g.StartItem = c.start;
        g.CurItem = c.current;
        RecordingOps ops(g);
        EXPECT_EQ(g.DefaultLineKey(c.key, ops), c.scrolled) << c.name;
        EXPECT_EQ(g.StartItem, c.wantStart) << c.name;
        EXPECT_EQ(g.CurItem, c.wantCurrent) << c.name;
    }
}

TEST(CellGridTest, LeftAndRightScrollOnlyWhenThePaneAsksForIt)
{
    CellGrid g = Grid(10, 100);
    RecordingOps ops(g);
    EXPECT_FALSE(g.DefaultLineKey(CellKeyRight, ops));
    EXPECT_TRUE(ops.calls.empty());
    g.Set(PaneHorizontalKeys, true);
    EXPECT_TRUE(g.DefaultLineKey(CellKeyRight, ops));
    EXPECT_EQ(g.StartHItem, 1u);
}

// A pane that has not set PaneOwnsCaret gets false for every key tried here, and no callback is
// made.
TEST(CellGridTest, CaretKeysNeedTheCaret)
{
    CellGrid g = Grid(100);
    RecordingOps ops(g);
    for (uint32_t key : std::initializer_list<uint32_t>{CellKeyPageUp, CellKeyPageDown, CellKeyEnd, CellKeyHome, CellKeyLeft, CellKeyUp, CellKeyRight,
                         CellKeyDown, 0x41u})
        EXPECT_FALSE(g.DefaultKeyDown(key, false, ops)) << key;
    EXPECT_TRUE(ops.calls.empty());
}

TEST(CellGridTest, CaretKeysMoveTheCaretThenScroll)
{
    CellGrid g = Grid(100, 100);
    g.Set(PaneOwnsCaret, true);
    g.CaretX = 0;
    g.CaretY = 0;
    RecordingOps ops(g);
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyRight, false, ops));
    EXPECT_EQ(g.CaretX, 1);
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyLeft, false, ops));
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyLeft, false, ops)); // at column 0: scrolls left
    // The scroll is requested even though the view already starts at column 0, and the key still
    // counts as handled.
    EXPECT_EQ(ops.calls, std::vector<std::string>{"H0"});
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyEnd, false, ops)); // LineEnd declines: last column
    EXPECT_EQ(g.CaretX, 39);
    // Now the pane claims the line keys, so the grid must leave the caret alone: Home keeps column
    // 39.
    ops.lineKeysHandled = true;
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyHome, false, ops));
    EXPECT_EQ(g.CaretX, 39);
    g.CaretY = 19;
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyDown, false, ops)); // last row: the view moves
    EXPECT_EQ(g.StartItem, 1u);
    EXPECT_EQ(g.CaretY, 19);
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyPageDown, true, ops)); // Ctrl: to the bottom
    EXPECT_EQ(g.StartItem, 80u);
    EXPECT_TRUE(g.DefaultKeyDown(CellKeyDown, false, ops)); // on the last line: stays
    EXPECT_EQ(g.CaretY, 19);
    EXPECT_EQ(g.StartItem, 80u);
}

TEST(CellGridTest, PointsBecomeCellsInsideTheGrid)
{
    CellGrid g = Grid(100);
    g.marginLeft = 10;
    // x is 37, or 27 past the margin, which falls in column 3 of 8 pixels each; y is 65, which
    // falls in row 4 of 16 pixels each.
    g.PointToCell(10 + 1 + 8 * 3 + 2, 1 + 16 * 4);
    EXPECT_EQ(g.mouseColumn, 3u);
    EXPECT_EQ(g.mouseRow, 4u);
    // Points outside are pulled to the nearest cell. The cell numbers are unsigned, so a negative
    // x must be caught before it wraps round.
    g.PointToCell(-5, 5000);
    EXPECT_EQ(g.mouseColumn, 0u);
    EXPECT_EQ(g.mouseRow, g.lastRow);
}
