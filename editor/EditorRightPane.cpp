// The word pane, and the editor window's side of it: switching it on and off and filling it.
#include "editor/EditorRightPane.h"

#include "editor/DlgWordPane.h"
#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "frame/main/ControlBars.h"
#include "frame/main/Toolbar.h"
#include "frame/options/ColorSet.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/PFrameWindow.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <algorithm>

// Shows a list of words beside an editor window and writes the chosen one up at the caret. Words
// arrive through EditorWindow::WordsCollected, which hands them to Fill; the pane paints them, and
// WriteUp turns the selected one into the editor's hint and has the editor carry out the command.
// Editor and pane hold plain pointers to each other, so whichever goes first must clear the
// other's through ForgetRightPane or ForgetEditor. ShowRightPane creates and removes the pane, and
// CmRightPane also flips the AutoWatchPane option.
bool LastRightPaneIsSourcePane = false;

namespace {

enum : uint16_t { ColorSelectedBackground = 25779, ColorSelectedText = 25780 };

// The editor's set may lack the selected-line pair: the selected-block pair stands in.
uint32_t PaneColor(const PWindow& pane, uint16_t id, uint16_t fallback)
{
    // A pane without a colour set also takes the fallback id.
    return pane.colorSet && pane.colorSet->FindEntry(id) ? pane.GetColor(id) : pane.GetColor(fallback);
}

WindowKindDescr WordPaneDescr()
{
    return {.kind = WordPaneKind, .title = "", .width = 16, .height = 20, .menuText = "", .create = nullptr,
            .toolbar = WordPaneGadgets(), .font = nullptr, .toolbarLocation = 1, .titleBar = 1, .sortOrder = 250,
            .flags = 0};
}

// The pane keeps using the record it is given, so the pointer must outlive this call: it is either
// the registered record or a static one, built on first need.
const WindowKindDescr* WordPaneKindDescr()
{
    if (const WindowKindDescr* registered = GetWindowKindDescr(WordPaneKind))
        return registered;
    // A pane made before the kinds are registered (tests of the editor alone) still has its record.
    static const WindowKindDescr own = WordPaneDescr();
    return &own;
}

} // namespace

void RegisterWordPaneKind()
{
    RegisterWindowKind(WordPaneDescr());
}

// ---- The pane -----------------------------------------------------------------------------------

EditorRightPane::EditorRightPane(EditorWindow* editor, QWidget* parent)
    : PWindow(WordPaneKindDescr(), parent), editor_(editor)
{
    LastRightPaneIsSourcePane = false;
    if (editor_)
        colorSet = editor_->colorSet;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// After CleanupWindow or ForgetEditor the pointer is null and the editor, which may be gone by
// then, is not touched.
EditorRightPane::~EditorRightPane()
{
    if (editor_)
        editor_->ForgetRightPane(this);
}

void EditorRightPane::SetupWindow()
{
    PWindow::SetupWindow();
    if (editor_) {
        // Taken again because the editor's set may have changed since the constructor ran.
        colorSet = editor_->colorSet;
        ApplyFont(editor_->fontDesc);
    }
    UpdateFontMetrics();
    UpdateScrollBars(static_cast<uint32_t>(words_.size()), 512, false);
}

// Cuts the link in both directions. With editor_ null, WriteUp, the resize check and the
// destructor leave the editor alone, which matters because the widget itself may be deleted only
// later.
void EditorRightPane::CleanupWindow()
{
    PWindow::CleanupWindow();
    if (editor_)
        editor_->ForgetRightPane(this);
    editor_ = nullptr;
}

void EditorRightPane::Fill(const std::vector<std::string>& words)
{
    words_ = words;
    // An index from the old list could lie past the end of the new one. With an empty list even 0
    // is out of range, and WriteUp checks for that.
    grid.CurItem = 0;
    UpdateScrollBars(static_cast<uint32_t>(words_.size()), 512, false);
    Invalidate(false);
}

// Row and word index differ by the scroll position: with StartItem 10, row 3 shows words_[13]. The
// selected word stands out only while the pane has the focus, so a change of focus needs a
// repaint.
void EditorRightPane::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    const bool focused = HasFocus();
    uint32_t row = firstRow;
    for (; row <= lastRow && grid.StartItem + row < words_.size(); ++row) {
        const uint32_t line = grid.StartItem + row;
        if (line == grid.CurItem && focused)
            SetDCColors(dc, PaneColor(*this, ColorSelectedText, ColorActiveText),
                        PaneColor(*this, ColorSelectedBackground, ColorActiveBackground));
        else
            SetDCColors(dc, GetColor(ColorText), GetColor(ColorBackground));
        const std::string& word = words_[line];
        // Scrolling sideways cuts off the front: with StartHItem 4, "counter" shows as "ter", and
        // a word of four characters or fewer gives an empty row.
        const std::string shown = word.size() > grid.StartHItem ? word.substr(grid.StartHItem) : std::string();
        // The length parameter has 16 bits; without the limit, a length of 65536 would wrap to 0.
        PutTextEx(dc, 0, row, shown.c_str(), static_cast<uint16_t>(std::min<size_t>(shown.size(), 0xFFFF)),
                  PutToRightEdge);
    }
    // Back to the normal colours before the rest is erased, as the last row drawn may have been
    // the selected one.
    SetDCColors(dc, GetColor(ColorText), GetColor(ColorBackground));
    EraseBelow(dc, row);
}

bool EditorRightPane::LButtonDown(uint32_t /*keys*/, const QPoint& /*point*/)
{
    SelectLineAtMouse();
    return true;
}

// WriteUp uses grid.CurItem, not the mouse row, so it relies on the first press of the double
// click having passed through LButtonDown.
bool EditorRightPane::LButtonDblClk(uint32_t /*keys*/, const QPoint& /*point*/)
{
    // Below the last word there is nothing to write up.
    if (!words_.empty() && grid.StartItem + grid.mouseRow < words_.size())
        WriteUp();
    return true;
}

// Only the part of the word not yet typed is written: with "cou" left of the caret and "counter"
// selected, the fragment is 3 long and the hint becomes "nter". The letters are not compared, so
// the words must have been collected for the text at the caret.
void EditorRightPane::WriteUp()
{
    if (!editor_ || grid.CurItem >= words_.size())
        return;
    EditorWindow* editor = editor_;
    // The fragment is the identifier left of the caret as it stands now.
    const EditorDocument& doc = editor->doc;
    size_t fragment = 0;
    if (doc.CaretLine() < doc.LineCount()) {
        const LineText& text = doc.lines[doc.CaretLine()].text;
        // A caret to the right of the line's end counts as standing at its end, which keeps text[c
        // - 1] in range.
        size_t c = std::min<size_t>(doc.CaretColumn(), text.size());
        while (c > 0 && IsIdentChar(static_cast<unsigned char>(text[c - 1]))) {
            --c;
            ++fragment;
        }
    }
    const std::string& word = words_[grid.CurItem];
    editor->setFocus(Qt::OtherFocusReason);
    // A word no longer than the fragment has nothing left to add, and substr would throw if the
    // fragment were the longer.
    if (word.size() > fragment) {
        editor->doc.View().SetHint(word.substr(fragment), editor->doc.View().HintRow());
        editor->Find(CM_WRITEUPWORD);
    }
    // The focus has moved to the editor, so the selected line must be redrawn without its
    // highlight.
    Invalidate(false);
}

bool EditorRightPane::Find(uint32_t id)
{
    switch (id) {
    case CM_WRITEUPWORD:
        WriteUp();
        return true;
    case CM_RIGHTPANESETUP:
        RunRightPaneSetup(this);
        Invalidate(false);
        if (editor_)
            editor_->Invalidate(false);
        return true;
    default: return PWindow::Find(id);
    }
}

bool EditorRightPane::FindEnabler(uint32_t id, bool& enabled)
{
    if (id == CM_WRITEUPWORD) {
        enabled = !words_.empty();
        return true;
    }
    return PWindow::FindEnabler(id, enabled);
}

void EditorRightPane::resizeEvent(QResizeEvent* event)
{
    PWindow::resizeEvent(event);
    // The splitter dragged over the pane switches it off; a minimised frame (no height) does not.
    if (editor_ && isVisible() && width() <= 2 && height() != 0) {
        EditorWindow* editor = editor_;
        // Removal waits for the event loop, because the pane would otherwise be taken down inside
        // its own resize event. The editor is the timer's context, so nothing runs once it is
        // destroyed. self is only compared, never dereferenced; if several resizes queue this, the
        // first clears RightPane() and the rest find no match.
        QTimer::singleShot(0, editor, [editor, self = this] {
            if (editor->RightPane() == self)
                editor->CmRightPane();
        });
    }
}

// ---- The editor's side --------------------------------------------------------------------------

EditorRightPane* EditorWindow::CreateRightPane()
{
    return new EditorRightPane(this);
}

// Works in two directions. Null means the editor is letting go, so the pane is told to forget it;
// a pane pointer means that pane is going, and the member is cleared only if it still names that
// pane.
void EditorWindow::ForgetRightPane(const EditorRightPane* pane)
{
    if (!pane && rightPane_)
        rightPane_->ForgetEditor();
    if (!pane || pane == rightPane_)
        rightPane_ = nullptr;
}

// Does nothing when the pane is already in the wanted state, or when there is no frame to split.
void EditorWindow::ShowRightPane(bool on)
{
    BaseWindow32* frame = Frame32();
    if (on && !rightPane_) {
        if (!frame || !PaneFrame())
            return;
        frame->setUpdatesEnabled(false);
        // The split may resize the frame, so its geometry is put back before updates are switched
        // on again.
        const QRect geometry = frame->geometry();
        EditorRightPane* pane = CreateRightPane();
        rightPane_ = pane;
        frame->SplitPane(pane, PaneFrame(), SplitVertical, 80);
        // Only a frame that is already set up gets the new pane set up and shown here.
        if (frame->IsSetUp()) {
            pane->SetupWindow();
            if (pane->PaneFrame())
                pane->PaneFrame()->show();
        }
        frame->setGeometry(geometry);
        frame->setUpdatesEnabled(true);
        setFocus(Qt::OtherFocusReason);
    } else if (!on && rightPane_) {
        EditorRightPane* pane = rightPane_;
        // Cleared first, so that the ForgetRightPane call from CleanupWindow and any queued resize
        // timer find nothing left to do.
        rightPane_ = nullptr;
        pane->CleanupWindow();
        QWidget* holder = pane->PaneFrame() ? static_cast<QWidget*>(pane->PaneFrame()) : pane;
        holder->hide();
        // Deferred, since events for the widget may still be under way; hiding it takes it off the
        // screen at once.
        holder->deleteLater();
        setFocus(Qt::OtherFocusReason);
    }
}

void EditorWindow::CmRightPane()
{
    ShowRightPane(!rightPane_);
    // The option is flipped by itself, not set from the pane's state, and it is shared by all
    // editor windows. The button below and the menu's check mark follow the option.
    AutoWatchPane = AutoWatchPane ? 0 : 1;
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CM_RIGHTPANE, AutoWatchPane);
}

void EditorWindow::UpdateLocalMenu(QMenu& popup)
{
    // The item comes from the window's local-menu resource.
    for (QAction* item : popup.actions())
        if (item->data().isValid() && item->data().toUInt() == CM_RIGHTPANE) {
            item->setCheckable(true);
            item->setChecked(AutoWatchPane != 0);
        }
}

void EditorWindow::WordsCollected(const std::vector<std::string>& words)
{
    if (rightPane_)
        rightPane_->Fill(words);
}

bool EditorWindow::ChooseWordInPane()
{
    // False tells the caller that no word can be chosen here; a pane that exists but is hidden
    // counts as none.
    if (!rightPane_ || !rightPane_->isVisible())
        return false;
    rightPane_->setFocus(Qt::OtherFocusReason);
    // The selected word gets its highlight only now that the pane has the focus.
    rightPane_->Invalidate(false);
    return true;
}
