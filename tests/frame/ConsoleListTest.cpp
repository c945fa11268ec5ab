// The console list and the Console's view of it: lines, the 256-line limit, scrolling to the end.
#include "frame/messages/ConsoleList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the texts out in order, so a whole list can be compared at once.
std::vector<std::string> Texts(const ConsoleList& list)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < list.Count(); ++i)
        out.push_back(list[i].text);
    return out;
}

} // namespace

TEST(ConsoleListTest, SplitsAtLineFeedsAndDropsCarriageReturns)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Each line feed starts a new line, even at the end of the text, so n line feeds give n + 1
    // lines and an empty text gives one empty line. A carriage return vanishes without splitting:
    // "a\r\rb" is "ab".
    const Case cases[] = {
        {"two\r\nwords", {"two", "words"}},
        {"word\n", {"word", ""}},
        {"", {""}},
        {"a\r\rb", {"ab"}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleList list;
        list.Add(c.text, ConsoleUserOutput, 9);
        EXPECT_EQ(Texts(list), c.lines);
        // Each line split from a message carries that message's kind and help id.
        for (size_t i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list[i].kind, ConsoleUserOutput);
            EXPECT_EQ(list[i].helpId, 9);
        }
    }
}

TEST(ConsoleListTest, KeepsTheNewest256Lines)
{
    ConsoleList list;
    for (int i = 0; i < 300; ++i)
        list.Add(std::to_string(i), ConsoleError, 0);
    ASSERT_EQ(list.Count(), ConsoleList::MaxLines);
    // Of 300 lines the oldest 300 - 256 = 44 are dropped, so the first one left is "44".
    EXPECT_EQ(list[0].text, "44");
    // A message of several lines does not carry the list past its size either.
    list.Add("x\ny\nz", ConsoleError, 0);
    // Three new lines push out three old ones, "44" to "46".
    EXPECT_EQ(list.Count(), ConsoleList::MaxLines);
    EXPECT_EQ(list[0].text, "47");
    EXPECT_EQ(list[255].text, "z");
}

TEST(ConsoleListTest, TakeLastAndWidth)
{
    ConsoleList list;
    // On an empty list the result is an empty optional.
    EXPECT_FALSE(list.TakeLast());
    list.Add("short\nthe longest", ConsoleInformation, 3);
    // The width is that of the longest line, "the longest" with 11 characters.
    EXPECT_EQ(list.Width(), 11u);
    std::optional<ConsoleItem> last = list.TakeLast();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "the longest");
    EXPECT_EQ(list.Count(), 1u);
}

namespace {

// A pane's grid of 10 rows and 20 columns.
CellGrid TenRows()
{
    // The view needs only the visible size from the pane; the other fields start at their
    // defaults.
    CellGrid grid;
    grid.visibleRows = 10;
    grid.visibleColumns = 20;
    return grid;
}

} // namespace

TEST(ConsoleViewTest, FiftyLinesScrollSoThatTheLastIsCurrentAtTheBottom)
{
    ConsoleList list;
    for (int i = 0; i < 50; ++i)
        list.Add(std::to_string(i), ConsoleError, static_cast<uint16_t>(i));
    CellGrid grid = TenRows();
    ConsoleView view;
    // Setup already makes the last line current; the scrolling that brings it into view is checked
    // after Refresh.
    view.Setup(list, grid);
    EXPECT_EQ(grid.CurItem, 49u);
    view.Refresh(list, grid);
    // The last 10 of 50 lines are visible, so the first one shown is 50 - 10 = 40.
    EXPECT_EQ(grid.StartItem, 40u);
    EXPECT_EQ(grid.CurItem, 49u);
    EXPECT_EQ(grid.vPos, 40u);
    EXPECT_EQ(view.CurrentHelpId(list, grid), 49);

    // A click chose a line: a refresh without new lines keeps it.
    grid.CurItem = 42;
    view.Refresh(list, grid);
    EXPECT_EQ(grid.CurItem, 42u);
    EXPECT_EQ(view.CurrentHelpId(list, grid), 42);

    // A new line scrolls again.
    list.Add("new", ConsoleInformation, 0);
    view.Refresh(list, grid);
    // With 51 lines the top moves to 51 - 10 = 41, and the line chosen by the click gives way to
    // the new last one.
    EXPECT_EQ(grid.StartItem, 41u);
    EXPECT_EQ(grid.CurItem, 50u);
}

TEST(ConsoleViewTest, ClearShowsNothingUntilTheNextMessage)
{
    ConsoleList list;
    for (int i = 0; i < 30; ++i)
        list.Add("old line that is rather long", ConsoleError, 5);
    CellGrid grid = TenRows();
    ConsoleView view;
    view.Setup(list, grid);
    view.Refresh(list, grid);
    // A sideways scroll is left behind on purpose; it must be gone when the next message is shown.
    grid.StartHItem = 4;
    view.Clear(list, grid);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(grid.NumItems, 0u);
    EXPECT_EQ(grid.NumHItems, 0u);
    // Without a line there is no current help id, which differs from a line whose help id is 0.
    EXPECT_FALSE(view.CurrentHelpId(list, grid));
    list.Add("first", ConsoleError, 6);
    view.Refresh(list, grid);
    EXPECT_EQ(grid.StartItem, 0u);
    EXPECT_EQ(grid.StartHItem, 0u);
    EXPECT_EQ(grid.CurItem, 0u);
    EXPECT_EQ(view.CurrentHelpId(list, grid), 6);
}

TEST(ConsoleViewTest, ALeftColumnPastTheLinesComesBack)
{
    struct Case {
        const char* text;
        uint32_t leftColumn;
        uint32_t expected;
    };
    // 20 columns are visible.
    const Case cases[] = {
        {"short", 3, 0},
        {"a line of exactly 25 char", 9, 5},
        {"a line of exactly 25 char", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleList list;
        list.Add(c.text, ConsoleUserOutput, 0);
        CellGrid grid = TenRows();
        ConsoleView view;
        view.Setup(list, grid);
        grid.StartHItem = c.leftColumn;
        view.Refresh(list, grid);
        EXPECT_EQ(grid.StartHItem, c.expected);
        EXPECT_EQ(grid.NumHItems, std::string(c.text).size());
    }
}

TEST(ConsoleViewTest, VisiblePartAndKindColours)
{
    ConsoleList list;
    list.Add("abcdef", ConsoleError, 0);
    EXPECT_EQ(ConsoleView::VisiblePart(list, 0, 2), "cdef");
    // A left column at the end of the text and a row past the last line both give an empty string.
    EXPECT_EQ(ConsoleView::VisiblePart(list, 0, 6), "");
    EXPECT_EQ(ConsoleView::VisiblePart(list, 3, 0), "");
    EXPECT_EQ(ConsoleView::TextColorOfKind(ConsoleError), 21324);
    EXPECT_EQ(ConsoleView::TextColorOfKind(ConsoleInformation), 20772);
    EXPECT_EQ(ConsoleView::TextColorOfKind(ConsoleUserOutput), 21325);
}
