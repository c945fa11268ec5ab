// StreamWindow: paints the stream's lines, re-flows them at the window's width, and turns the
// operator's keys into the input the waiting stream built-ins take.
#include "script/windows/StreamWindow.h"

#include "common/INIStream.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/ControlBars.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "script/windows/ResizeWatcher.h"
#include "frame/dialog/ControlIds.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

#include <cctype>

namespace {

// Keeps coloured text in lines_, paints it on the character grid and hands typed keys to scripts
// that wait on this window. Write stores text with the current palette index, and DrawContents
// later turns the stored indexes back into colours, run by run. FitWidth works out the line width
// for setup, resizing, loading and the wrap toggle, and re-flows the text when that width changes.
// EvChar finds a waiting script by the window's handle, gathers the input in hex_ or typing_, with
// inputCount_ shared by both, and then calls Resume. Resume can end the window's life, so results
// are stored before it and members are left alone after it.
ColorEntry g_streamColors[] = {
    {"Background", 0, 1, 1, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", 0, 1, 1, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {},
};
ColorSet g_streamColorSet{"I/O Stream window", StreamWindowKind, g_streamColors};


// Does nothing while the frame has no client area or the kind is not registered. It returns no
// pointer, so OpenStreamWindow has to pick the new window out of the pane list.
void CreateStreamWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(StreamWindowKind);
    if (!Frame().client || !descr)
        return;
    auto* frame = new BaseWindow32(descr);
    frame->SplitPane(new StreamWindow(descr), nullptr, SplitNone, 50);
    frame->Display(true);
}

} // namespace

StreamWindow::StreamWindow(const WindowKindDescr* descr, QWidget* parent)
    : BaseUserWindow(descr, parent), palette_(GetColor(ColorText))
{
    viewport()->installEventFilter(new ResizeWatcher(this, [this] { FitWidth(); }));
    // The tick is passed on under the window's own handle, which is how EvTimer tells the caret
    // from other timers.
    QObject::connect(&caretTimer_, &QTimer::timeout, this, [this] { EvTimer(Handle()); });
}

void StreamWindow::SetupWindow()
{
    if (IsSetUp())
        return;
    BaseUserWindow::SetupWindow();
    ShowWrapButton();
    // Qt's flash time covers a whole on and off cycle, so half of it is one phase: 1000 ms gives a
    // tick every 500 ms. Zero or less falls back to 530, since a zero interval would fire on every
    // pass of the event loop.
    caretTimer_.start(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 530);
    FitWidth();
}

void StreamWindow::CleanupWindow()
{
    // Stopped before the base class cleans up, so that no caret tick asks for a redraw during the
    // teardown.
    caretTimer_.stop();
    BaseUserWindow::CleanupWindow();
}

bool StreamWindow::SaveState(INIStream& ini)
{
    ini << INIPut("Wrap", static_cast<uint8_t>(wrap_));
    ini.SetString("UserTitle", GetFrameTitle().c_str());
    return true;
}

bool StreamWindow::LoadState(INIStream& ini)
{
    uint8_t wrap = 1;
    ini >> INIGet("Wrap", wrap);
    std::string title;
    if (ini.GetString("UserTitle", nullptr, title))
        SetFrameTitle(title.c_str());
    // Set before ShowWrapButton and FitWidth below, which both read the flag.
    wrap_ = wrap != 0;
    UpdateScrollBars(0, 0, false);
    grid.StartItem = 0;
    grid.StartHItem = 0;
    ShowWrapButton();
    FitWidth();
    return true;
}

void StreamWindow::FitWidth()
{
    uint32_t width = StreamLines::kUnwrappedWidth;
    if (wrap_) {
        const int usable = viewport()->width() - static_cast<int>(grid.marginLeft + grid.marginRight);
        // A viewport 660 pixels wide with margins of 10 and 10 and characters 8 wide gives 640 / 8
        // = 80 columns. The test keeps a viewport narrower than its margins from becoming a huge
        // unsigned number, and an unset character width from dividing by zero.
        width = usable > 0 && grid.charWidth ? static_cast<uint32_t>(usable) / grid.charWidth : 0;
    }
    if (lines_.SetWidth(width)) {
        lines_.Reflow();
        UpdateRanges();
        // Re-flowed at another width the text has other lines: a top line or first column past
        // its new end would show nothing.
        if (grid.FillView())
            UpdateRanges();
        Invalidate(false);
    }
}

void StreamWindow::TextExtentAt(uint32_t columns, uint32_t& lines, uint32_t& width) const
{
    if (!wrap_) {
        BaseUserWindow::TextExtentAt(columns, lines, width);
        return;
    }
    // Measures on a copy, so asking about another width leaves the shown lines as they are. The
    // whole text is copied on each wrapped call.
    StreamLines flowed = lines_;
    if (flowed.SetWidth(columns))
        flowed.Reflow();
    lines = static_cast<uint32_t>(flowed.Lines().size());
    width = static_cast<uint32_t>(flowed.LongestLine());
}

void StreamWindow::UpdateRanges()
{
    UpdateScrollBars(static_cast<uint32_t>(lines_.Lines().size()), static_cast<uint32_t>(lines_.LongestLine()), false);
}

void StreamWindow::Write(std::string_view text)
{
    const size_t before = lines_.Lines().size();
    lines_.Append(text, nullptr, palette_.Current());
    if (lines_.Lines().size() != before)
        UpdateRanges();
    // Comes after the range update, so that the scroll to the bottom can reach lines this text has
    // just added.
    VScroll(ScrollBottom, 0);
    Invalidate(false);
}

void StreamWindow::SetTextColor(uint32_t colour)
{
    palette_.Select(colour);
}

// A half-typed answer in typing_ survives, so a script waiting for a string still gets the
// characters entered before the clear.
void StreamWindow::Clear()
{
    lines_.Clear();
    UpdateScrollBars(0, 0, false);
    // DrawContents moves the caret only for rows that have a line, so with no text left it must be
    // put back here.
    caretColumn_ = 0;
    caretRow_ = 0;
    Invalidate(false);
}

void StreamWindow::ToggleWrap()
{
    wrap_ = !wrap_;
    FitWidth();
    // FitWidth updates the ranges only when the width changed, so they are set here regardless.
    UpdateRanges();
    ShowWrapButton();
    Invalidate(false);
}

void StreamWindow::ShowWrapButton()
{
    // The cast gives null when there is no local toolbar or it is of another type; the button
    // state is then skipped.
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CM_STREAM_WRAP, wrap_ ? 1 : 0);
}

// Rows count from the top of the view, and grid.StartItem turns them into line indexes. The caret
// position is a by-product: it ends up behind the text of the last row painted that has a line.
void StreamWindow::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    const auto& lines = lines_.Lines();
    const uint32_t background = GetColor(ColorBackground);
    const size_t left = grid.StartHItem;
    const size_t columns = std::max<uint32_t>(grid.visibleColumns, 1);
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        const size_t index = static_cast<size_t>(grid.StartItem) + row;
        if (index >= lines.size())
            break;
        const SWLine& line = lines[index];
        caretRow_ = static_cast<uint16_t>(row);
        caretColumn_ = 0;
        if (line.text.size() <= left)
            continue;
        // Cuts the line to the visible columns. With left 10, 80 columns and a line of 50
        // characters, characters 10 to 49 are drawn and the caret goes to column 40.
        const size_t end = std::min(line.text.size(), left + columns);
        // Draws neighbours of one colour in a single call: colour indexes 0 0 3 3 3 make two runs,
        // 0 to 1 and 2 to 4. The colours string must be as long as the text, since both are read
        // at the same index.
        for (size_t run = left; run < end;) {
            size_t next = run + 1;
            while (next < end && line.colours[next] == line.colours[run])
                ++next;
            SetDCColors(dc, palette_.ColourAt(static_cast<uint8_t>(line.colours[run])), background);
            PutTextEx(dc, static_cast<uint32_t>(run - left), row, line.text.data() + run, static_cast<uint16_t>(next - run), 0);
            run = next;
        }
        caretColumn_ = static_cast<uint16_t>(end - left);
    }
    // A row that fills the view leaves no free cell, so no caret is drawn for it.
    if (caretOn_ && caretColumn_ < columns) {
        // A diamond whose corners are the middles of a character-wide square centred in the cell.
        const int w = static_cast<int>(grid.charWidth);
        const int x = grid.CellX(caretColumn_, false), y = grid.CellY(caretRow_, false);
        // For a cell at 80, 32 that is 8 wide and 16 high, the centre is 84, 40 and r is 4, giving
        // corners 84,36 and 88,40 and 84,44 and 80,40.
        const int cx = x + w / 2, cy = y + static_cast<int>(grid.charHeight) / 2, r = w / 2;
        const QPoint diamond[] = {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
        dc.save();
        // Inverts the pixels below, so the caret shows on whatever background colour is set. The
        // save and restore around it keep this mode out of the caller's later drawing.
        dc.setCompositionMode(QPainter::RasterOp_NotDestination);
        dc.setPen(Qt::NoPen);
        dc.setBrush(Qt::white);
        dc.drawPolygon(diamond, 4);
        dc.restore();
    }
}

void StreamWindow::EvTimer(uint32_t id)
{
    if (id != Handle()) {
        BaseUserWindow::EvTimer(id);
        return;
    }
    caretOn_ = !caretOn_;
    Invalidate(false);
}

// Enter is written as a line break; other codes below 32 print nothing.
void StreamWindow::Echo(uint8_t character)
{
    if (character == '\r')
        Write("\n");
    else if (character >= 32)
        Write(std::string_view(reinterpret_cast<const char*>(&character), 1));
}

void StreamWindow::Resume(uint16_t int1)
{
    AddEvent(EventStreamInput, int1);
    DeliverEvents(Handle());
}

bool StreamWindow::KeyDown(uint32_t key, uint32_t)
{
    if (key != VK_RETURN)
        return false;
    EvChar('\r', 1);
    return true;
}

// The address of the script's wait predicate selects how the key is used. A key that no script
// waits for is still reported as handled and is dropped.
bool StreamWindow::EvChar(uint8_t character, uint32_t)
{
    const uint32_t handle = Handle();
    const auto& list = LoadedScripts();
    for (size_t i = 1; i < list.size(); ++i) {
        CommandFile* script = list[i].get();
        if (script->state != ScriptState::Waiting || script->waitValue != handle)
            continue;
        if (script->waitPredicate == &StreamCharWait) {
            Echo(character);
            // Cleared before Resume, because the delivery may destroy the window.
            inputCount_ = 0;
            Resume(character);
            return true;
        }
        if (script->waitPredicate == &StreamHexWait) {
            if (!std::isxdigit(character) && character != '\r') {
                inputCount_ = 0;
                // A key that is no hex digit is returned in the high byte: G, 0x47, arrives as
                // 0x4700. The script can tell it from a finished value, which lies between 0 and
                // 0xFF.
                Resume(static_cast<uint16_t>(character << 8));
                return true;
            }
            Echo(character);
            // Enter moves the output to a new line but does not end the wait; a first digit
            // already typed is kept.
            if (character == '\r')
                return true;
            if (inputCount_ == 1) {
                hex_[1] = static_cast<char>(character);
                inputCount_ = 0;
                // Digits 3 and F give the text 3F and so the value 63. The third element of hex_
                // stays zero and ends the string for stoul.
                Resume(static_cast<uint16_t>(std::stoul(hex_, nullptr, 16)));
                return true;
            }
            hex_[0] = static_cast<char>(character);
            inputCount_ = 1;
            continue;
        }
        if (script->waitPredicate == &StreamStringWait) {
            if (character != '\r') {
                // At 126 characters further keys are dropped without an echo, until Enter ends the
                // line.
                if (typing_.size() < 126) {
                    Echo(character);
                    typing_.push_back(static_cast<char>(character));
                    inputCount_ = static_cast<uint16_t>(typing_.size());
                }
                return true;
            }
            // Enter on an empty line prints a line break and keeps the script waiting, so a string
            // wait does not end with empty input.
            if (typing_.empty()) {
                Echo(character);
                return true;
            }
            // Stored before Resume, because the event carries just 0 and the text itself is read
            // through InputLine. This Enter is not echoed, so the next output continues on the
            // same line.
            inputLine_ = typing_;
            typing_.clear();
            inputCount_ = 0;
            Resume(0);
            return true;
        }
    }
    return true;
}

bool StreamWindow::Find(uint32_t id)
{
    switch (id) {
    case CM_STREAM_WRAP: ToggleWrap(); return true;
    case CM_STREAM_CLEAR: Clear(); return true;
    default: return BaseUserWindow::Find(id);
    }
}

// Has to run before a stream window can be made, since both creation functions look the kind up.
void RegisterStreamWindowKind()
{
    WindowKindDescr kind;
    kind.kind = StreamWindowKind;
    kind.title = "I/O Stream";
    kind.width = 28;
    kind.height = 5;
    kind.create = &CreateStreamWindow;
    kind.toolbar = IOStreamGadgets();
    kind.toolbarLocation = ToolbarTop;
    kind.titleBar = 1;
    RegisterWindowKind(kind);
    RegisterColorSet(g_streamColorSet);
}

StreamWindow* OpenStreamWindow(const std::string& title)
{
    // A window of the name whose close is pending is closed first; it is handed back only when
    // it refuses.
    for (PWindow* pane : ListedPanes())
        if (auto* stream = dynamic_cast<StreamWindow*>(pane);
            stream && stream->GetFrameTitle() == title && !SettlePendingClose(*stream))
            return stream;
    const WindowKindDescr* descr = GetWindowKindDescr(StreamWindowKind);
    if (!descr || !descr->create)
        return nullptr;
    descr->create();
    const auto panes = ListedPanes();
    // The create callback returns nothing, so this relies on a new pane being listed last. An
    // empty list or a last pane of another type gives null.
    auto* stream = panes.empty() ? nullptr : dynamic_cast<StreamWindow*>(panes.back());
    if (stream)
        stream->SetFrameTitle(title.c_str());
    return stream;
}
