// Stream windows: the line store's appending, bounds and re-flow, and a compiled script that
// writes to a real stream window and reads the operator's keys through the three waits.
#include "ScriptWindowFixture.h"

#include "frame/window/BaseWindow32.h"
#include "script/windows/StreamWindow.h"
#include "tests/frame/ScrollBarDrag.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

using namespace scripttest;

namespace {

// Copies the texts alone and leaves the colours out, so a test can compare the whole store with a
// plain list of strings.
std::vector<std::string> Texts(const StreamLines& lines)
{
    std::vector<std::string> out;
    for (const SWLine& l : lines.Lines())
        out.push_back(l.text);
    return out;
}

using Lines = std::vector<std::string>;

TEST(StreamLinesTest, AppendsBreaksAndReflows)
{
    // In the second case the fourth character fills the line, so an empty one is begun at once;
    // the newline then ends that empty line, and x goes into a third.
    struct Case {
        const char* what;
        uint32_t width;
        // A std::string and not a C string, because the last case carries a zero byte: its length
        // of 5 is given explicitly, or the text would be cut before it reached Append.
        std::string text;
        Lines expected;
    } cases[] = {
        {"a carriage return is dropped", 40, "a\r\nb", {"a", "b"}},
        {"a line of the width and a newline leave an empty line", 4, "abcd\nx", {"abcd", "", "x"}},
        {"no width is one column", 0, "abc", {"a", "b", "c", ""}},
        {"UTF-8 bytes are characters of the line as they stand", 40, "\xd0\xaf|\n", {"\xd0\xaf|", ""}},
        {"a zero byte ends the text", 40, std::string("ab\0cd", 5), {"ab"}},
    };
    // Each case gets a store of its own, as Append continues the last line of what is there
    // already.
    for (const Case& c : cases) {
        StreamLines lines;
        lines.SetWidth(c.width);
        lines.Append(c.text, nullptr, 0);
        EXPECT_EQ(Texts(lines), c.expected) << c.what;
    }

    StreamLines lines;
    lines.SetWidth(40);
    // Without a colour array the last argument is the colour of every character, here 3, which is
    // checked again after the re-flow.
    lines.Append(std::string(100, 'x'), nullptr, 3);
    EXPECT_EQ(Texts(lines), (Lines{std::string(40, 'x'), std::string(40, 'x'), std::string(20, 'x')}));
    ASSERT_TRUE(lines.SetWidth(60));
    // SetWidth alone does not rearrange the lines. Reflow joins the pieces broken only by the
    // width, 40 + 40 + 20, and breaks the 100 characters again as 60 + 40.
    lines.Reflow();
    EXPECT_EQ(Texts(lines), (Lines{std::string(60, 'x'), std::string(40, 'x')}));
    EXPECT_EQ(lines.Lines()[1].colours, std::string(40, '\3')) << "re-flow keeps each character's colour";
    lines.Append("\nnext", nullptr, 0);
    lines.SetWidth(1024);
    // At 1024 columns both lines would fit into one, so only a remembered newline can keep them
    // apart.
    lines.Reflow();
    EXPECT_EQ(Texts(lines), (Lines{std::string(100, 'x'), "next"})) << "a newline still ends its line";
}

TEST(StreamLinesTest, KeepsTheLast512LinesAnd256Colours)
{
    StreamLines lines;
    // Makes 513 lines, 0 to 512, and the last has no newline, which would begin another. One line
    // too many drops the oldest, so the store starts with 1.
    for (int i = 0; i < 513; ++i)
        lines.Append(std::to_string(i) + (i < 512 ? "\n" : ""), nullptr, 0);
    ASSERT_EQ(lines.Lines().size(), 512u);
    EXPECT_EQ(lines.Lines().front().text, "1");

    // The window's own colour takes index 0, and 255 more fill the indexes 1 to 255, each new
    // colour getting the next free one.
    StreamPalette palette(0x000000);
    for (uint32_t c = 1; c < 256; ++c)
        EXPECT_EQ(palette.Select(c), c);
    EXPECT_EQ(palette.Select(0x123456), 1) << "the oldest colour but the window's own is reused";
    // Reuse goes on with the next oldest: index 1 was replaced just now, so this colour takes
    // index 2. Index 0 stays out of it, as the following check shows.
    EXPECT_EQ(palette.Select(0x654321), 2);
    EXPECT_EQ(palette.ColourAt(0), 0u);
    EXPECT_EQ(palette.Select(0x123456), 1) << "a colour present is found again";
    EXPECT_EQ(palette.Size(), 256u);
}

// Sends keys to a stream window one at a time. handle has to be set to that window's handle before
// Type is called.
class StreamWindowScript : public ScriptWindowTest {
protected:
    void Type(StreamWindow* window, const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            // Looked up anew before each key, since a key may let the script go on and close the
            // window; the pointer alone would not show that.
            ASSERT_TRUE(Window<StreamWindow>(handle)) << "the window closed";
            // A carriage return in the text stands for the Return key; the other characters are
            // typed as they are.
            if (*k == '\r')
                QTest::keyClick(window, Qt::Key_Return);
            else
                QTest::keyClicks(window, QString(QChar(*k)));
        }
    }
    uint32_t handle = 0;
};

TEST_F(StreamWindowScript, EchoesTypedKeysAndResumesTheWaits)
{
    // Run comes back as soon as the script waits for its first key, so the test types afterwards
    // and each wait picks up from there.
    Run("void main() {\n"
        " unsigned long h; int c; char line[5]; char none[1];\n"
        " h = OpenStreamWindow(\"Echo\");\n"
        " wprintf(h, \"in|out %d\\n\", 7);\n"
        " do { wgetchar(h); c = LastChar(h); } while (c != 'q');\n"
        " wgethex(h); printf(\"hex %d \", LastChar(h));\n"
        " wgethex(h); printf(\"bad %X \", LastChar(h));\n"
        " wgetstring(h); printf(\"%d [%s]\", LastString(h, line), line);\n"
        "}\n",
        "ECHO");
    auto* window = LastWindowOf<StreamWindow>();
    ASSERT_NE(window, nullptr);
    handle = window->Handle();
    EXPECT_EQ(window->GetFrameTitle(), "Echo");
    EXPECT_EQ(StateOf("ECHO"), ScriptState::Waiting);
    EXPECT_EQ(Texts(window->Lines()), (Lines{"in|out 7", ""})) << "wprintf shows its text whole";

    // Each key completes one wgetchar and the loop asks for the next; q ends it, and the script
    // goes on to the first wgethex.
    Type(window, "hi\rq");
    EXPECT_EQ(Texts(window->Lines()), (Lines{"in|out 7", "hi", "q"}));
    // Two digits complete the first wait: hexadecimal 41 is 65.
    Type(window, "41");
    // A key that is no hexadecimal digit ends the wait by itself. Its code comes back in the upper
    // byte, so x, 0x78, prints as 7800.
    Type(window, "x");
    EXPECT_EQ(fixture.Output(), "hex 65 bad 7800 ");
    // The expected result shows that the Return in front does not end the string; the one after
    // abcdef does.
    Type(window, "\rabcdef\r");
    // The array has five places, so four characters and the terminator fit: the rest of abcdef is
    // cut, and the length returned is that of the part copied.
    EXPECT_EQ(fixture.Output(), "hex 65 bad 7800 4 [abcd]") << "LastString keeps to the array";
    EXPECT_EQ(FirstErrorLine(), "");
    EXPECT_EQ(StateOf("ECHO"), ScriptState::Cancelled) << "the script ended";

    // The same title finds the same window.
    Run("void main() { OpenStreamWindow(\"Echo\"); }", "AGAIN");
    // LastWindowOf takes the last match, so a second window with this title would be found here
    // instead.
    EXPECT_EQ(LastWindowOf<StreamWindow>(), window);
    EXPECT_EQ(ListedPanes().size(), 1u);
}

TEST_F(StreamWindowScript, WrapsAtTheVisibleColumnsEvenInANarrowWindow)
{
    Run("void main() { unsigned long h; int i; h = OpenStreamWindow(\"W\");\n"
        " for (i = 0; i < 30; i++) wprintf(h, \"x\"); }");
    auto* window = LastWindowOf<StreamWindow>();
    ASSERT_NE(window, nullptr);
    // Twelve pixels are far too narrow for the text, yet the width stays at one column and does
    // not reach zero, so the thirty characters stand one to a line.
    window->Frame32()->resize(12, 200);
    QApplication::processEvents();
    EXPECT_EQ(window->Lines().Width(), 1);
    EXPECT_EQ(window->Lines().Lines().front().text, "x");
    // The command switches wrapping over. With it off the pieces are joined again into the single
    // line that was written.
    window->EvCommand(CM_STREAM_WRAP, false);
    EXPECT_FALSE(window->Wrap());
    EXPECT_EQ(Texts(window->Lines()), (Lines{std::string(30, 'x')}));
    Run("void main() { wprintf(0x7FFF, \"x\"); }", "BAD");
    EXPECT_EQ(FirstErrorLine(), "wprintf():  Window with handle 0x7FFF not found");
}

// Cells of a shown row that hold a character: a cell drawn in more than one colour. The caret
// marks one cell at most.
int InkedCells(StreamWindow* window, uint32_t row)
{
    const QImage shot = window->viewport()->grab().toImage();
    int inked = 0;
    for (uint32_t column = 0; column < window->grid.visibleColumns; ++column) {
        const int x0 = window->grid.CellX(column), y0 = window->grid.CellY(row);
        const QRgb first = shot.pixel(x0, y0);
        bool two = false;
        // The limits of the picture matter for cells that are only partly in view, whose remaining
        // pixels lie outside it.
        for (int y = y0; y < y0 + int(window->grid.charHeight) && y < shot.height() && !two; ++y)
            for (int x = x0; x < x0 + int(window->grid.charWidth) && x < shot.width() && !two; ++x)
                two = shot.pixel(x, y) != first;
        inked += two;
    }
    return inked;
}

TEST_F(StreamWindowScript, ShowsTheColumnsAndRowsAScriptAsksFor)
{
    // Ten rows are asked for, so only the case of 30 lines needs a scroll bar. The 60 columns must
    // be there in that case too, so the bar may not take its room from them.
    for (int lines : {0, 3, 30}) {
        const std::string title = "S" + std::to_string(lines);
        Run("void main() { unsigned long h; int i; h = OpenStreamWindow(\"" + title + "\");\n"
            " for (i = 0; i < " + std::to_string(lines) + "; i++) wprintf(h, \"%d\\n\", i);\n"
            " SetWindowSizeT(h, 60, 10); }", title);
        QApplication::processEvents();
        auto* window = LastWindowOf<StreamWindow>();
        ASSERT_NE(window, nullptr);
        // Each pass opens a window under its own title, and this makes sure that the last one
        // listed is the one just opened.
        ASSERT_EQ(window->GetFrameTitle(), title) << fixture.Errors();
        EXPECT_EQ(window->grid.visibleColumns, 60u) << lines << " lines";
        EXPECT_EQ(window->grid.visibleRows, 10u) << lines << " lines";
        EXPECT_EQ(window->Lines().Width(), 60) << lines << " lines: the text wraps at the columns shown";
        EXPECT_EQ(window->verticalScrollBar()->isVisible(), lines > 10) << lines << " lines";
    }
}

// Sized again and again over twenty lines headed by a ruler of sixty columns, the window shows
// the cells asked for whether the new size needs a scroll bar or no longer does.
TEST_F(StreamWindowScript, ShowsTheCellsAskedForWhenTheNewSizeBringsOrDropsTheScrollBar)
{
    // Sixty characters with a bar at every tenth, none of them blank, so each column of the ruler
    // leaves ink.
    const std::string ruler = "123456789|" "123456789|" "123456789|" "123456789|" "123456789|" "123456789|";
    Run("void main() { unsigned long h; int i; h = OpenStreamWindow(\"Ruler\"); SetWindowSizeT(h, 70, 40);\n"
        " wprintf(h, \"" + ruler + "\\n\");\n"
        " for (i = 1; i < 20; i++) wprintf(h, \"line %d\\n\", i); }");
    QApplication::processEvents();
    auto* window = LastWindowOf<StreamWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetFrameTitle(), "Ruler") << fixture.Errors();
    ASSERT_EQ(window->grid.visibleColumns, 70u);
    ASSERT_FALSE(window->verticalScrollBar()->isVisible()) << "the text fits: no scroll bar yet";

    // The order matters, as each size starts from the one before and the scroll bar has to come
    // and go between them. At 30 columns the ruler takes two lines, which makes 21 lines for 20
    // rows.
    struct Case {
        const char* what;
        uint32_t columns, rows;
        bool bar;
    } cases[] = {
        {"shrunk below the text", 60, 10, true},
        {"grown so that every line fits", 70, 25, false},
        {"shrunk below the text again", 64, 12, true},
        {"grown wider with the bar kept", 80, 15, true},
        {"at the first size", 70, 40, false},
        {"narrower than the ruler, whose second line brings the bar", 30, 20, true},
        {"narrower than the ruler, every line in view", 50, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening by the same title returns the existing window, so the script needs no handle
        // from an earlier run.
        Run("void main() { SetWindowSizeT(OpenStreamWindow(\"Ruler\"), " + std::to_string(c.columns) + ", " +
                std::to_string(c.rows) + "); }",
            "SIZE");
        QApplication::processEvents();
        ASSERT_EQ(FirstErrorLine(), "");
        EXPECT_EQ(window->grid.visibleColumns, c.columns);
        // A size taller than the screen is cut to the screen.
        if (c.rows * window->grid.charHeight < 400) {
            EXPECT_EQ(window->grid.visibleRows, c.rows);
        }
        EXPECT_EQ(window->verticalScrollBar()->isVisible(), c.bar);
        EXPECT_EQ(window->Lines().Width(), static_cast<int>(c.columns)) << "the text wraps at the columns shown";
        // InkedCells looks at row 0 of the view, which is the ruler only when the view stands at
        // the top.
        window->VScroll(ScrollTop, 0);
        QApplication::processEvents();
        // The ruler ends at 60, so 80 columns still show 60 characters, while 30 columns show the
        // first 30.
        const uint32_t shown = std::min<uint32_t>(c.columns, 60);
        EXPECT_EQ(window->Lines().Lines().front().text, ruler.substr(0, shown)) << "the ruler is unwrapped as far as it fits";
        EXPECT_GE(InkedCells(window, 0), static_cast<int>(shown) - 1) << "the first row shows the ruler to the last column";
    }
}

TEST_F(StreamWindowScript, KeepsShowingTextWhenWrapIsSwitched)
{
    // Lines of about twenty in a window of five rows, scrolled to the end by the writing.
    Run("void main() { unsigned long h; int i; h = OpenStreamWindow(\"R\"); SetWindowSizeT(h, 20, 5);\n"
        " for (i = 0; i < 40; i++) wprintf(h, \"xxxxxxxxxx\"); }");
    QApplication::processEvents();
    auto* window = LastWindowOf<StreamWindow>();
    ASSERT_NE(window, nullptr);
    const int width = window->Lines().Width();
    // The division rounds up so that a last line only partly filled counts too: at a width of 19
    // it would be 418 / 19 = 22.
    ASSERT_EQ(window->Lines().Lines().size(), size_t((400 + width - 1) / width)) << fixture.Errors();
    ASSERT_EQ(window->grid.visibleRows, 5u);
    // The view shows the last five lines, which is the position that would be out of range once a
    // single line is left.
    ASSERT_EQ(window->grid.StartItem, window->Lines().Lines().size() - 5);

    // Off: one line of 400, shown from the top.
    window->EvCommand(CM_STREAM_WRAP, false);
    ASSERT_FALSE(window->Wrap());
    EXPECT_EQ(window->Lines().Lines().size(), 1u);
    // The old start row would lie beyond the only line and leave the window blank, so it has to
    // return to the top.
    EXPECT_EQ(window->grid.StartItem, 0u);
    EXPECT_GE(InkedCells(window, 0), width - 1) << "the one line is shown";

    // Scrolled to its end and switched on: lines of the width, shown from their first column.
    window->HScroll(ScrollBottom, 0);
    // Far to the right on purpose: the re-wrapped lines are about twenty wide, so a column start
    // kept from here would put all of them out of view.
    ASSERT_GT(window->grid.StartHItem, 300u);
    window->EvCommand(CM_STREAM_WRAP, false);
    ASSERT_TRUE(window->Wrap());
    EXPECT_EQ(window->grid.StartHItem, 0u);
    for (uint32_t row = 0; row < 5; ++row)
        EXPECT_GE(InkedCells(window, row), width - 1) << "row " << row;
}

// Both thumbs dragged by the mouse: the vertical one moves the lines as it goes, the horizontal
// one moves the columns when it is let go; each view follows its thumb at the release.
TEST_F(StreamWindowScript, DraggedThumbsScrollTheText)
{
    Run("void main() { unsigned long h; int i; h = OpenStreamWindow(\"D\"); SetWindowSizeT(h, 20, 5);\n"
        " for (i = 0; i < 40; i++) wprintf(h, \"%02d........................................\\n\", i); }");
    QApplication::processEvents();
    auto* window = LastWindowOf<StreamWindow>();
    ASSERT_NE(window, nullptr);
    // Unwrapped, the lines are wider than the twenty columns, so the horizontal bar is needed as
    // well as the vertical one.
    window->EvCommand(CM_STREAM_WRAP, false);
    ASSERT_FALSE(window->Wrap());
    // Writing has left the view at the end; the drags are meant to start from the top.
    window->VScroll(ScrollTop, 0);
    QApplication::processEvents();
    QScrollBar& across = *window->horizontalScrollBar();
    QScrollBar& down = *window->verticalScrollBar();
    ASSERT_TRUE(across.isVisible() && down.isVisible()) << fixture.Errors();

    {
        // MoveTo takes a fraction of the way along the bar, with 1.0 as its end. The block ends
        // this drag before the next one begins.
        scrolldrag::ThumbDrag drag(across);
        drag.MoveTo(1.0);
        EXPECT_EQ(across.sliderPosition(), across.maximum()) << "the thumb follows the mouse";
        EXPECT_EQ(window->grid.StartHItem, 0u) << "the columns wait for the release";
        drag.Release();
    }
    // The last possible start: the final column of text stands at the right edge, with no empty
    // space after it.
    EXPECT_EQ(window->grid.StartHItem, window->grid.NumHItems - window->grid.visibleColumns);
    EXPECT_EQ(across.value(), across.maximum());
    {
        scrolldrag::ThumbDrag drag(down);
        drag.MoveTo(0.5);
        // Checked before the release, at the middle of the bar, because the vertical thumb has to
        // move the text while it is held.
        EXPECT_EQ(window->grid.StartItem, static_cast<uint32_t>(down.sliderPosition())) << "the lines follow the thumb";
        EXPECT_GT(window->grid.StartItem, 0u);
        drag.MoveTo(1.0);
        drag.Release();
    }
    EXPECT_EQ(window->grid.StartItem, window->grid.NumItems - window->grid.visibleRows);
    EXPECT_EQ(down.value(), down.maximum());
    {
        // Back from the far end, so the release has to be followed towards the start as well.
        scrolldrag::ThumbDrag drag(across);
        drag.MoveTo(0.0);
        drag.Release();
    }
    EXPECT_EQ(window->grid.StartHItem, 0u);
    EXPECT_EQ(across.value(), 0);
}

} // namespace
