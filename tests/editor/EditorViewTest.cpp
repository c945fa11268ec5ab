// The view's operations and what its listener hears; what a document tells its watchers of
// edits, undo and view moves, in order; and an editor window that follows its text when the
// text is changed from outside the window's own commands.
#include "tests/editor/CaretText.h"
#include "tests/editor/EditorWindowFixture.h"
#include "tests/frame/ScrollBarDrag.h"
#include "common/Format.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// The letters come out in the order of the table below, not in the order things happened: a mask
// of ViewBlock and ViewCaret reads "cb" whichever came first. A mask of 0 gives an empty string,
// and a bit that the table lacks is dropped without a sign, so a new view flag needs a row here
// before a test can see it.
std::string Changes(uint32_t changes)
{
    std::string s;
    const std::pair<uint32_t, char> names[] = {{ViewScrolled, 's'}, {ViewCaret, 'c'}, {ViewBlock, 'b'},
                                               {ViewInsertMode, 'i'}, {ViewHint, 'h'}, {ViewMarks, 'm'},
                                               {ViewSize, 'z'}};
    for (const auto& [bit, name] : names)
        if (changes & bit)
            s += name;
    return s;
}

// Keeps one string for each call, so a test compares how often the view spoke as well as what it
// said. Two changes told together are one entry "sc"; told apart they would be "s" and "c".
class ViewRecorder : public ViewListener {
public:
    void ViewChanged(uint32_t changes) override { heard.push_back(Changes(changes)); }
    std::vector<std::string> heard;
};

// Puts all the callbacks of a document into one list, so that the order between different kinds of
// event can be checked, such as "modified" before "chg 0". The numbers are kept as the document
// gave them: first the line, counted from 0, then the count.
class DocRecorder : public DocWatcher {
public:
    void LinesInserted(uint32_t line, uint32_t count) override { Add("ins " + Pair(line, count)); }
    void LinesRemoved(uint32_t line, uint32_t count) override { Add("rem " + Pair(line, count)); }
    void LineChanged(uint32_t line) override { Add("chg " + std::to_string(line)); }
    void TextReplaced() override { Add("text"); }
    void ModifiedChanged(bool modified) override { Add(modified ? "modified" : "unmodified"); }
    // The document passes on what its view tells; the prefix "view " keeps these entries apart
    // from the document's own.
    void ViewChanged(uint32_t changes) override { Add("view " + Changes(changes)); }
    void CondensedChanged(bool on) override { Add(on ? "condensed" : "full"); }
    void Add(std::string event) { events.push_back(std::move(event)); }
    static std::string Pair(uint32_t a, uint32_t b) { return std::to_string(a) + " " + std::to_string(b); }
    std::vector<std::string> events;
};

// Gives one string that can stand beside the expected one in a row and is readable when a check
// fails; no events give an empty string.
std::string Joined(const std::vector<std::string>& events)
{
    std::string s;
    for (const std::string& e : events)
        s += (s.empty() ? "" : ", ") + e;
    return s;
}

TEST(EditorView, EachOperationTellsWhatItChangedAndNothingWhenNothingDid)
{
    struct Row {
        const char* what;
        std::function<void(EditorView&)> action;
        std::vector<std::string> heard;
    };
    // Each expected list relies on the state of a new view: SetTop(0) is silent because the top is
    // 0 already. An empty list means that the listener was not called at all.
    const Row rows[] = {
        {"scrolled", [](EditorView& v) { v.SetTop(3); }, {"s"}},
        {"the same top again", [](EditorView& v) { v.SetTop(0); }, {}},
        {"caret", [](EditorView& v) { v.SetCaret(4, 2); }, {"c"}},
        {"a remembered position", [](EditorView& v) { v.SetPosition(5, 1, 4, 0); }, {"sc"}},
        {"size, held to one cell", [](EditorView& v) { v.SetVisible(0, 0); }, {"z"}},
        {"insert mode", [](EditorView& v) { v.SetInsertMode(false); }, {"i"}},
        {"block, then its end of extension",
         [](EditorView& v) {
             BlockState b{BlockStream, 1, 2, 3, 4};
             // With the flag set, the first StopExtending has something to end and tells "b". The
             // second finds it ended and stays silent, hence two entries for three calls.
             b.BlockExtending = 1;
             v.SetBlock(b);
             v.StopExtending();
             v.StopExtending();
         },
         {"b", "b"}},
        {"a scroll keeps the caret on the text",
         [](EditorView& v) {
             v.SetCaret(0, 9);
             v.ScrolledTo(40, 12);
         },
         {"c", "sc"}},
        {"the found text and the hint end with a paint",
         [](EditorView& v) {
             // The mark and the hint end at different paces. The first PaintDone tells both in one
             // call, "hm"; the second still tells a change of the hint, "h".
             v.Mark(2, 1, 3);
             v.SetHint("_hint", 0);
             v.PaintDone();
             v.PaintDone();
         },
         {"m", "h", "hm", "h"}},
    };
    for (const Row& row : rows) {
        // A view and a recorder for each row, since a caret or block left by one row would change
        // what the next one hears.
        EditorView view;
        ViewRecorder recorder;
        view.SetListener(&recorder);
        row.action(view);
        EXPECT_EQ(recorder.heard, row.heard) << row.what;
    }

    // The recorder shows only that something changed; the values are checked from here on.
    EditorView view;
    view.SetVisible(0, 0);
    EXPECT_EQ(view.VisibleRows(), 1u);
    EXPECT_EQ(view.VisibleColumns(), 1u);
    view.SetCaret(0, 9);
    view.ScrolledTo(40, 12);
    EXPECT_EQ(view.Top(), 11u);
    EXPECT_EQ(view.CaretY(), 0u);
    view.SetHint("_hint", 0);
    view.PaintDone();
    // The hint outlives the first paint in another place: Hint() is empty already, while
    // ShownHint() still has the text that was painted.
    EXPECT_EQ(view.Hint(), "");
    EXPECT_EQ(view.ShownHint(), "_hint");
}

// An undo record's snapshot comes back whole, but the block's anchor stays where it is and no
// extension goes on.
TEST(EditorView, RestoringASnapshotKeepsTheAnchor)
{
    EditorView view;
    BlockState anchored{BlockStream, 0, 0, 2, 2};
    anchored.BlockAnchorLine = 7;
    anchored.BlockAnchorCol = 8;
    anchored.BlockExtending = 1;
    view.SetBlock(anchored);
    BlockState snapshot{BlockLines, 1, 3, 0, 0};
    snapshot.BlockExtending = 1;
    view.Restore(4, 5, 6, 2, snapshot);
    EXPECT_EQ(view.Top(), 4u);
    EXPECT_EQ(view.Left(), 5u);
    EXPECT_EQ(view.CaretLine(), 6u);
    EXPECT_EQ(view.CaretColumn(), 11u);
    // The blocks compare equal although the snapshot has BlockExtending 1 and the view 0, so the
    // comparison passes over that field. That is why the flag and the anchor have checks of their
    // own below.
    EXPECT_TRUE(view.Block() == snapshot);
    EXPECT_EQ(view.Block().BlockExtending, 0);
    EXPECT_EQ(view.Block().BlockAnchorLine, 7u);
    EXPECT_EQ(view.Block().BlockAnchorCol, 8u);
}

// "ab|c" lines joined by '\n'; the caret marker gives the caret's line and column.
class DocumentWatchers : public testing::Test {
protected:
    void SetUp() override
    {
        // The editor's options are globals shared by all tests. They are reset before and after,
        // so that neither a setting left by another test nor one made here, such as CndnsString,
        // reaches the next.
        ResetEditorOptions();
        doc.AddWatcher(&recorder);
    }
    void TearDown() override { ResetEditorOptions(); }
    EditorDocument doc;
    DocRecorder recorder;
};

TEST_F(DocumentWatchers, EditsAndUndoAreToldInTheOrderTheyHappen)
{
    struct Row {
        const char* what;
        const char* text;
        std::function<void(EditorDocument&)> action;
        const char* events;
    };
    const Row rows[] = {
        {"a typed character: the text differs, its line changed, the caret moved", "ab|c",
         [](EditorDocument& d) { d.CharTyped('x'); }, "modified, chg 0, view c"},
        {"two edits, each in its turn", "ab|c\nd",
         [](EditorDocument& d) {
             d.CharTyped('x');
             d.CmNewLine();
         },
         "modified, chg 0, view c, chg 0, ins 1 1, view c"},
        {"undo of a line break: both halves go, the whole line comes back, the text equals its file",
         "ab|c\nd",
         [](EditorDocument& d) {
             // The break makes "ab", "c", "d". Undo removes "c" (rem 1 1), then "ab" (rem 0 1),
             // and inserts "abc" (ins 0 1); watchers must apply these in turn, as each line number
             // counts on the step before.
             d.CmNewLine();
             d.CmUndo();
         },
         "modified, chg 0, ins 1 1, view c, rem 1 1, rem 0 1, ins 0 1, unmodified, view c"},
        {"the last line deleted from the middle of a short text", "a\n|b",
         [](EditorDocument& d) { d.CmDeleteLine(); }, "modified, rem 1 1, view c"},
        {"a deleted block", "one\ntwo\n|three",
         [](EditorDocument& d) {
             d.View().SetBlock(BlockState{BlockLines, 0, 1, 0, 0});
             d.CmDeleteKey();
         },
         "view b, modified, rem 0 2, view cb"},
        {"a moved view", "a\nb\n|c", [](EditorDocument& d) { d.CmWordLeft(); }, "view c"},
        {"insert mode", "|a", [](EditorDocument& d) { d.CmInsertMode(); }, "view i"},
        {"a new text", "|a",
         [](EditorDocument& d) {
             EditorLines lines;
             lines.Append("new");
             // A whole new text is told by the single "text", without line events or "modified"; a
             // watcher that counts lines must read them afresh on it.
             d.SetLines(std::move(lines));
         },
         "text"},
        {"saved and changed back", "a|b",
         [](EditorDocument& d) {
             d.CharTyped('x');
             // The saved state is now the text with the x, so taking the x out again counts as a
             // change, though the text is back to what the row began with. ForgetChanges then ends
             // the modified state without touching the text.
             d.MarkSaved();
             d.CmBackspace();
             d.ForgetChanges();
         },
         "modified, chg 0, view c, unmodified, modified, chg 0, view c, unmodified"},
    };
    for (const Row& row : rows) {
        // The order matters: giving the text makes events of its own, and ForgetChanges sets the
        // state from which the first edit tells "modified". Clearing the list last leaves only
        // what the action causes.
        GiveCaretText(doc, row.text);
        doc.ForgetChanges();
        recorder.events.clear();
        row.action(doc);
        EXPECT_EQ(Joined(recorder.events), row.events) << row.what;
    }
}

TEST_F(DocumentWatchers, CondensedModeIsToldAndAWatcherRemovedHearsNoMore)
{
    CndnsType = 0;
    std::snprintf(CndnsString, sizeof CndnsString, "%s", "int");
    GiveCaretText(doc, "|void\nint a;\nchar b;\nint c;");
    recorder.events.clear();
    // The mode is told before the text is replaced and the caret moves, both on entering and on
    // leaving, so a watcher knows the new mode when "text" reaches it.
    doc.CmCondensedMode();
    doc.LeaveCondensedMode();
    EXPECT_EQ(Joined(recorder.events), "condensed, text, view c, full, text, view c");
    doc.RemoveWatcher(&recorder);
    recorder.events.clear();
    doc.CharTyped('x');
    EXPECT_TRUE(recorder.events.empty());
}

// An editor window over a real file on the offscreen platform.
class WindowFollowsItsText : public EditorWindowFixture {
protected:
    WindowFollowsItsText() : EditorWindowFixture("zenta-editor-view") {}

    EditorWindow* Open(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the pane reads it. Binary mode keeps the bytes as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return OpenPane((dir / name).string());
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Counts the event and passes on the base class's answer, which is false, so the widget still
    // gets its paint.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

// Lines inserted and the caret moved straight on the document, through no command of the
// window: the scroll range, the caption and the picture follow at once.
TEST_F(WindowFollowsItsText, AChangeMadeOutsideTheWindowsCommandsReachesIt)
{
    EditorWindow* pane = Open("три.txt", "один\nдва\nтри\n");
    // The first layout and paint must be over before the scroll range is noted and the counter
    // installed, or they would be taken for effects of the insertion.
    QApplication::processEvents();
    const int before = pane->verticalScrollBar()->maximum();
    const uint32_t lines = pane->doc.LineCount();
    PaintCounter counter;
    pane->viewport()->installEventFilter(&counter);

    for (int i = 0; i < 100; ++i)
        pane->doc.InsertLineAt(0, EditorLine("строка"));
    EXPECT_GT(pane->verticalScrollBar()->maximum(), before + 50);
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), static_cast<int>(pane->grid.vRange));

    pane->doc.GotoLine(80);
    EXPECT_NE(pane->BuildCaption().find("(81,"), std::string::npos) << pane->BuildCaption();
    EXPECT_TRUE(pane->Frame32()->windowTitle().contains("(81,")) << pane->Frame32()->windowTitle().toStdString();
    EXPECT_EQ(pane->verticalScrollBar()->value(), static_cast<int>(pane->doc.View().Top()));

    // A repaint is only requested by the change and arrives when events run. Zeroed here, the
    // count holds just the paints that processEvents delivers.
    counter.paints = 0;
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    // Undone, the lines go again and the range shrinks back.
    while (pane->doc.UndoCount())
        pane->doc.CmUndo();
    EXPECT_EQ(pane->doc.LineCount(), lines);
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), before);
    // The counter is local to this test, while the viewport lives on until TearDown.
    pane->viewport()->removeEventFilter(&counter);
    pane->doc.ForgetChanges();
}

// Both thumbs dragged by the mouse over lines of 130 characters: the lines follow the vertical
// thumb as it goes; the columns wait for the horizontal one to be let go and then start at it.
// The arrows and the trough still step by a column and a page.
TEST_F(WindowFollowsItsText, DraggedThumbsScrollTheText)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += Format("%03d", i) + std::string(127, i % 2 ? 'x' : 'y') + "\n";
    EditorWindow* pane = Open("long.txt", text);
    QApplication::processEvents();
    QScrollBar& across = *pane->horizontalScrollBar();
    QScrollBar& down = *pane->verticalScrollBar();
    ASSERT_TRUE(across.isVisible() && down.isVisible());
    {
        scrolldrag::ThumbDrag drag(across);
        drag.MoveTo(0.02);
        // During the drag only sliderPosition moves with the thumb; the view's Left must still be
        // 0 until Release.
        ASSERT_GT(across.sliderPosition(), 0) << "the thumb follows the mouse";
        EXPECT_EQ(pane->doc.View().Left(), 0u) << "the columns wait for the release";
        drag.Release();
    }
    EXPECT_GT(across.value(), 0);
    EXPECT_EQ(pane->doc.View().Left(), static_cast<uint32_t>(across.value()));
    // The scroll bar, the view and the grid each hold the first column, and all three must agree
    // after the release.
    EXPECT_EQ(pane->grid.StartHItem, static_cast<uint32_t>(across.value()));
    {
        scrolldrag::ThumbDrag drag(down);
        drag.MoveTo(0.5);
        EXPECT_EQ(pane->doc.View().Top(), static_cast<uint32_t>(down.sliderPosition())) << "the lines follow the thumb";
        EXPECT_GT(pane->doc.View().Top(), 0u);
        drag.MoveTo(1.0);
        drag.Release();
    }
    EXPECT_EQ(down.value(), down.maximum());
    EXPECT_EQ(pane->doc.View().Top(), static_cast<uint32_t>(down.maximum()));
    {
        // Back to column 0, so that the steps below start from a known place: an arrow gives 1,
        // and a page then gives 1 + visibleColumns.
        scrolldrag::ThumbDrag drag(across);
        drag.MoveTo(0.0);
        drag.Release();
    }
    EXPECT_EQ(pane->doc.View().Left(), 0u);
    EXPECT_EQ(across.value(), 0);

    scrolldrag::ClickPart(across, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(pane->doc.View().Left(), 1u);
    scrolldrag::ClickPart(across, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(pane->doc.View().Left(), 1u + pane->grid.visibleColumns);
    EXPECT_EQ(across.value(), static_cast<int>(1u + pane->grid.visibleColumns));
    // The vertical bar still stands at its maximum from the drag above, so one page up is the
    // maximum less visibleRows.
    scrolldrag::ClickPart(down, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(pane->doc.View().Top(), static_cast<uint32_t>(down.maximum()) - pane->grid.visibleRows);
}

} // namespace
