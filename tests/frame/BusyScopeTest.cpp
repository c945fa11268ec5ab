// Busy scopes in the control bar, the wait box's geometry, and dialog runs opening scopes.
#include "frame/messages/BusyScope.h"

#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/messages/WaitBox.h"
#include "frame/dialog/DialogServices.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what the control bar would show: at each refresh the hook adds the text of the innermost
// scope, or "Ready " when none is open. Tests compare that record or query the scope list
// directly.
class BusyScopeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        FrameHooks().refreshControlBar = [this] {
            const MSControl* top = InnermostBusyScope();
            shown.push_back(top ? top->text : "Ready ");
        };
    }
    void TearDown() override
    {
        app.reset();
        // The refresh hook holds a pointer to this fixture, so it must be gone before the fixture
        // is. The application goes first, while the hook can still be called.
        FrameHooks() = ApWindowHooks();
        DialogBusyHooks() = DialogBusyScopeHooks();
        BusyScopes().DetachAll();
        ResetFrameStateForTests();
    }
    void MakeMainWindow()
    {
        app = std::make_unique<Application>();
        app->InitMainWindow();
    }

    std::vector<std::string> shown;
    std::unique_ptr<Application> app;
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

} // namespace

TEST_F(BusyScopeTest, ScopesBeforeTheMainWindowAreShownNowhere)
{
    {
        MSControl early("Early", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
        EXPECT_EQ(BusyScopes().count, 0u);
        EXPECT_FALSE(early.listed);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(BusyScopeTest, NestedScopesShowTheInnermostUntilItCloses)
{
    MakeMainWindow();
    // Creating the main window may already refresh the bar; only the refreshes of the scopes are
    // to be compared.
    shown.clear();
    {
        MSControl outer("Dialog", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
        {
            MSControl inner("Menu", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
            EXPECT_EQ(InnermostBusyScope(), &inner);
            EXPECT_GT(inner.serial, outer.serial);
            EXPECT_FALSE(inner.IsEqual(&outer));
        }
        EXPECT_EQ(InnermostBusyScope(), &outer);
    }
    // One refresh for each opening and closing: outer opens, inner opens, inner closes and
    // uncovers outer, outer closes.
    EXPECT_EQ(shown, (std::vector<std::string>{"Dialog", "Menu", "Dialog", "Ready "}));
    EXPECT_EQ(BusyScopes().count, 0u);
}

TEST_F(BusyScopeTest, BilingualTextsShowTheSelectedHalf)
{
    MakeMainWindow();
    MSControl scope("Loading|Zagruzka", 0, 0, false, false, 21664);
    EXPECT_EQ(scope.text, "Loading");
}

TEST_F(BusyScopeTest, ForgottenScopesLeaveTheListAndStillEndCleanly)
{
    MakeMainWindow();
    auto scope = std::make_unique<MSControl>("Run", 0, 0, false, false, 21664);
    // Empties the list while the first scope object still lives, so its destructor later runs for
    // a scope that is no longer listed.
    ForgetBusyScopes();
    EXPECT_EQ(BusyScopes().count, 0u);
    MSControl later("Later", 0, 0, false, false, 21664);
    scope.reset(); // must not take "Later" out
    EXPECT_EQ(InnermostBusyScope(), &later);
}

TEST_F(BusyScopeTest, DialogRunsOpenScopesThroughTheFrameworkHooks)
{
    MakeMainWindow();
    // Without these hooks a dialog's scope has nothing connecting it to the list that the control
    // bar reads.
    InstallBusyScopeHooks();
    {
        DialogBusyScope dialog("Dialog", RGB(0, 0, 128), RGB(255, 255, 255), 21664);
        ASSERT_NE(InnermostBusyScope(), nullptr);
        EXPECT_EQ(InnermostBusyScope()->text, "Dialog");
        EXPECT_EQ(InnermostBusyScope()->background, RGB(0, 0, 128));
        EXPECT_EQ(InnermostBusyScope()->foreground, RGB(255, 255, 255));
    }
    EXPECT_EQ(InnermostBusyScope(), nullptr);
}

TEST_F(BusyScopeTest, AWaitCursorIsSetAndGivenBack)
{
    MakeMainWindow();
    {
        MSControl scope("Wait", 0, 0, true, false, 21664);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Qt stacks override cursors, so null here means that the scope took off exactly what it had
    // put on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyScopeTest, TheWaitBoxShowsTheTextAndGoesWithTheScope)
{
    MakeMainWindow();
    QPointer<WaitBox> box;
    {
        // Both "\r\n" and "\r\r\n" count as a single line break, which makes three lines; treating
        // the extra "\r" as a break would give four.
        MSControl scope("Searching\r\nsecond line\r\r\nthird", 0, 0, false, true, 21664);
        ASSERT_NE(scope.waitBox, nullptr);
        // The scope owns the box. QPointer turns null by itself when the widget is destroyed, so
        // the check after the block does not touch a dead object.
        box = scope.waitBox.get();
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), "Please wait...");
        EXPECT_EQ(box->TextControl()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // Three lines of the text font.
        const int m = QFontMetrics(box->TextControl()->font()).height();
        EXPECT_EQ(box->Geometry().textHeight, 3 * m);
    }
    EXPECT_TRUE(box.isNull());
}
