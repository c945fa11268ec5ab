// User windows from compiled scripts on a real main window: drawing into the picture, a button
// whose click wakes the waiting script, the event queue's rules, and the picture compared with a
// stored one.
#include "ScriptWindowFixture.h"

#include "frame/BaseWindow32.h"
#include "script/windows/UserWindow.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace scripttest;

namespace {

// Adds nothing to ScriptWindowTest; the class of its own gives these tests their suite name.
class UserWindowScript : public ScriptWindowTest {};

// Colours are 0xBBGGRR, so 0xFF0000 draws blue. The second AddButton repeats the first one's
// arguments, and the script prints 1 if both calls gave the same id. The loop passes over events
// until one of type 3, whose first integer must be that id.
const char* const kDrawing =
    "unsigned int pts[6];\n"
    "void main() {\n"
    " unsigned long h; int id, again;\n"
    " h = OpenUserWindow(\"Plot\");\n"
    " SetBkColor(h, 0xFFFFFF);\n"
    " SelectBrush(h, 0x0000FF); FillRect(h, 10, 10, 40, 30);\n"
    " SelectPen(h, 0xFF0000, 1, 0); MoveTo(h, 0, 50); LineTo(h, 60, 50);\n"
    " SelectBrush(h, 0x00FF00); Ellipse(h, 50, 5, 70, 25);\n"
    " pts[0] = 5; pts[1] = 60; pts[2] = 25; pts[3] = 70; pts[4] = 45; pts[5] = 60;\n"
    " Polyline(h, pts, 3);\n"
    " SetPixel(h, 2, 2, 0x000000);\n"
    " id = AddButton(h, \"Go\", 80, 40, 40, 20);\n"
    " again = AddButton(h, \"Go\", 80, 40, 40, 20);\n"
    " printf(\"%d \", id == again);\n"
    " do { WaitWindowEvent(h); } while (LastEvent(h) != 3);\n"
    " printf(\"button %d\", LastEventInt1(h) == id);\n"
    "}\n";

TEST_F(UserWindowScript, DrawsAndAButtonClickWakesTheScript)
{
    Run(kDrawing, "PLOT");
    auto* window = LastWindowOf<UserWindow>();
    ASSERT_NE(window, nullptr) << fixture.Errors();
    EXPECT_EQ(FirstErrorLine(), "");
    EXPECT_EQ(window->GetFrameTitle(), "Plot");
    EXPECT_EQ(window->ButtonCount(), 1u) << "an equal button is not added twice";
    EXPECT_EQ(StateOf("PLOT"), ScriptState::Waiting);

    // By now the script waits in its loop, so all drawing is done. The points are taken well
    // inside the shapes: (20, 20) in the filled rectangle, (30, 50) on the line from x 0 to 60,
    // (60, 15) at the centre of the ellipse.
    const QImage picture = window->Picture();
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(255, 0, 0)) << "0x0000FF is red";
    EXPECT_EQ(picture.pixelColor(30, 50), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(60, 15), QColor(0, 255, 0));

    // A click in the picture is an event the script reads and waits on past.
    QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Gives the script its turn: the click lies outside the button, its type is not 3, and the
    // loop waits again.
    QApplication::processEvents();
    EXPECT_EQ(StateOf("PLOT"), ScriptState::Waiting);
    auto* button = window->viewport()->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Go");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(fixture.Output(), "1 button 1");
    EXPECT_EQ(StateOf("PLOT"), ScriptState::Cancelled) << "the script ran to its end";
}

TEST_F(UserWindowScript, EventsQueueDropAndComeNewestFirst)
{
    // This script ends without waiting, but its window stays open for the steps below.
    Run("void main() { unsigned long h; h = OpenUserWindow(\"Q\"); }", "OPEN");
    auto* window = LastWindowOf<UserWindow>();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    window->AddEvent(EventClick, 1, 1, 0, 0);
    window->AddEvent(EventClick, 1, 1, 0, 0);
    EXPECT_EQ(window->QueuedEvents(), 1u) << "an event equal to the last one queued counts once";
    BaseUserWindow::DeliverEvents(window->Handle());
    EXPECT_EQ(window->QueuedEvents(), 0u) << "with no script waiting the events are lost";

    // The title "Q" is that of the window still open, and the events added to `window` below reach
    // this script: opening a title again gives the same window.
    Run("void main() { unsigned long h; h = OpenUserWindow(\"Q\");\n"
        " WaitWindowEvent(h); printf(\"%d \", LastEvent(h)); WaitWindowEvent(h); printf(\"%d\", LastEvent(h)); }",
        "WAITS");
    // The click is queued first and the toolbar event second, so the output "4 2" shows the
    // toolbar event read first.
    window->AddEvent(EventClick, 3, 4, 0, 0);
    window->AddEvent(EventToolbar, 2);
    BaseUserWindow::DeliverEvents(window->Handle());
    EXPECT_EQ(fixture.Output(), "4 2") << "the newest event first";

    // A point takes two elements, x and y: six elements hold three points, and a count of 4 would
    // need eight.
    Run("unsigned int pts[6]; void main() { Polyline(OpenUserWindow(\"Q\"), pts, 4); }", "POLY");
    EXPECT_EQ(FirstErrorLine(), "Polyline():  Invalid number of points");
}

TEST_F(UserWindowScript, ClosingTheWindowWakesTheScriptWhichMayNotTouchItAgain)
{
    // Only an event of type 6, the closing, ends the loop. LastEvent still has to answer for the
    // handle after the close.
    Run("void main() { unsigned long h; h = OpenUserWindow(\"C\");\n"
        " do { WaitWindowEvent(h); } while (LastEvent(h) != 6); printf(\"closed\"); }",
        "CLOSE");
    auto* window = LastWindowOf<UserWindow>();
    ASSERT_NE(window, nullptr);
    window->Frame32()->close();
    // Qt holds back deleteLater until control returns to an event loop, and the test runs none;
    // this call carries out the pending deletions now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture.Output(), "closed");
}

// The colour distance within which two pictures count as the same: fonts and antialiasing may
// differ in their edges.
bool Near(QColor a, QColor b)
{
    // The differences of the three channels are added: 16 in each gives 48 and still passes, 49 in
    // one channel alone does not. Alpha is not compared.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 48;
}

TEST_F(UserWindowScript, PictureMatchesTheStoredOne)
{
    Run("void main() { unsigned long h; h = OpenUserWindow(\"P\"); SetWindowSize(h, 100, 80);\n"
        " SetBkColor(h, 0xFFFFFF); SelectPen(h, 0x800000, 2, 0); SelectBrush(h, 0x00C0FF);\n"
        " Rectangle(h, 5, 5, 45, 35); Curcuit(h, 50, 5, 90, 45); SelectBrush(h, 0x000000);\n"
        " FrameRect(h, 10, 50, 40, 70); InvertRect(h, 60, 50, 90, 70); }",
        "PIC");
    auto* window = LastWindowOf<UserWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FirstErrorLine(), "");
    // Cut to the 100 by 80 the script sets, and brought to the same format as the stored picture.
    const QImage picture = window->Picture().copy(0, 0, 100, 80).convertToFormat(QImage::Format_RGB32);
    const QString stored = QString(ZENTA_SOURCE_DIR) + "/tests/script/fixtures/UserWindowPicture.png";
    // With the variable set, the fresh picture replaces the stored one first, so the comparison
    // below is then with itself.
    if (qEnvironmentVariableIsSet("ZENTA_WRITE_PICTURES"))
        picture.save(stored);
    const QImage expected = QImage(stored).convertToFormat(QImage::Format_RGB32);
    // A stored picture that cannot be read loads as an empty image, and the test stops here rather
    // than reading pixels outside it.
    ASSERT_EQ(expected.size(), picture.size());
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!Near(picture.pixelColor(x, y), expected.pixelColor(x, y)))
                ++differing;
    // Up to 10 of the 8000 pixels may lie beyond the colour distance.
    EXPECT_LE(differing, 10);
}

} // namespace
