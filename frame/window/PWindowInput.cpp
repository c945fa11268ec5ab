// PWindow input: keys, mouse, scrolling, the drawn caret, focus and the hover value popup.
#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"

#include "common/CodePage.h"
#include "common/FrameOptions.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/HoverPopup.h"
#include "frame/window/LocalMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cctype>

namespace {

// Turns Qt's key, wheel, mouse, focus and timer events into calls on the pane's own handlers, and
// keeps the drawn caret and the hover popup in step with them. A key goes to PreProcessMsg, then
// KeyDown, and then to the grid's default keys, which come back through GridOps to scroll or move
// the caret. Scroll bars, wheel and grid keys meet in VScroll and HScroll, which move the grid
// first and then the bars. This pointer and the pane's PaneOwnsCaret bit together say who has the
// caret. Handlers can destroy the pane, so the key and thumb code watches a QPointer.
QPointer<PWindow> g_caretOwner;

// Ctrl with the left button held gives 0x8 | 0x1 = 0x9. In a release event Qt's buttons() no
// longer holds the button that was let go, so its bit is clear there.
uint32_t ModifierKeys(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    // MK_ bits as the system passes them.
    uint32_t keys = 0;
    if (b & Qt::LeftButton)
        keys |= 0x1;
    if (b & Qt::RightButton)
        keys |= 0x2;
    if (m & Qt::ShiftModifier)
        keys |= 0x4;
    if (m & Qt::ControlModifier)
        keys |= 0x8;
    if (b & Qt::MiddleButton)
        keys |= 0x10;
    return keys;
}

} // namespace

// The grid's key handling calls back into the pane's overridable operations.
class PWindow::GridOps : public CellGridOps {
public:
    explicit GridOps(PWindow& w) : w_(w) {}
    // Goes through the pane, not straight back to the grid, so that VScrollHook and the scroll
    // bars take part in scrolling by key as well.
    void VScroll(uint32_t code, uint32_t position) override { w_.VScroll(code, position); }
    void HScroll(uint32_t code, uint32_t position) override { w_.HScroll(code, position); }
    bool LineHome(uint32_t row) override { return w_.LineHome(row); }
    bool LineEnd(uint32_t row) override { return w_.LineEnd(row); }
    void MoveCaret(int32_t column, int32_t row) override { w_.SetCaretPos(column, row); }

private:
    // Borrowed. A GridOps lives on the stack of one key handler and must not be used once the pane
    // is gone, which is why EvKeyDown tests self before passing it on.
    PWindow& w_;
};

// Null when no pane has the caret, and also after the owner was destroyed, because a QPointer
// clears itself.
PWindow* PWindow::CaretOwner() { return g_caretOwner.data(); }

// ---- Scrolling --------------------------------------------------------------------------------

void PWindow::VScroll(uint32_t code, uint32_t position)
{
    // A hook that returns true has dealt with the scroll: grid, bars and picture are then left as
    // they are.
    if (VScrollHook(code, position))
        return;
    const bool alt = (descr_->flags & WindowKindAltScroll) != 0;
    if (grid.VScroll(code, position, alt)) {
        ApplyScrollBars();
        Invalidate(false);
    }
}

void PWindow::HScroll(uint32_t code, uint32_t position)
{
    if (HScrollHook(code, position))
        return;
    if (grid.HScroll(code, position)) {
        ApplyScrollBars();
        Invalidate(false);
    }
}

void PWindow::OnScrollAction(bool vertical, int action)
{
    // The flag is set while the pane moves a bar itself. Without this test its own update would be
    // taken for a scroll by the user.
    if (settingBars_)
        return;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    uint32_t code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = ScrollLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = ScrollTop; break;
    case QAbstractSlider::SliderToMaximum: code = ScrollBottom; break;
    // Qt reports SliderMove for a dragged thumb and for other moves alike; only isSliderDown tells
    // a drag still in progress from a final position.
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? ScrollThumbTrack : ScrollThumbPosition; break;
    default: return;
    }
    // While an action is being reported, sliderPosition is already the proposed place and value
    // still the old one. The clamp matters because -1 cast to unsigned would become 4294967295.
    const uint32_t position = static_cast<uint32_t>(std::max(bar->sliderPosition(), 0));
    if (vertical)
        VScroll(code, position);
    else
        HScroll(code, position);
    // The bar shows where the grid is, not where the action would have put it; only a thumb that
    // is being dragged follows the mouse, until it is let go.
    if (code != ScrollThumbTrack)
        bar->setSliderPosition(static_cast<int>(vertical ? grid.vPos : grid.hPos));
}

// Ends a drag: the moves so far were sent as ScrollThumbTrack, and this sends the last position
// once more as ScrollThumbPosition.
void PWindow::OnThumbReleased(bool vertical)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const uint32_t position = static_cast<uint32_t>(std::max(bar->sliderPosition(), 0));
    // The scroll runs a hook that may delete the pane. The bar is the pane's child and goes with
    // it, so neither may be touched afterwards without this check.
    QPointer<PWindow> self(this);
    if (vertical)
        VScroll(ScrollThumbPosition, position);
    else
        HScroll(ScrollThumbPosition, position);
    if (!self)
        return;
    // Where the view went (or stayed, when it could not move).
    settingBars_ = true;
    bar->setValue(static_cast<int>(vertical ? grid.vPos : grid.hPos));
    settingBars_ = false;
}

void PWindow::wheelEvent(QWheelEvent* event)
{
    // Three lines a notch (120); the part of a line left over waits for the next event.
    constexpr int kPerLine = 40;
    // With 100 arriving, two lines scroll and 20 is kept; a following 30 makes 50, which scrolls
    // one line and keeps 10. Division truncates toward zero, so the remainder keeps its sign and
    // scrolling up works the same way as scrolling down.
    const int total = wheelRemainder_ + event->angleDelta().y();
    const int steps = total / kPerLine;
    wheelRemainder_ = total % kPerLine;
    // Each line is a separate VScroll, so the hook sees single line steps and can stop each one.
    for (int i = 0; i < std::abs(steps); ++i)
        VScroll(steps > 0 ? ScrollLineUp : ScrollLineDown, 0);
    event->accept();
}

// ---- Keys -------------------------------------------------------------------------------------

bool PWindow::event(QEvent* event)
{
    // The pane's own accelerators come before the main window's: a key of the pane's table is
    // kept from the frame's shortcuts and reaches PreProcessMsg. Other keys go to the frame's
    // accelerators first and only then to the pane's key handling.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HasAccelerator(VirtualKeyOf(*key), key->modifiers())) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press, which
            // then arrives in keyPressEvent.
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PWindow::keyPressEvent(QKeyEvent* event)
{
    const uint32_t key = VirtualKeyOf(*event);
    // Stored before the first handler runs, so that the text of the key is there for PreProcessMsg
    // and KeyDown alike.
    keyCharacters_ = FromQ(event->text());
    if (key && PreProcessMsg(key, event->modifiers())) {
        event->accept();
        return;
    }
    QPointer<PWindow> self(this);
    if (key)
        EvKeyDown(key, 1, KeyDataOf(*event));
    // The characters of the key follow it, as the system's message loop translated them.
    const std::string typed = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier) ? std::string()
                                                                                            : FromQ(event->text());
    bool anyTyped = false;
    for (size_t i = 0; i < typed.size(); ++i) {
        // A character the code page lacks arrives escaped; a pane would take the escape's
        // bytes for characters of their own, so the character is refused whole.
        if (const size_t escaped = NameEscapeLength(typed, i)) {
            // Tested for each character, since an earlier EvKeyDown or EvChar may have deleted the
            // pane.
            if (self)
                CharacterNotHeld();
            // The loop's own ++i adds the last byte: an escape of 6 bytes at index 4 sets i to 9,
            // and the next pass starts at 10.
            i += escaped - 1;
            continue;
        }
        const char c = typed[i];
        // Control characters, such as the carriage return of Enter, are not typed text. The
        // unsigned cast keeps code page bytes from 0x80 up from comparing as negative and being
        // dropped with them.
        if (!self || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            continue;
        if (EvChar(static_cast<uint8_t>(c), 1))
            anyTyped = true;
    }
    // The base class gets only events that have no virtual key and no character the pane took. If
    // the pane is gone, the event is just accepted, as no member may be called any more.
    if (!key && !anyTyped && self) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PWindow::CharacterNotHeld()
{
    QApplication::beep();
}

void PWindow::keyReleaseEvent(QKeyEvent* event)
{
    const uint32_t key = VirtualKeyOf(*event);
    if (!key) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    EvKeyUp(key, 1, KeyDataOf(*event));
    event->accept();
}

void PWindow::EvKeyDown(uint32_t key, uint32_t repeat, uint32_t flags)
{
    FrameTrace("EvKeyDown()");
    QPointer<PWindow> self(this);
    GridOps ops(*this);
    for (uint32_t i = 0; i < repeat && self; ++i) {
        // The order of the two tests matters: KeyDown may delete the pane, so self is looked at
        // after it. In that case continue leads to the loop condition, which ends the loop before
        // the grid is used.
        if (KeyDown(key, flags) || !self)
            continue;
        if (!grid.DefaultLineKey(key, ops))
            Invalidate(false);
    }
}

void PWindow::EvKeyUp(uint32_t key, uint32_t repeat, uint32_t flags)
{
    // A pane can be out of the window list while its object still exists, so both are tested
    // before each repeat. self comes first, because the lookup is a step for a living pane only.
    QPointer<PWindow> self(this);
    for (uint32_t i = 0; i < repeat && self && WindowList().IndexOfPtr(this) != SContainer::NotFound; ++i)
        KeyUp(key, flags);
}

bool PWindow::DefaultKeyDown(uint32_t key)
{
    GridOps ops(*this);
    // Only the key code is passed in, so Ctrl is read from the application's current keyboard
    // state.
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    return grid.DefaultKeyDown(key, ctrl, ops);
}

// ---- Mouse ------------------------------------------------------------------------------------

void PWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const uint32_t keys = ModifierKeys(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // PointToCell must come before the button handler: it records the cell under the mouse,
        // which code such as SelectLineAtMouse reads from the grid instead of taking the point.
        PointToCell(p);
        LButtonDown(keys, p);
    } else if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        PointToCell(p);
        RButtonDown(keys, p);
    }
    event->accept();
}

void PWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const uint32_t keys = ModifierKeys(event->modifiers(), event->buttons());
    PointToCell(p);
    if (event->button() == Qt::LeftButton) {
        LButtonUp(keys, p);
    } else if (event->button() == Qt::RightButton) {
        // A handler that returns true suppresses the menu. Otherwise it opens one cell right and
        // below the pointer: with cells of 8 by 16, a release at (100, 50) opens it at (108, 66).
        if (!RButtonUp(keys, p))
            OpenLocalMenu(QPoint(p.x() + static_cast<int>(grid.charWidth), p.y() + static_cast<int>(grid.charHeight)));
    }
    event->accept();
}

// Qt sends this in place of the second press, so a double click reaches LButtonDown once and then
// LButtonDblClk.
void PWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const uint32_t keys = ModifierKeys(event->modifiers(), event->buttons());
    PointToCell(p);
    if (event->button() == Qt::LeftButton)
        LButtonDblClk(keys, p);
    else if (event->button() == Qt::RightButton)
        RButtonDblClk(keys, p);
    event->accept();
}

void PWindow::mouseMoveEvent(QMouseEvent* event)
{
    EvMouseMove(ModifierKeys(event->modifiers(), event->buttons()), event->position().toPoint());
}

void PWindow::SelectLineAtMouse()
{
    StopHover();
    // mouseRow counts from the first visible line: with StartItem 100 and mouseRow 5 the line is
    // 105. A click below the last item fails the range test and leaves the selection alone.
    const uint32_t line = grid.StartItem + grid.mouseRow;
    if (line < grid.NumItems && line != grid.CurItem) {
        grid.CurItem = line;
        Invalidate(false);
    }
}

void PWindow::OpenLocalMenu(const QPoint& clientPoint)
{
    LocalMenu menu(this, 0);
    menu.Show(viewport()->mapToGlobal(clientPoint));
}

// ---- Caret ------------------------------------------------------------------------------------

void PWindow::SetCaretPos(int32_t column, int32_t row)
{
    // Takes the caret for this pane if it has the focus. Without the focus nothing is shown, but
    // the position is still stored, and EvSetFocus shows the caret there later.
    ShowCaret(0, 0);
    grid.CaretX = column;
    grid.CaretY = row;
    if (HasFocus() && !grid.Has(PaneIconic))
        viewport()->update();
}

// Reverses CaretRect: with 8 pixel cells and no margin, column 3 lies at x = 26, and (26 - 1) / 8
// gives 3 again. The result is also written back to the grid, and as CaretRect clamps at 0, a
// CaretX of -1 turns into 0 here.
void PWindow::GetCaretPos(int32_t& column, int32_t& row)
{
    const QRect r = CaretRect();
    const int cw = static_cast<int>(std::max<uint32_t>(grid.charWidth, 1));
    const int ch = static_cast<int>(std::max<uint32_t>(grid.charHeight, 1));
    grid.CaretX = (r.x() - 1 - static_cast<int>(grid.marginLeft)) / cw;
    grid.CaretY = (r.y() - 1 - static_cast<int>(grid.marginTop)) / ch;
    column = grid.CaretX;
    row = grid.CaretY;
}

void PWindow::ShowCaret(uint32_t width, uint32_t height)
{
    if (!HasFocus())
        return;
    if (!grid.Has(PaneOwnsCaret)) {
        // One caret for all panes: whoever holds it gives it up.
        if (PWindow* owner = g_caretOwner.data(); owner && owner != this)
            owner->DestroyCaret();
        // The size is taken only when the caret is gained; a pane that already owns it keeps its
        // size. Zero stands for the cell size less one pixel, see CaretRect.
        caretWidth_ = width;
        caretHeight_ = height;
    }
    // Set after the old owner's DestroyCaret, which clears this pointer.
    g_caretOwner = this;
    caretShown_ = true;
    grid.Set(PaneOwnsCaret, true);
    viewport()->update();
}

void PWindow::DestroyCaret()
{
    // Makes the call harmless for a pane without the caret, so EvKillFocus can call it
    // unconditionally.
    if (!grid.Has(PaneOwnsCaret))
        return;
    grid.Set(PaneOwnsCaret, false);
    caretShown_ = false;
    if (g_caretOwner.data() == this)
        g_caretOwner = nullptr;
    viewport()->update();
}

// ---- Focus ------------------------------------------------------------------------------------

void PWindow::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    EvSetFocus();
}

void PWindow::focusOutEvent(QFocusEvent* event)
{
    EvKillFocus();
    QAbstractScrollArea::focusOutEvent(event);
}

void PWindow::EvSetFocus()
{
    if (frame_)
        frame_->ClearActivePane();
    // Marked after ClearActivePane, so that the clearing cannot undo it.
    grid.Set(PaneActive, true);
    StopHover();
    // A negative column means that no caret has been placed, and none is shown then.
    if (grid.CaretX >= 0)
        SetCaretPos(grid.CaretX, grid.CaretY);
}

// PaneActive stays set here: losing the focus hides the caret but does not by itself end the
// pane's active state.
void PWindow::EvKillFocus()
{
    StopHover();
    DestroyCaret();
}

// ---- Hover ------------------------------------------------------------------------------------

void PWindow::StopHover()
{
    hoverPopup_.reset();
    hoverTimer_.stop();
}

QPoint PWindow::CursorInClient() const
{
    return viewport()->mapFromGlobal(QCursor::pos());
}

void PWindow::EvMouseMove(uint32_t /*modifierKeys*/, const QPoint& point)
{
    StopHover();
    if (QuickWatch) {
        // Each move restarts the 300 ms, so the popup comes only after the mouse has rested that
        // long. The cell is worked out when the timer fires, not on each move.
        hoverTimer_.start(300);
        hoverPoint = point;
    }
}

void PWindow::leaveEvent(QEvent* event)
{
    StopHover();
    QAbstractScrollArea::leaveEvent(event);
}

bool PWindow::IdleAction(long /*count*/)
{
    // Catches a cursor that moved away without a move or leave event reaching the pane.
    if ((hoverPopup_ || hoverTimer_.isActive()) && CursorInClient() != hoverPoint)
        StopHover();
    return false;
}

void PWindow::EvTimer(uint32_t /*id*/)
{
    // Stopped at once, so one rest of the mouse gives one popup.
    hoverTimer_.stop();
    if (CursorInClient() != hoverPoint)
        return;
    PointToCell(hoverPoint);
    std::string text;
    if (!GetHoverText(grid.mouseColumn, grid.mouseRow, text))
        return;
    // Destroys the old popup before the new one is built; the assignment alone would have both
    // alive for a moment.
    hoverPopup_.reset();
    hoverPopup_ = std::make_unique<HoverPopup>(font, text, viewport()->mapToGlobal(hoverPoint));
}

bool PWindow::GetHoverText(uint32_t column, uint32_t row, std::string& out)
{
    std::string word;
    // A word that begins with a digit is a number, not a symbol to look up.
    if (!GetWordAt(column, row, word, 255, 3) || word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    char value[256] = {};
    Neighbour::FormatSymbolValue(value, word.c_str(), Neighbour::GetSymbolFormatFlags() | 2u, 1, sizeof value);
    value[sizeof value - 1] = '\0';
    // A value that is empty or starts with a question mark counts as no value, and no popup is
    // shown. Otherwise the word count with value 5 gives "count = 5".
    if (value[0] == '?' || value[0] == '\0')
        return false;
    out = word + " = " + value;
    if (out.size() > 8191)
        out.resize(8191);
    return true;
}
