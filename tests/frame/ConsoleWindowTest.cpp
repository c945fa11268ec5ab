// The Console pane on a real main window: opening once, the drawn lines, keys, mouse, Clear, help.
#include "frame/messages/ConsoleWindow.h"

#include "FrameTestSupport.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/ControlBars.h"
#include "frame/messages/DoMessage.h"
#include "frame/window/LocalMenu.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/QtText.h"
#include "frame/main/Toolbar.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255);

// sendEvent delivers at once, so the effect of the key can be checked as soon as this returns. The
// event goes straight to the widget and does not depend on the keyboard focus.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// The position is relative to the widget. A release reports no button still held down, as Qt does
// for a real one.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Builds the whole application around each test, with the program's own message service and menu
// loader. Boxes go to a recording presenter and help requests are kept in a list, so nothing waits
// for a user.
class ConsoleWindowTest : public testing::Test {
protected:
    // The kinds, colour sets and hooks are global, so they are reset and registered before the
    // application is built on them. The main window gets a fixed size, but the number of rows
    // still depends on the font, so the tests read it from the grid.
    void SetUp() override
    {
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
        RegisterFrameColorSets();
        RegisterFrameWindowKinds();
        SetWindowListProvider(&KindLookupWindows);
        SetMessageHandler(&MessageService);
        SetLocalMenuLoader(&LoadLocalMenuResource);
        TheConsoleList().Clear();
        ClearHelpRequests();
        app = std::make_unique<Application>();
        app->InitMainWindow();
        window = app->MainWindow();
        window->resize(900, 700);
        window->show();
    }
    // The application is destroyed while the kinds and colour sets are still registered, since its
    // windows may look them up until they are gone. The hooks are put back for tests that
    // installed others.
    void TearDown() override
    {
        SetLocalMenuRunner(nullptr);
        SetLocalMenuLoader(nullptr);
        SetLocalToolbarFactory(nullptr);
        app.reset();
        FrameHooks() = ApWindowHooks();
        SetMessageHandler(nullptr);
        SetWindowListProvider(nullptr);
        ClearWindowKinds();
        ClearColorSets();
        TheConsoleList().Clear();
    }

    // Gives null when no Console is open. Looking it up anew also avoids using a pointer to a pane
    // that has been closed.
    ConsoleWindow* Console() { return dynamic_cast<ConsoleWindow*>(FindWindowByKind(ConsoleWindowKind, true)); }

    // Opens the Console and gives it its first paint through the widget's own paint path.
    ConsoleWindow* Open()
    {
        // The pending events are processed first, so that layout and resizing are finished before
        // the picture is drawn and compared.
        OpenConsoleWindow();
        QApplication::processEvents();
        ConsoleWindow* console = Console();
        if (console) {
            console->viewport()->repaint();
            if (console->OffscreenPicture().isNull())
                ADD_FAILURE() << "the Console was not painted";
        }
        return console;
    }

    // Draws the whole client area into the offscreen picture at once, without waiting for a paint
    // event. The row comparisons read that picture, so call this after a change and before
    // RowShows or RowIsBlank.
    static void Paint(ConsoleWindow* console) { console->PaintOffscreen(console->viewport()->rect()); }

    // The row is counted from the top of the visible part, not from the start of the list.
    static int RowTop(ConsoleWindow* console, uint32_t row) { return console->grid.CellY(row); }

    // The pixels of one drawn row, across the whole client width.
    static QImage DrawnRow(ConsoleWindow* console, uint32_t row)
    {
        return console->OffscreenPicture().toImage().copy(0, RowTop(console, row), console->viewport()->width(),
                                                          static_cast<int>(console->grid.charHeight));
    }

    // How a row looks with the text in ink on paper (paper to the right edge), beside the margin.
    static QImage ExpectedRow(ConsoleWindow* console, uint32_t row, const std::string& text, QColor ink, QColor paper)
    {
        // Starts from a white picture of the same size as the real one and draws the row at the
        // same place, so both can be cut out and compared pixel by pixel.
        QPixmap picture(console->OffscreenPicture().size());
        picture.fill(kWhite);
        {
            // The inner block ends the painter before the picture is read.
            QPainter dc(&picture);
            dc.setFont(console->font);
            dc.setPen(ink);
            dc.setBackground(paper);
            dc.setBackgroundMode(Qt::OpaqueMode);
            const QString q = ToQ(text);
            const QFontMetrics fm(console->font);
            const int x = console->grid.CellX(0), y = RowTop(console, row);
            const int cw = static_cast<int>(console->grid.charWidth);
            QRect box(x, y, cw * static_cast<int>(q.size()), static_cast<int>(console->grid.charHeight));
            // The paper reaches past the text to the right edge, so the current line shows as a
            // full bar, not just behind its characters.
            box.setRight(console->viewport()->rect().right());
            dc.fillRect(box, paper);
            // Each character stands in its own cell.
            for (int i = 0; i < q.size(); ++i)
                if (q[i] != QLatin1Char(' '))
                    dc.drawText(QPoint(x + i * cw, y + fm.ascent()), QString(q[i]));
        }
        return picture.toImage().copy(0, RowTop(console, row), console->viewport()->width(),
                                      static_cast<int>(console->grid.charHeight));
    }

    // An exact comparison of pixels: the text, its place, the ink and the paper must all agree.
    static bool RowShows(ConsoleWindow* console, uint32_t row, const std::string& text, QColor ink, QColor paper)
    {
        return DrawnRow(console, row) == ExpectedRow(console, row, text, ink, paper);
    }

    // The blank picture takes its size and format from the drawn row, so that only the pixels can
    // make the two differ.
    static bool RowIsBlank(ConsoleWindow* console, uint32_t row)
    {
        QImage blank(DrawnRow(console, row).size(), DrawnRow(console, row).format());
        blank.fill(kWhite);
        return DrawnRow(console, row) == blank;
    }

    // The presenter is declared before the scope that holds its address and before the
    // application, so it outlives both.
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
    std::unique_ptr<Application> app;
    ApWindow* window = nullptr;
};

} // namespace

TEST_F(ConsoleWindowTest, OpensOnceAsAPaneOfAChildFrameAndComesBackToTheTop)
{
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    BaseWindow32* frame = console->Frame32();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), window->Client());
    // The Console is the only pane of its frame, and the frame lies in the main window's client
    // area.
    EXPECT_EQ(frame->panes.count, 1u);
    EXPECT_NE(WindowList().IndexOfPtr(console), SContainer::NotFound);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Console");
    // Room for 62 x 6 characters, and the local toolbar on top.
    EXPECT_GE(console->grid.visibleColumns, 62u);
    EXPECT_GE(console->grid.visibleRows, 6u);
    EXPECT_EQ(console->Toolbar, ToolbarTop);
    ASSERT_NE(console->localToolbar, nullptr);
    EXPECT_EQ(console->PaneFrame()->LocationOf(console->localToolbar), LocationTop);
    EXPECT_EQ(GetWindowKindDescr(ConsoleWindowKind)->toolbar, ConsoleGadgets());

    // Opening it again while minimised must restore the existing frame; a second one would raise
    // the number of subwindows to 2.
    frame->showMinimized();
    OpenConsoleWindow();
    EXPECT_EQ(window->Client()->subWindowList().size(), 1);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(GetActivePWindow(), console);
    // Opening by kind also finds the existing pane instead of making a new one.
    EXPECT_EQ(OpenWindowByKind(ConsoleWindowKind, false), console);
}

TEST_F(ConsoleWindowTest, TheOpenConsoleTakesMessagesInsteadOfABox)
{
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    DoMessage("m", 5002u);
    EXPECT_TRUE(presenter.Boxes().empty());
    ASSERT_EQ(TheConsoleList().Count(), 1u);
    Paint(console);
    // The only line is also the current one, so it is drawn in white on black and not in the
    // colour of its kind.
    EXPECT_TRUE(RowShows(console, 0, TheConsoleList()[0].text, kWhite, kBlack));

    // Minimised, it takes nothing: the box comes back.
    console->Frame32()->showMinimized();
    // The same message as before, so only the state of the frame decides between the list and a
    // box.
    DoMessage("m", 5002u);
    EXPECT_EQ(presenter.Boxes().size(), 1u);
}

TEST_F(ConsoleWindowTest, OpenedAfterFiftyMessagesItShowsTheLastAtTheBottom)
{
    // These are listed before any Console exists, so opening it has to pick up lines that are
    // already there.
    for (int i = 0; i < 50; ++i)
        DoMessage("ns", "line %d", i);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    const uint32_t rows = console->grid.visibleRows;
    // The checks below use the row rows - 2, which would wrap round in unsigned arithmetic if
    // fewer than two rows fitted.
    ASSERT_GE(rows, 2u);
    EXPECT_EQ(console->grid.CurItem, 49u);
    // The first line shown is the number of lines less the visible rows: with 6 rows it would be
    // 50 - 6 = 44.
    EXPECT_EQ(console->grid.StartItem, 50u - rows);
    EXPECT_EQ(console->verticalScrollBar()->value(), static_cast<int>(50u - rows));
    EXPECT_EQ(console->grid.NumItems, 50u);
    // The last line is current at the bottom row; errors above it are red on white.
    EXPECT_TRUE(RowShows(console, rows - 1, "line 49", kWhite, kBlack));
    EXPECT_TRUE(RowShows(console, rows - 2, "line 48", kRed, kWhite));
    EXPECT_TRUE(RowShows(console, 0, "line " + std::to_string(50 - rows), kRed, kWhite));
    // Another text, or the same in another colour, is not what was drawn.
    EXPECT_FALSE(RowShows(console, rows - 1, "line 48", kWhite, kBlack));
    EXPECT_FALSE(RowShows(console, rows - 2, "line 48", kBlack, kWhite));

    // Messages listed while it is open scroll it on.
    DoMessage("ns", "more");
    // The grid has moved on before anything is painted, so listing a message updates the open
    // Console directly.
    EXPECT_EQ(console->grid.CurItem, 50u);
    EXPECT_EQ(console->grid.StartItem, 51u - rows);
    Paint(console);
    EXPECT_TRUE(RowShows(console, rows - 1, "more", kWhite, kBlack));
    EXPECT_TRUE(RowShows(console, rows - 2, "line 49", kRed, kWhite));
}

TEST_F(ConsoleWindowTest, EachKindHasItsColourAndAClickChoosesTheCurrentLine)
{
    // One message of each kind: error, information and user output.
    DoMessage("ns", "disk full");
    DoMessage("ins", "ready");
    DoMessage("uns", "hello");
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    struct Row {
        const char* text;
        QColor ink, paper;
    };
    // "hello" is last and therefore current, so its own blue is hidden by white on black until
    // another line is chosen.
    const Row before[] = {{"disk full", kRed, kWhite}, {"ready", kBlack, kWhite}, {"hello", kWhite, kBlack}};
    for (uint32_t r = 0; r < 3; ++r)
        EXPECT_TRUE(RowShows(console, r, before[r].text, before[r].ink, before[r].paper)) << r;
    EXPECT_TRUE(RowIsBlank(console, 3));

    const int h = static_cast<int>(console->grid.charHeight);
    // One pixel of margin and half a row down is the middle of row 0.
    SendMouse(console->viewport(), QEvent::MouseButtonPress, QPoint(10, 1 + h / 2));
    SendMouse(console->viewport(), QEvent::MouseButtonRelease, QPoint(10, 1 + h / 2));
    EXPECT_EQ(console->grid.CurItem, 0u);
    // A click below the last line changes nothing.
    SendMouse(console->viewport(), QEvent::MouseButtonPress, QPoint(10, 1 + 4 * h + h / 2));
    EXPECT_EQ(console->grid.CurItem, 0u);
    Paint(console);
    // The highlight has moved to the first line, and the last one now shows the blue of its kind.
    const Row after[] = {{"disk full", kWhite, kBlack}, {"ready", kBlack, kWhite}, {"hello", kBlue, kWhite}};
    for (uint32_t r = 0; r < 3; ++r)
        EXPECT_TRUE(RowShows(console, r, after[r].text, after[r].ink, after[r].paper)) << r;
}

TEST_F(ConsoleWindowTest, KeysMoveTheCurrentLineAndLeftAndRightScrollSideways)
{
    for (int i = 0; i < 30; ++i)
        DoMessage("ins", "note %d", i);
    // With the "x" in front this line has 121 characters, wider than the pane, so that there is
    // something to scroll sideways.
    const std::string wide(120, 'w');
    DoMessage("ins", "%s", (std::string("x") + wide).c_str());
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    const uint32_t rows = console->grid.visibleRows;
    // Thirty notes and the wide line are 31 lines, numbered 0 to 30, and the last is current on
    // opening.
    EXPECT_EQ(console->grid.CurItem, 30u);

    SendKey(console, Qt::Key_Up);
    EXPECT_EQ(console->grid.CurItem, 29u);
    SendKey(console, Qt::Key_Home);
    EXPECT_EQ(console->grid.CurItem, 0u);
    EXPECT_EQ(console->grid.StartItem, 0u);
    Paint(console);
    EXPECT_TRUE(RowShows(console, 0, "note 0", kWhite, kBlack));
    EXPECT_TRUE(RowShows(console, 1, "note 1", kBlack, kWhite));
    SendKey(console, Qt::Key_End);
    EXPECT_EQ(console->grid.CurItem, 30u);
    // At the end the last line stands in the bottom row, so the top is 31 - rows.
    EXPECT_EQ(console->grid.StartItem, 31u - rows);

    // Left and Right scroll the columns, not the caret.
    SendKey(console, Qt::Key_Right);
    SendKey(console, Qt::Key_Right);
    // Two key presses move the view two columns, and the scroll bar follows.
    EXPECT_EQ(console->grid.StartHItem, 2u);
    EXPECT_EQ(console->horizontalScrollBar()->value(), 2);
    Paint(console);
    // Two columns are cut from each line: the "x" and one "w" go, which leaves wide.substr(1), and
    // "note 29" becomes "te 29".
    EXPECT_TRUE(RowShows(console, rows - 1, wide.substr(1), kWhite, kBlack));
    EXPECT_TRUE(RowShows(console, rows - 2, "te 29", kBlack, kWhite));
    SendKey(console, Qt::Key_Left);
    EXPECT_EQ(console->grid.StartHItem, 1u);
}

TEST_F(ConsoleWindowTest, CtrlCClearsAndTheAcceleratorsOfAnEmptyConsoleDoNothing)
{
    DoMessage("nm", 5002u);
    DoMessage("nm", 5002u);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    // The commands are enabled only while there is a line for them to act on.
    EXPECT_TRUE(console->CommandsEnabled());

    SendKey(console, Qt::Key_C, Qt::ControlModifier);
    // Clearing empties the shared list itself, not just this pane's view of it.
    EXPECT_TRUE(TheConsoleList().Empty());
    EXPECT_EQ(console->grid.NumItems, 0u);
    EXPECT_EQ(console->grid.NumHItems, 0u);
    EXPECT_FALSE(console->CommandsEnabled());
    // The painted rows must be blank too, so no old text may stay in the offscreen picture.
    Paint(console);
    EXPECT_TRUE(RowIsBlank(console, 0));
    EXPECT_TRUE(RowIsBlank(console, 1));
    // Without a current line there is no help id, so neither key may send a request.
    for (auto [key, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_F1, Qt::AltModifier}})
        SendKey(console, key, mods);
    EXPECT_TRUE(HelpRequests().empty());

    // The next message is the first line again; Enter and Alt+F1 ask for its help.
    DoMessage("nm", 5043u);
    ASSERT_EQ(TheConsoleList().Count(), 1u);
    EXPECT_EQ(console->grid.CurItem, 0u);
    EXPECT_EQ(console->grid.StartItem, 0u);
    Paint(console);
    EXPECT_TRUE(RowShows(console, 0, TheConsoleList()[0].text, kWhite, kBlack));
    SendKey(console, Qt::Key_Return);
    SendKey(console, Qt::Key_F1, Qt::AltModifier);
    // Both keys lead to the same request, with the help id of the current line, which here equals
    // the message number.
    ASSERT_EQ(HelpRequests().size(), 2u);
    for (const auto& request : HelpRequests()) {
        EXPECT_EQ(request.command, HELP_CONTEXT);
        EXPECT_EQ(request.context, 5043u);
    }
}

TEST_F(ConsoleWindowTest, TheLocalMenuClearsAndADoubleClickAsksForTheLinesHelp)
{
    DoMessage("nm", 5002u);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    std::vector<std::pair<std::string, bool>> seen;
    // Stands in for showing the popup: it notes the text and state of the two Console commands and
    // returns the clear action as if the user had chosen it.
    SetLocalMenuRunner([&](QMenu& popup, const QPoint&) -> QAction* {
        QAction* clear = nullptr;
        for (QAction* a : popup.actions()) {
            // The popup may hold other commands as well; only these two are recorded.
            const uint32_t id = MenuCommandOf(a);
            if (id == CM_CONSOLE_CLEAR || id == CM_CONSOLE_HELP)
                seen.emplace_back(FromQ(a->text()), a->isEnabled());
            if (id == CM_CONSOLE_CLEAR)
                clear = a;
        }
        return clear;
    });
    console->EvCommand(CM_PANELOCALMENU, false);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"&Clear window\tCtrl+C", true},
                                                               {"Help on message\tAlt+F1", true}}));
    // The action returned by the runner was carried out as a command.
    EXPECT_TRUE(TheConsoleList().Empty());
    // Empty, the menu offers both commands disabled.
    seen.clear();
    console->EvCommand(CM_PANELOCALMENU, false);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"&Clear window\tCtrl+C", false},
                                                               {"Help on message\tAlt+F1", false}}));

    // Double-clicking an empty Console does nothing.
    const QPoint at(5, 5);
    SendMouse(console->viewport(), QEvent::MouseButtonDblClick, at);
    EXPECT_TRUE(HelpRequests().empty());

    // Two lines, so the second, 5002, is current before the click.
    DoMessage("nm", 5043u);
    DoMessage("nm", 5002u);
    // The press makes the first line current, and the double click then asks for its help. A
    // request for 5002 would mean that the click had been ignored.
    SendMouse(console->viewport(), QEvent::MouseButtonPress, at);
    SendMouse(console->viewport(), QEvent::MouseButtonDblClick, at);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(HelpRequests()[0].context, 5043u);
}

TEST_F(ConsoleWindowTest, ARestoredConsoleKeepsNoScrollStateAndShowsTheEnd)
{
    for (int i = 0; i < 40; ++i)
        DoMessage("ns", "entry %d", i);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    // Sets a scrolled view by hand, so that the state is saved while the pane is away from the
    // end.
    console->grid.StartItem = 3;
    console->grid.StartHItem = 2;
    console->grid.CurItem = 4;
    const std::filesystem::path dir = frametest::FreshDir("zenta_console_");
    const std::string desk = (dir / "desk.dsk").string();
    {
        // The block closes the stream before the file is opened again for reading.
        INIStream ini(desk);
        ini.section = "Window0";
        ASSERT_TRUE(console->Frame32()->SaveState(ini));
    }
    console->Frame32()->close();
    // Closing may leave the deletion waiting in the event queue; this carries it out now, so the
    // next opening has to build a new pane.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Console(), nullptr);

    OpenConsoleWindow();
    console = Console();
    ASSERT_NE(console, nullptr);
    {
        INIStream ini(desk);
        ini.section = "Window0";
        // The new frame reads back the state saved by the old one.
        ASSERT_TRUE(console->Frame32()->LoadState(ini, false));
    }
    // The loaded state brings back no sideways scroll, and the grid counts no lines yet although
    // the list still holds 40.
    EXPECT_EQ(console->grid.StartHItem, 0u);
    EXPECT_EQ(console->grid.NumItems, 0u);
    Paint(console);
    const uint32_t rows = console->grid.visibleRows;
    EXPECT_EQ(console->grid.CurItem, 39u);
    EXPECT_EQ(console->grid.StartItem, 40u - rows);
    EXPECT_TRUE(RowShows(console, rows - 1, "entry 39", kWhite, kBlack));
    std::filesystem::remove_all(dir);
}

TEST_F(ConsoleWindowTest, TheLocalToolbarsButtonsAskForHelpAndClear)
{
    // The factory must be in place before the Console opens, because the pane gets its toolbar
    // then. It builds the bar from the gadgets registered for the pane's kind.
    SetLocalToolbarFactory([](PWindow& pane, Qt::Orientation direction) -> QWidget* {
        auto* bar = new HControlBar(&pane, direction, pane.Id);
        bar->Build(GetWindowKindDescr(pane.Id)->toolbar);
        return bar;
    });
    DoMessage("nm", 5043u);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    // The cast fails if the pane received some other widget than the one made by the factory.
    auto* bar = dynamic_cast<HControlBar*>(console->localToolbar);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Button(CM_CONSOLE_HELP), nullptr);
    ASSERT_NE(bar->Button(CM_CONSOLE_CLEAR), nullptr);
    EXPECT_EQ(bar->Button(CM_CONSOLE_HELP)->toolTip().toStdString(), "Help on message");
    EXPECT_EQ(bar->Button(CM_CONSOLE_CLEAR)->toolTip().toStdString(), "Clear window");

    // The button's click goes through the bar to the pane, which asks for the help of its current
    // line.
    bar->Button(CM_CONSOLE_HELP)->click();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, 5043u);
    bar->Button(CM_CONSOLE_CLEAR)->click();
    EXPECT_TRUE(TheConsoleList().Empty());
    EXPECT_EQ(console->grid.NumItems, 0u);
}

TEST_F(ConsoleWindowTest, LinesListedWhileMinimisedAreReachedAtTheNextIdlePass)
{
    // One line is taken in on opening, which gives the count of 1 checked below.
    DoMessage("ns", "before");
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    console->Frame32()->showMinimized();
    for (int i = 0; i < 20; ++i)
        DoMessage("nsi", "while away %d", i);
    // Minimised, the Console is left alone.
    console->IdleAction(0);
    // The list has 21 lines by now, but the grid still counts the one it had before.
    EXPECT_EQ(console->grid.NumItems, 1u);

    console->Frame32()->showNormal();
    QApplication::processEvents();
    // The idle pass notices the new lines; there is no need for another message to arrive.
    console->IdleAction(0);
    const uint32_t rows = console->grid.visibleRows;
    EXPECT_EQ(console->grid.NumItems, 21u);
    // One line from before and twenty from the loop are numbered 0 to 20, so the current line is
    // 20 and the top is 21 - rows.
    EXPECT_EQ(console->grid.CurItem, 20u);
    EXPECT_EQ(console->grid.StartItem, 21u - rows);
    Paint(console);
    EXPECT_TRUE(RowShows(console, rows - 1, "while away 19", kWhite, kBlack));
}

TEST_F(ConsoleWindowTest, TheIdlePassGreysTheToolbarButtonsAnEmptyConsoleDisables)
{
    // The program's own hooks: the window list's idle work and the local toolbar factory.
    InstallWindowListHooks();
    InstallControlBars();
    DoMessage("nm", 5043u);
    ConsoleWindow* console = Open();
    ASSERT_NE(console, nullptr);
    auto* bar = dynamic_cast<HControlBar*>(console->localToolbar);
    ASSERT_NE(bar, nullptr);
    QToolButton* help = bar->Button(CM_CONSOLE_HELP);
    QToolButton* clear = bar->Button(CM_CONSOLE_CLEAR);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(clear, nullptr);

    // The pass starts at the main window and must reach the pane's toolbar from there through the
    // installed hooks.
    window->IdleAction(0);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(clear->isEnabled());

    // The command empties the list; the buttons are checked only after the next idle pass, which
    // brings their state up to date.
    console->EvCommand(CM_CONSOLE_CLEAR, false);
    ASSERT_TRUE(TheConsoleList().Empty());
    window->IdleAction(0);
    EXPECT_FALSE(help->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    // A greyed button's click reaches nobody: the bar's command path never hears of it.
    int heard = 0;
    // Both ways of pressing are tried, the button's own click() and real mouse events. Qt emits no
    // clicked signal for a disabled button in either case, so the counter stays at 0.
    for (QToolButton* b : {help, clear}) {
        QObject::connect(b, &QToolButton::clicked, [&heard] { ++heard; });
        b->click();
        SendMouse(b, QEvent::MouseButtonPress, b->rect().center());
        SendMouse(b, QEvent::MouseButtonRelease, b->rect().center());
    }
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(HelpRequests().empty());

    // A new line enables both again at the next pass, and the button asks for its help.
    DoMessage("nm", 5002u);
    window->IdleAction(0);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    help->click();
    // The connection made while the button was grey is still there, so this click is counted. It
    // shows that the 0 above came from the disabled state and not from a counter that was not
    // connected.
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, 5002u);
}
