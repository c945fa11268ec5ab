// The Console window on a real main window: opening once, scrolling to the newest line, Clear, help.
#include "frame/ConsoleWindow.h"

#include "common/Message.h"
#include "frame/ApWindow.h"
#include "frame/Application.h"
#include "frame/ColorSet.h"
#include "frame/DoMessage.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ConsoleWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
        RegisterFrameColorSets();
        RegisterFrameWindowKinds();
        SetWindowListProvider(&MdiWindowList);
        SetMessageHandler(&MessageService);
        TheConsoleList().Clear();
        ClearHelpRequests();
        app = std::make_unique<Application>();
        app->InitMainWindow();
        window = app->MainWindow();
        window->resize(900, 700);
        window->show();
    }
    void TearDown() override
    {
        app.reset();
        FrameHooks() = ApWindowHooks();
        SetMessageHandler(nullptr);
        SetWindowListProvider(nullptr);
        ClearWindowKinds();
        ClearColorSets();
        TheConsoleList().Clear();
    }

    ConsoleWindow* Console() { return dynamic_cast<ConsoleWindow*>(FindWindowByKind(ConsoleWindowKind, true)); }

    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
    std::unique_ptr<Application> app;
    ApWindow* window = nullptr;
};

} // namespace

TEST_F(ConsoleWindowTest, OpensOnceAndComesBackToTheTop)
{
    OpenConsoleWindow();
    ConsoleWindow* console = Console();
    ASSERT_NE(console, nullptr);
    console->ChildFrame()->showMinimized();
    OpenConsoleWindow();
    EXPECT_EQ(window->Client()->subWindowList().size(), 1);
    EXPECT_FALSE(console->ChildFrame()->isMinimized());
    EXPECT_EQ(console->ChildFrame()->windowTitle().toStdString(), "Console");
    EXPECT_EQ(GetActivePWindow(), console);
    // OpenWindowByKind reaches it as well.
    EXPECT_EQ(OpenWindowByKind(ConsoleWindowKind, false), console);
}

TEST_F(ConsoleWindowTest, OpenedAfterFiftyMessagesItShowsTheLastAtTheBottom)
{
    for (int i = 0; i < 50; ++i)
        DoMessage("ns", "line %d", i);
    OpenConsoleWindow();
    ConsoleWindow* console = Console();
    ASSERT_NE(console, nullptr);
    const ConsoleView& view = console->View();
    EXPECT_EQ(view.currentLine, 49u);
    EXPECT_EQ(view.topLine, 50 - std::min<size_t>(50, console->VisibleRows()));
    EXPECT_TRUE(console->CommandsEnabled());
    // Messages listed while it is open scroll it on.
    DoMessage("ns", "more");
    EXPECT_EQ(view.currentLine, 50u);
}

TEST_F(ConsoleWindowTest, ClearThenHelpOnTheNewFirstLine)
{
    DoMessage("nm", 5002u);
    OpenConsoleWindow();
    ConsoleWindow* console = Console();
    ASSERT_NE(console, nullptr);
    console->ClearAction()->trigger();
    EXPECT_TRUE(TheConsoleList().Empty());
    EXPECT_FALSE(console->CommandsEnabled());
    EXPECT_FALSE(console->HelpAction()->isEnabled());

    // Double-clicking an empty Console does nothing.
    QPoint at(5, 5);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, console->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(console->viewport(), &dbl);
    EXPECT_TRUE(HelpRequests().empty());

    DoMessage("nm", 5043u);
    ASSERT_EQ(TheConsoleList().Count(), 1u);
    EXPECT_EQ(console->View().currentLine, 0u);
    EXPECT_TRUE(console->HelpAction()->isEnabled());
    QCoreApplication::sendEvent(console->viewport(), &dbl);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(HelpRequests()[0].context, 5043u);
}
