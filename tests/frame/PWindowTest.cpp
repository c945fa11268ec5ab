// Real panes on the offscreen platform: painting, scrolling, caret, keys, mouse, hover, the lists.
#include "frame/PWindow.h"

#include "common/FrameOptions.h"
#include "common/TraceLog.h"
#include "frame/ApWindow.h"
#include "frame/BaseWindow32.h"
#include "frame/ColorSet.h"
#include "frame/HoverPopup.h"
#include "frame/LocalMenu.h"
#include "frame/NeighbourHooks.h"
#include "frame/PFrameWindow.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// Drives real panes inside an MDI area and checks what painting, scrolling, keys, mouse and hover
// leave behind in the grid, the offscreen picture and the window lists. The fixture opens each
// pane in its own frame; the pane subclass records what the base class hands it and lets a test
// choose its answers. Input arrives as synchronously sent Qt events or as direct handler calls, so
// results can be checked on the next line. Hooks, lists and the hover switch are global, so they
// are reset around the tests. The last test starts this same executable again as a child process.
extern char** environ;

namespace {

constexpr uint32_t kTestKind = 900;
constexpr uint32_t kTestCommand = 24001;

// Four clearly different colours, so that one pixel tells which entry painted it: white and black
// for ordinary lines, blue and yellow for the current one.
ColorEntry g_entries[] = {
    {.name = "Background", .value = RGB(255, 255, 255), .id = ColorBackground},
    {.name = "Text", .value = RGB(0, 0, 0), .id = ColorText},
    {.name = "Active background", .value = RGB(0, 0, 255), .id = ColorActiveBackground},
    {.name = "Active text", .value = RGB(255, 255, 0), .id = ColorActiveText},
    {},
};
ColorSet g_colors{"Test", kTestKind, g_entries};

// A 40 x 10 cell window without a toolbar in a fixed-pitch font; the first test and the row
// arithmetic of later ones build on that size.
WindowKindDescr MakeDescr(uint8_t flags = 0, uint32_t kind = kTestKind)
{
    WindowKindDescr d;
    d.kind = kind;
    d.title = "Test window";
    d.width = 40;
    d.height = 10;
    d.toolbarLocation = ToolbarNone;
    d.titleBar = 1;
    d.flags = flags;
    d.font = std::make_shared<FontSpec>(FontSpec{"DejaVu Sans Mono", 10, 400, false, true});
    return d;
}

// Records the calls the base class makes and answers them from plain fields, so a test sets the
// fields, triggers the pane and then reads the records.
class TestPane : public PWindow {
public:
    explicit TestPane(const WindowKindDescr* d) : PWindow(d) { colorSet = &g_colors; }

    void SizeChanged(QPainter&) override { ++sizeChangedCalls; }
    void DrawContents(QPainter& dc, uint32_t first, uint32_t last) override
    {
        // The range is stored as it was asked for, before it is cut to the view and the lines, so
        // tests see the request and not what was drawn.
        drawn.push_back({first, last});
        for (uint32_t row = first; row <= last && row < grid.visibleRows; ++row) {
            const uint32_t line = grid.StartItem + row;
            if (line < lines.size())
                PutLine(dc, 0, row, lines[line].c_str(), row);
        }
    }
    bool KeyDown(uint32_t key, uint32_t) override
    {
        keys.push_back(key);
        // True means the key is used up and the default line movement does not run. With
        // consumeKeys set, DefaultKeyDown is not even called; with both switches off the key goes
        // on to the default handling.
        return consumeKeys || (caretKeys && DefaultKeyDown(key));
    }
    bool LButtonDown(uint32_t, const QPoint&) override
    {
        // The cell is taken from the grid and not from the arguments, so this also checks that the
        // base class updated the mouse cell before making the call.
        clicks.push_back({grid.mouseColumn, grid.mouseRow});
        return true;
    }
    bool GetWordAt(uint32_t column, uint32_t row, std::string& word, uint32_t, uint32_t) override
    {
        (void)column;
        // One word stands for a whole row, whatever the column; a row past the end of the list has
        // no word.
        if (row >= words.size())
            return false;
        word = words[row];
        return true;
    }
    bool FindEnabler(uint32_t id, bool& enabled) override
    {
        // Other ids are declined and leave the enabled flag untouched.
        if (id != kTestCommand)
            return false;
        enabled = commandEnabled;
        return true;
    }
    bool Find(uint32_t id) override
    {
        if (id == kTestCommand) {
            ++commandsRun;
            return true;
        }
        // Commands other than the test's own stay with the base class, so the built-in ones still
        // work in this pane.
        return PWindow::Find(id);
    }
    void SetLines(std::vector<std::string> l)
    {
        lines = std::move(l);
        // The scroll range has to follow the line count, or the keys and the scroll bar would work
        // with the limits of the old text.
        UpdateScrollBars(static_cast<uint32_t>(lines.size()), 40, true);
    }

    std::vector<std::string> lines;
    std::vector<std::string> words;
    // Pairs of first and last row, both inclusive, one pair per DrawContents call.
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    // Pairs of column and row.
    std::vector<std::pair<uint32_t, uint32_t>> clicks;
    std::vector<uint32_t> keys;
    int sizeChangedCalls = 0;
    int commandsRun = 0;
    bool consumeKeys = false;
    bool caretKeys = false;
    bool commandEnabled = true;
};

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    // sendEvent delivers before it returns and does not take over the event, so an event on the
    // stack is enough and no event loop has to run.
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // The last button argument is the set still held down: on a release the button is already up,
    // so it is empty, while a press includes its own button.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

std::string FormattedValue;
void FakeFormatSymbolValue(char* out, const char* name, uint32_t, uint32_t, uint32_t size)
{
    std::string value = std::strcmp(name, "P1") == 0 ? "0x12" : "??";
    std::strncpy(out, value.c_str(), size - 1);
}

class PWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset before anything is opened, so that the lists start empty and the counts in the
        // tests hold.
        ResetFrameStateForTests();
        QuickWatch = 0;
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        area->show();
        pane = OpenPane();
    }

    void TearDown() override
    {
        // A runner may hold references to locals of the test body, which are gone by now, so it is
        // removed before the windows are destroyed.
        SetLocalMenuRunner(nullptr);
        Neighbour::ResetNeighbourHooks();
        QuickWatch = 0;
        // The windows go before the state is reset, since panes and frames take themselves out of
        // the global lists as they die.
        area.reset();
        ResetFrameStateForTests();
    }

    TestPane* OpenPane(uint8_t flags = 0, uint32_t kind = kTestKind)
    {
        // Frame and pane get the raw address of the descriptor. Holding each one by unique_ptr
        // keeps that address fixed when the vector grows for further panes.
        descrs.push_back(std::make_unique<WindowKindDescr>(MakeDescr(flags, kind)));
        auto* frame = new BaseWindow32(descrs.back().get());
        area->addSubWindow(frame);
        auto* p = new TestPane(descrs.back().get());
        frame->SplitPane(p, nullptr, SplitNone, 50);
        frame->Display(true);
        // Lets the show and resize events through, so that visibleRows and visibleColumns are
        // settled before a test reads them. The caller does not own the returned pane: it goes
        // with its frame.
        QApplication::processEvents();
        return p;
    }

    // Reads the offscreen picture and not the screen, so the pane must have been painted first;
    // the caret is not in it.
    QColor PixelAt(TestPane* p, int x, int y) { return p->OffscreenPicture().toImage().pixelColor(x, y); }

    // Any pixel of the colour inside the rectangle.
    bool HasColour(TestPane* p, QRect r, QColor c)
    {
        // The picture is converted once for the whole search. The match is exact, so blended edges
        // of a glyph do not count, but one solid pixel is enough. QRect's right and bottom are
        // inclusive, hence the <= in the loops.
        const QImage img = p->OffscreenPicture().toImage();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) == c)
                    return true;
        return false;
    }

    std::vector<std::unique_ptr<WindowKindDescr>> descrs;
    std::unique_ptr<QMdiArea> area;
    TestPane* pane = nullptr;
};

} // namespace

TEST_F(PWindowTest, SetUpPanesAreListedAndSizedInCharacters)
{
    EXPECT_NE(WindowList().IndexOfPtr(pane), SContainer::NotFound);
    ASSERT_NE(pane->Frame32(), nullptr);
    EXPECT_EQ(pane->Frame32()->panes.count, 1u);
    EXPECT_NE(FrameList().IndexOfPtr(pane->Frame32()), SContainer::NotFound);
    EXPECT_EQ(pane->GetTitle(), "Test window");
    // The frame came up with room for 40 x 10 cells.
    EXPECT_GE(pane->grid.visibleColumns, 40u);
    EXPECT_GE(pane->grid.visibleRows, 10u);
    // One extra row is allowed for, but a frame that came up much taller than asked fails.
    EXPECT_LE(pane->grid.visibleRows, 11u);
}

TEST_F(PWindowTest, PaintingGoesThroughTheOffscreenPicture)
{
    pane->SetLines({"ABCD", "EFGH", "IJKL"});
    // Makes "EFGH" the current line, the one expected in the active colours.
    pane->grid.CurItem = 1;
    const QRect client = pane->viewport()->rect();
    ASSERT_TRUE(pane->PaintOffscreen(client));
    EXPECT_EQ(pane->sizeChangedCalls, 1);
    // Cells start one pixel in from the edge, so row r begins at y = 1 + r * h. With h = 16, the
    // middle of row 1 is 1 + 16 + 8 = 25.
    const int h = static_cast<int>(pane->grid.charHeight);
    const int w = static_cast<int>(pane->grid.charWidth);
    // Row 0: text in the text colour on the background.
    EXPECT_TRUE(HasColour(pane, QRect(1, 1, 4 * w, h - 1), QColor(0, 0, 0)));
    // Row 1 is the current line: its background runs to the right edge.
    EXPECT_EQ(PixelAt(pane, client.width() - 2, 1 + h + h / 2), QColor(0, 0, 255));
    EXPECT_TRUE(HasColour(pane, QRect(1, 1 + h, 4 * w, h - 1), QColor(255, 255, 0)));
    // Below the lines: the background.
    EXPECT_EQ(PixelAt(pane, client.width() / 2, 1 + 5 * h), QColor(255, 255, 255));
    // The second paint is no first paint.
    pane->PaintOffscreen(client);
    EXPECT_EQ(pane->sizeChangedCalls, 1);
}

TEST_F(PWindowTest, PaintAsksOnlyForTheRowsOfTheArea)
{
    pane->SetLines({"a", "b", "c", "d", "e"});
    const int h = static_cast<int>(pane->grid.charHeight);
    // Opening the pane and setting its lines may have painted already; those requests must not be
    // counted.
    pane->drawn.clear();
    // The area starts inside row 2 and ends inside row 3. With h = 16 it covers y 35 to 50, and
    // (35 - 1) / 16 = 2 while (50 - 1) / 16 = 3.
    pane->PaintOffscreen(QRect(0, 2 * h + 3, 50, h));
    ASSERT_EQ(pane->drawn.size(), 1u);
    EXPECT_EQ(pane->drawn[0].first, 2u);
    EXPECT_EQ(pane->drawn[0].second, 3u);
    // Painting switched off (the main window hidden): nothing is drawn.
    SetListedWindowsPaintEnabled(false);
    pane->drawn.clear();
    EXPECT_FALSE(pane->PaintOffscreen(pane->viewport()->rect()));
    EXPECT_TRUE(pane->drawn.empty());
    // The switch applies to all listed windows and not just to this pane, so it is turned back on.
    SetListedWindowsPaintEnabled(true);
}

TEST_F(PWindowTest, TextOutsideTheClientAreaIsNotWritten)
{
    QPixmap pm(10, 10);
    QPainter dc(&pm);
    // The result is the number of characters written. Row 1000 lies below the view and gives 0; a
    // length of 0 means the whole string, so "here" gives 4, and a length of 2 gives 2. The small
    // pixmap plays no part: the pane's own grid decides.
    EXPECT_EQ(pane->PutTextEx(dc, 0, 1000, "below", 0, 0), 0);
    EXPECT_EQ(pane->PutTextEx(dc, 0, 0, "here", 0, 0), 4);
    EXPECT_EQ(pane->PutTextEx(dc, 0, 0, "here", 2, 0), 2);
}

TEST_F(PWindowTest, KeysMoveTheCurrentLineAndScroll)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("line " + std::to_string(i));
    pane->SetLines(lines);
    const uint32_t rows = pane->grid.visibleRows;
    SendKey(pane, Qt::Key_End);
    EXPECT_EQ(pane->grid.CurItem, 99u);
    EXPECT_EQ(pane->grid.StartItem, 100u - rows);
    EXPECT_EQ(pane->verticalScrollBar()->value(), static_cast<int>(100u - rows));
    SendKey(pane, Qt::Key_Home);
    EXPECT_EQ(pane->grid.CurItem, 0u);
    EXPECT_EQ(pane->grid.StartItem, 0u);
    for (uint32_t i = 0; i < rows; ++i)
        SendKey(pane, Qt::Key_Down);
    EXPECT_EQ(pane->grid.CurItem, rows);
    EXPECT_EQ(pane->grid.StartItem, 1u);
    // The pane saw each key first.
    EXPECT_EQ(pane->keys.size(), rows + 2);
    // A pane that takes the key keeps the default handling out.
    pane->consumeKeys = true;
    SendKey(pane, Qt::Key_Down);
    EXPECT_EQ(pane->grid.CurItem, rows);
}

TEST_F(PWindowTest, TheScrollBarDrivesTheGrid)
{
    std::vector<std::string> lines(500, "x");
    pane->SetLines(lines);
    QScrollBar* bar = pane->verticalScrollBar();
    // triggerAction takes the path of a user's click on the bar. With 10 visible rows the three
    // actions give a top line of 10, then 490, then 489.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(pane->grid.StartItem, pane->grid.visibleRows);
    EXPECT_EQ(bar->value(), static_cast<int>(pane->grid.visibleRows));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(pane->grid.StartItem, 500u - pane->grid.visibleRows);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(pane->grid.StartItem, 499u - pane->grid.visibleRows);
}

// Maximised while scrolled to the end, a pane shows a full view again: every line when all fit
// (no scroll bar is left to reach the first ones), else the last lines with the thumb at the end.
TEST_F(PWindowTest, GrowingWhileScrolledFillsTheViewAgain)
{
    // One count for each outcome: 30 lines all fit into the grown view, 200 do not. With 40 rows
    // the top line becomes 0 and 160.
    for (uint32_t count : {30u, 200u}) {
        TestPane* p = OpenPane();
        p->SetLines(std::vector<std::string>(count, "line"));
        p->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        ASSERT_EQ(p->grid.StartItem, count - p->grid.visibleRows) << count;
        p->Frame32()->showMaximized();
        QApplication::processEvents();
        const uint32_t rows = p->grid.visibleRows;
        // Without more than 30 rows the first count would not test the case where all lines fit.
        ASSERT_GT(rows, 30u) << "the frame did not grow";
        EXPECT_EQ(p->grid.StartItem, count > rows ? count - rows : 0u) << count;
        QScrollBar* bar = p->verticalScrollBar();
        EXPECT_EQ(bar->maximum(), static_cast<int>(count > rows ? count - rows : 0u)) << count;
        EXPECT_EQ(bar->value(), bar->maximum()) << count;
        // An MDI area maximises the next window it activates while the active one is maximised, so
        // the frame goes back to normal before the next pane opens.
        p->Frame32()->showNormal();
        p->Frame32()->close();
        QApplication::processEvents();
    }
}

TEST_F(PWindowTest, AlternativeScrollKindsMoveOnlyWhenTheThumbIsLetGo)
{
    TestPane* alt = OpenPane(WindowKindAltScroll);
    alt->SetLines(std::vector<std::string>(300, "y"));
    // Dragging the thumb leaves the grid alone; letting it go at 50 scrolls there in one step.
    alt->VScroll(ScrollThumbTrack, 50);
    EXPECT_EQ(alt->grid.StartItem, 0u);
    alt->VScroll(ScrollThumbPosition, 50);
    EXPECT_EQ(alt->grid.StartItem, 50u);
}

TEST_F(PWindowTest, TheCaretComesOnlyWithAPositionAndBelongsToOnePane)
{
    pane->SetLines(std::vector<std::string>(30, "c"));
    pane->activateWindow();
    pane->setFocus();
    QApplication::processEvents();
    // A new pane has no caret position: focus alone makes none.
    EXPECT_EQ(pane->grid.CaretX, -1);
    EXPECT_FALSE(pane->grid.Has(PaneOwnsCaret));
    pane->caretKeys = true;
    SendKey(pane, Qt::Key_Right);
    EXPECT_EQ(pane->grid.CaretX, -1); // DefaultKeyDown declines without a caret

    // The caret follows the keyboard focus, so the remaining checks mean nothing on a platform
    // that does not grant it.
    if (!pane->HasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    pane->SetCaretPos(3, 2);
    EXPECT_TRUE(pane->grid.Has(PaneOwnsCaret));
    EXPECT_EQ(PWindow::CaretOwner(), pane);
    // caretKeys now routes the keys through DefaultKeyDown, which moves the caret from (3, 2) to
    // (4, 3).
    SendKey(pane, Qt::Key_Right);
    SendKey(pane, Qt::Key_Down);
    EXPECT_EQ(pane->grid.CaretX, 4);
    EXPECT_EQ(pane->grid.CaretY, 3);
    int32_t x = 0, y = 0;
    pane->GetCaretPos(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);

    // The caret is drawn over the picture: the cell it covers is inverted on screen.
    pane->SetLines({});
    // With the text gone the cell under the caret is plain white, so inverting it gives exactly
    // black. The viewport is grabbed because the caret is missing from the offscreen picture.
    const QImage shot = pane->viewport()->grab().toImage();
    const QRect caret = pane->CaretRect();
    EXPECT_EQ(shot.pixelColor(caret.center()), QColor(0, 0, 0));

    // Another pane taking the focus and a caret takes it away from the first.
    TestPane* other = OpenPane();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(pane->grid.Has(PaneOwnsCaret));
    other->SetCaretPos(0, 0);
    EXPECT_EQ(PWindow::CaretOwner(), other);
    // Back to the first: its caret comes back at its cell.
    pane->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(PWindow::CaretOwner(), pane);
    EXPECT_EQ(pane->grid.CaretX, 4);
    EXPECT_FALSE(other->grid.Has(PaneOwnsCaret));
}

TEST_F(PWindowTest, ADisabledCommandsAcceleratorDoesNothingButTheMenuRunsIt)
{
    pane->accelerators.push_back({0x41, Qt::ControlModifier, kTestCommand}); // Ctrl+A
    pane->commandEnabled = false;
    SendKey(pane, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pane->commandsRun, 0);
    // Running the command directly does not ask the enabler, so it counts even while the command
    // is disabled.
    EXPECT_TRUE(pane->EvCommand(kTestCommand, false));
    EXPECT_EQ(pane->commandsRun, 1);
    pane->commandEnabled = true;
    SendKey(pane, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pane->commandsRun, 2);
    // The key reached no default handling.
    EXPECT_TRUE(pane->keys.empty());
}

TEST_F(PWindowTest, WithTracingOnACommandWritesOneLine)
{
    // Static, so that the lambda can reach it without a capture. It outlives the test, hence the
    // clear before use.
    static std::vector<std::string> lines;
    lines.clear();
    FrameHooks().trace = [](const char* line) { lines.emplace_back(line); };
    SetTraceFlag(true);
    pane->setWindowTitle("Pane");
    pane->EvCommand(CM_TOOLBAR, false);
    SetTraceFlag(false);
    // Sent again with tracing off: a second line here would break the comparison below.
    pane->EvCommand(CM_TOOLBAR, false);
    FrameHooks() = ApWindowHooks();
    EXPECT_EQ(lines, std::vector<std::string>{"  'Pane' wnd command: \"Toolbar\" (20873)"});
}

TEST_F(PWindowTest, MouseClicksArriveAsCells)
{
    pane->SetLines(std::vector<std::string>(30, "z"));
    const int w = static_cast<int>(pane->grid.charWidth), h = static_cast<int>(pane->grid.charHeight);
    // One pixel of margin, five cells across and three down, then two pixels into the cell: column
    // 5, row 3.
    SendMouse(pane->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1 + 5 * w + 2, 1 + 3 * h + 2));
    ASSERT_EQ(pane->clicks.size(), 1u);
    EXPECT_EQ(pane->clicks[0], (std::pair<uint32_t, uint32_t>(5, 3)));
    pane->SelectLineAtMouse();
    EXPECT_EQ(pane->grid.CurItem, 3u);
}

TEST_F(PWindowTest, ARightClickOpensTheLocalMenuAndItsCommandReachesThePane)
{
    std::vector<uint32_t> offered;
    // Stands in for the user: it gets the finished popup and returns the chosen action. Only
    // top-level entries are recorded, while the toolbar command is looked for one level down; if
    // it were missing, null would be returned and no toolbar would appear.
    SetLocalMenuRunner([&offered](QMenu& popup, const QPoint&) -> QAction* {
        QAction* toolbar = nullptr;
        for (QAction* a : popup.actions()) {
            offered.push_back(MenuCommandOf(a));
            if (a->menu())
                for (QAction* s : a->menu()->actions())
                    if (MenuCommandOf(s) == CM_TOOLBAR)
                        toolbar = s;
        }
        return toolbar;
    });
    // Press and release are both sent, so the test does not depend on which of them opens the
    // menu.
    SendMouse(pane->viewport(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 20));
    SendMouse(pane->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, 20));
    // No resource of its own: help on window first, then the Properties submenu.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), CM_HELPONWINDOW);
    // Toolbar chosen: the pane now has a local toolbar at the top of its pane frame.
    ASSERT_NE(pane->localToolbar, nullptr);
    EXPECT_EQ(pane->Toolbar, ToolbarTop);
    EXPECT_EQ(pane->PaneFrame()->LocationOf(pane->localToolbar), LocationTop);
    pane->SetToolbarPosition(ToolbarLeft);
    EXPECT_EQ(pane->PaneFrame()->LocationOf(pane->localToolbar), LocationLeft);
    pane->SetToolbarPosition(ToolbarNone);
    EXPECT_EQ(pane->localToolbar, nullptr);
    EXPECT_EQ(pane->PaneFrame()->decorations.count, 0u);
}

TEST_F(PWindowTest, ARestingMouseShowsTheValueOfANameAndMovingRemovesIt)
{
    Neighbour::SymbolHooks().formatSymbolValue = &FakeFormatSymbolValue;
    // Row 0 holds a name with a value, row 1 a number and row 2 a name without a value.
    pane->words = {"P1", "123", "Q"};
    QuickWatch = 1;
    const int h = static_cast<int>(pane->grid.charHeight);
    const QPoint overName(10, 1 + h / 2);
    // A sent event does not move the real cursor, so cursor and event are both put on the same
    // point.
    QCursor::setPos(pane->viewport()->mapToGlobal(overName));
    SendMouse(pane->viewport(), QEvent::MouseMove, Qt::NoButton, overName);
    EXPECT_TRUE(pane->HoverTimerRunning());
    // The timer handler is called directly, so the test does not have to wait.
    pane->EvTimer(1); // the 300 ms are up
    ASSERT_NE(pane->CurrentHoverPopup(), nullptr);
    EXPECT_EQ(pane->CurrentHoverPopup()->Text(), "P1 = 0x12");
    EXPECT_TRUE(AnyHoverPopup());
    // Moving the mouse removes it.
    SendMouse(pane->viewport(), QEvent::MouseMove, Qt::NoButton, overName + QPoint(1, 0));
    EXPECT_EQ(pane->CurrentHoverPopup(), nullptr);

    // Over a number, or a word without a value: nothing.
    for (int row : {1, 2}) {
        const QPoint p(10, 1 + row * h + h / 2);
        QCursor::setPos(pane->viewport()->mapToGlobal(p));
        pane->EvMouseMove(0, p);
        pane->EvTimer(1);
        EXPECT_EQ(pane->CurrentHoverPopup(), nullptr) << row;
    }
    // Without QuickWatch no timer starts.
    QuickWatch = 0;
    pane->EvMouseMove(0, overName);
    EXPECT_FALSE(pane->HoverTimerRunning());
}

TEST_F(PWindowTest, TheIdlePassRemovesAPopupWhenTheMouseHasGone)
{
    Neighbour::SymbolHooks().formatSymbolValue = &FakeFormatSymbolValue;
    pane->words = {"P1"};
    QuickWatch = 1;
    const QPoint at(10, 5);
    QCursor::setPos(pane->viewport()->mapToGlobal(at));
    pane->EvMouseMove(0, at);
    pane->EvTimer(1);
    ASSERT_NE(pane->CurrentHoverPopup(), nullptr);
    // The cursor still rests on the word, so the first pass must leave the popup alone.
    ListedWindowsIdle();
    EXPECT_NE(pane->CurrentHoverPopup(), nullptr);
    // Only the cursor moves and no mouse event is sent, as when the mouse leaves for another
    // window. The idle pass has to notice this by itself.
    QCursor::setPos(pane->viewport()->mapToGlobal(at + QPoint(30, 30)));
    ListedWindowsIdle();
    EXPECT_EQ(pane->CurrentHoverPopup(), nullptr);
}

TEST_F(PWindowTest, DestroyedPanesNeverStayListed)
{
    TestPane* other = OpenPane();
    EXPECT_EQ(WindowList().count, 2u);
    // Closed while the main frame is being destroyed: still listed...
    Frame().frameDestroyed = true;
    other->CleanupWindow();
    EXPECT_NE(WindowList().IndexOfPtr(other), SContainer::NotFound);
    Frame().frameDestroyed = false;
    // ...but gone once the window itself is.
    delete other->Frame32();
    // The pane died with its frame; from here on the pointer serves only as an address to look up.
    EXPECT_EQ(WindowList().IndexOfPtr(other), SContainer::NotFound);
    EXPECT_EQ(WindowList().count, 1u);
    RefreshListedWindows(true); // walks only live panes
    // Closing the frame the ordinary way takes pane and frame out.
    BaseWindow32* frame = pane->Frame32();
    frame->close();
    EXPECT_EQ(FrameList().IndexOfPtr(frame), SContainer::NotFound);
    EXPECT_EQ(WindowList().count, 0u);
}

TEST_F(PWindowTest, RefreshesReachEveryListedPaneButKindTen)
{
    TestPane* skipped = OpenPane(0, 10);
    TestPane* minimised = OpenPane();
    // Lets the paints from opening the windows finish, so that the records cleared next can only
    // fill again through the refresh.
    QApplication::processEvents();
    pane->drawn.clear();
    skipped->drawn.clear();
    RefreshListedWindows(true);
    EXPECT_FALSE(pane->drawn.empty());
    EXPECT_TRUE(skipped->drawn.empty());
    // Updates skip panes whose frame is minimised.
    minimised->Frame32()->showMinimized();
    QApplication::processEvents();
    pane->drawn.clear();
    minimised->drawn.clear();
    // No events are processed between this call and the checks, so the update has to paint at
    // once.
    UpdateListedWindows(1);
    EXPECT_FALSE(pane->drawn.empty());
    EXPECT_TRUE(minimised->drawn.empty());
}

TEST_F(PWindowTest, TheKindLookupsFindListedPanes)
{
    InstallWindowListHooks();
    EXPECT_EQ(FindWindowByKind(kTestKind, true), static_cast<KindedWindow*>(pane));
    // The provider and the hooks are global, so both are taken out again before the next test.
    SetWindowListProvider(nullptr);
    FrameHooks() = ApWindowHooks();
}

// A touchpad or a fine wheel sends a notch in parts: together they scroll as the notch does.
TEST_F(PWindowTest, WheelMovementsSmallerThanALineAddUp)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("line " + std::to_string(i));
    pane->SetLines(lines);
    auto wheel = [this](int delta) {
        QWheelEvent e(QPointF(5, 5), pane->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &e);
    };
    // A notch is 120 units and scrolls 3 lines, so 20 units are half a line. Rounding each part on
    // its own would scroll nothing; six of them added up must give 3 lines.
    for (int i = 0; i < 6; ++i)
        wheel(-20); // one notch down in six parts
    EXPECT_EQ(pane->grid.StartItem, 3u);
    wheel(-120);
    EXPECT_EQ(pane->grid.StartItem, 6u);
    // Here each part is worth 0.75 of a line, and four make 3 lines back up, from 6 to 3.
    for (int i = 0; i < 4; ++i)
        wheel(30); // one notch up in four parts
    EXPECT_EQ(pane->grid.StartItem, 3u);
}

// On a scaled screen the pane draws into a picture of the screen's pixels. The screen's scale
// is fixed when the program starts: the check runs in a child started with a scale of 2.
TEST_F(PWindowTest, TheOffscreenPictureHasTheScreensPixels)
{
    // Set only in the child. The return at the end of this branch keeps the child from starting
    // another one.
    if (std::getenv("ZENTA_SCALED_CHILD")) {
        pane->SetLines({"ABCD"});
        pane->viewport()->repaint();
        ASSERT_DOUBLE_EQ(pane->viewport()->devicePixelRatioF(), 2.0);
        EXPECT_DOUBLE_EQ(pane->OffscreenPicture().devicePixelRatio(), 2.0);
        // The picture is one logical pixel wider than the viewport: a width of 400 gives 2 * 401 =
        // 802 pixels.
        EXPECT_EQ(pane->OffscreenPicture().width(), 2 * (pane->viewport()->width() + 1));
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.emplace_back("ZENTA_TEST_SCALE=2");
    env.emplace_back("ZENTA_SCALED_CHILD=1");
    // The pointers are collected in a second loop, once env has its final size; adding a string
    // later could move the others and leave the pointers dangling. The array must end with a null
    // pointer.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The link names the running executable, whatever the working directory or argv[0] may be.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PWindowTest.TheOffscreenPictureHasTheScreensPixels";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number and not -1, so 0 is the one good result.
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code means something only after a normal exit, so a child killed by a signal fails
    // here. A failed check in the child shows up as a nonzero code below.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
