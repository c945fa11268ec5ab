// ErrorBox: caption, controls laid out as computed, context-menu items, run through the presenter.
#include "frame/messages/ErrorBox.h"

#include "common/FrameOptions.h"
#include "common/ProgramName.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "platform/help/HelpService.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns a computed rectangle into Qt's type, so that it can be compared with a widget's geometry.
QRect Rect(const BoxRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

std::vector<std::string> ActionTexts(const QWidget& w)
{
    std::vector<std::string> texts;
    for (QAction* a : w.actions())
        texts.push_back(a->text().toStdString());
    return texts;
}

} // namespace

// The layout is computed from the text and the fonts, so the test compares the controls with
// box.Layout() instead of fixed pixel numbers.
TEST(ErrorBoxTest, AOneWordMessageGetsTwoButtonWidthsAndTheComputedPlaces)
{
    SetCurrentProgramName("ZENTA");
    ErrorBox box("Word", "Error", 102);
    const ErrorBoxLayout& l = box.Layout();
    EXPECT_EQ(box.windowTitle().toStdString(), "[ZENTA]  Error");
    EXPECT_EQ(box.CloseButton()->text().toStdString(), "Close");
    // A short text does not shrink the box below this width: "Word" gets twice the width of the
    // Close button.
    EXPECT_EQ(l.text.width, 2 * l.close.width);
    EXPECT_EQ(box.TextControl()->geometry(), Rect(l.text));
    EXPECT_EQ(box.CloseButton()->geometry(), Rect(l.close));
    EXPECT_EQ(box.HelpButton()->geometry(), Rect(l.help));
    EXPECT_EQ(FindControl(&box, ErrorBox::IdTextFrame)->geometry(), Rect(l.frame));
    EXPECT_EQ(FindControl(&box, ErrorBox::IdArea)->geometry(), Rect(l.area));
    EXPECT_EQ(box.size(), QSize(l.clientWidth, l.clientHeight));
    EXPECT_EQ(box.TextControl()->text().toStdString(), "Word");
}

TEST(ErrorBoxTest, ALongMessageWrapsAtTwoThirdsOfTheScreen)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "several words ";
    ErrorBox box(text.c_str(), "Error", 102);
    int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Dividing first matters for the rounding: a screen 1000 wide gives 333 * 2 = 666, not 667.
    EXPECT_LE(box.Layout().text.width, (screen / 3) * 2);
    // More than two line heights proves that the 2800 characters wrapped instead of being clipped.
    EXPECT_GT(box.Layout().text.height, box.fontMetrics().height() * 2);
}

TEST(ErrorBoxTest, TheTerminateItemAlwaysTheDebugItemOnlyWithDebugInformation)
{
    SetCurrentProgramName("ZENTA");
    ResetStartupValues();
    {
        // Each box has its own block because the menu items are looked at for one setting of
        // debugInfo at a time; the second box is built after the flag changes.
        ErrorBox box("x", "Error", 102);
        EXPECT_EQ(ActionTexts(box), std::vector<std::string>{"&Terminate ZENTA"});
    }
    Startup().debugInfo = true;
    {
        ErrorBox box("x", "Error", 102);
        EXPECT_EQ(ActionTexts(box), (std::vector<std::string>{"&Terminate ZENTA", "DebugBreak()"}));
    }
    // There is no fixture here to undo the flag for later tests.
    ResetStartupValues();
}

TEST(ErrorBoxTest, ExecuteGoesThroughThePresenter)
{
    SetCurrentProgramName("ZENTA");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // The answer must be in place before the box runs, since RunErrorBox returns what the
    // presenter replies.
    presenter.Answer(IDOK);
    // The percent sign checks that the text is shown as it stands. Kind 103 selects the
    // information icon, and 77 travels along as the help id.
    EXPECT_EQ(RunErrorBox("text 100%", "Information", 103, 77), IDOK);
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    const PresentedBox& b = presenter.Boxes()[0];
    EXPECT_EQ(b.caption, "[ZENTA]  Information");
    EXPECT_EQ(b.text, "text 100%");
    EXPECT_EQ(b.style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(b.helpId, 77u);
    EXPECT_FALSE(b.system);
}

TEST(ErrorBoxTest, RunsAsADialogOnItsTemplateWithoutOwner)
{
    ErrorBox box("Disk full", "Error", 102);
    EXPECT_TRUE(HasDialogLayout(kErrorBoxTemplate));
    EXPECT_TRUE(box.TemplateFound());
    EXPECT_EQ(box.parentWidget(), nullptr);
    box.SetHelpContext(5123);
    box.show();
    // Calling back() on an empty list is undefined, so the test has to stop here if the box did
    // not register itself.
    ASSERT_FALSE(ActiveDialogs().empty());
    EXPECT_EQ(ActiveDialogs().back(), &box);

    // Help shows the message's topic and leaves the box open; Close ends it like OK.
    ClearHelpRequests();
    box.HelpButton()->click();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, 5123u);
    EXPECT_TRUE(box.isVisible());
    box.CloseButton()->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), IDOK);
    // The entry must be gone before box is destroyed at the end of the test, or the list would
    // keep a dangling pointer.
    EXPECT_TRUE(std::find(ActiveDialogs().begin(), ActiveDialogs().end(), &box) == ActiveDialogs().end());
}

// Ending by Escape and by Close must both put the cursor back, and with the option off it must not
// move at all.
TEST(ErrorBoxTest, TheCursorVisitsCloseAndComesBackHoweverTheBoxEnds)
{
    // MoveCursorToOK is global, so the value found here is put back at the end.
    const uint8_t saved = MoveCursorToOK;
    MoveCursorToOK = 1;
    for (bool viaEscape : {false, true}) {
        SCOPED_TRACE(viaEscape ? "Escape" : "Close");
        // An arbitrary spot away from the button; the box has to remember it when it opens.
        QCursor::setPos(7, 9);
        ErrorBox box("x", "Error", 103);
        box.show();
        // Lets pending events run, so that a cursor move made after show() has happened before the
        // position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(QCursor::pos(), box.CloseButton()->mapToGlobal(box.CloseButton()->rect().center()));
        if (viaEscape)
            box.reject();
        else
            box.CloseButton()->click();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(QCursor::pos(), QPoint(7, 9));
    }
    MoveCursorToOK = 0;
    QCursor::setPos(7, 9);
    ErrorBox box("x", "Error", 103);
    box.show();
    QCoreApplication::processEvents();
    // Events are processed here too, so a late move would not go unnoticed.
    EXPECT_EQ(QCursor::pos(), QPoint(7, 9));
    box.reject();
    MoveCursorToOK = saved;
}
