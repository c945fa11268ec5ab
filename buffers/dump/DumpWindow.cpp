// The buffer dump window: painting, keys, commands, desktop state and the kind's registration.
#include "buffers/dump/DumpWindow.h"

#include "buffers/blockops/BlkOpsDlg.h"
#include "buffers/dump/DumpDialog.h"
#include "common/INIStream.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/ControlBars.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/QtText.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/PromptBox.h"
#include "programmer/Buffer.h"

#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <cstring>

namespace {

// DrawContents uses the status line pair for the header and the other pair for the rows.
ColorEntry g_dumpColors[] = {
    {"Background", RGB(255, 255, 255), 0, 0, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", RGB(0, 0, 0), 0, 0, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {"Status line background", RGB(0, 255, 255), 0, 0, 0, 0, 0, ColorStatusBackground, 0, 0, 0},
    {"Status line text", RGB(0, 0, 0), 0, 0, 0, 0, 0, ColorStatusText, 0, 0, 0},
    {},
};
ColorSet g_dumpColorSet{"Buffer Dump window colors", DumpWindowKind, g_dumpColors};

constexpr uint16_t kModifyHistory = 20632;
constexpr uint16_t kAddressHistory = 20631;

// Shared by typing (EvChar) and by ModifyAtCaret, so both refuse with the same message.
void ReportViewOnly()
{
    KindMessage("The 'View only' option is on; editing disabled", 0, "Error", MessageError);
}

} // namespace

// Sets up the keys and the four callables through which the window opens its prompts and dialogs.
// Their callers test them for being set before use, so each can be replaced or emptied. Tab with
// and without Shift runs the same command, since swapping between two fields has no direction.
DumpWindow::DumpWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
    // Accelerator table 22.
    accelerators = {
        {'S', Qt::ControlModifier, CmDumpSetup},        {'D', Qt::ControlModifier, CmDumpNewAddress},
        {'M', Qt::ControlModifier, CmDumpModifyData},   {0x0D, Qt::NoModifier, CmDumpModifyData},
        {'B', Qt::ControlModifier, CmDumpBlockOps},     {'P', Qt::ControlModifier, CmDumpSwapFields},
        {0x09, Qt::NoModifier, CmDumpSwapFields},       {0x09, Qt::ShiftModifier, CmDumpSwapFields},
        {'V', Qt::ControlModifier, CmDumpViewOnly},
    };
    promptValue = [](std::string& text) {
        char out[256] = {};
        // The zeroed buffer and the size less one keep the copy terminated; longer text is cut to
        // 255 characters. The caller's text changes only when the prompt is accepted.
        std::strncpy(out, text.c_str(), sizeof out - 1);
        if (!PromptString(out, "Modify memory", "Type new &value:", kModifyHistory, out))
            return false;
        text = out;
        return true;
    };
    promptAddress = [this](uint32_t& address) {
        const uint8_t space = model.BufferAndLevel;
        return PromptValue("Display from address", "Type new &address to display from:", &address, &space, 0,
                           kAddressHistory);
    };
    runSetup = [](DumpWindow& w) {
        // The dialog is given the model itself, so after an accepted setup CmSetup has only to lay
        // out and repaint.
        DumpDialog dialog(w.model, GetDialogParent());
        return dialog.Execute() == IDOK;
    };
    runBlockOps = [](DumpWindow& w) {
        // The host's callback holds a QPointer, which turns null when the window is destroyed, so
        // a late call does nothing.
        QPointer<DumpWindow> window(&w);
        BlkOpsDlg dialog(w.model.BufferAndLevel, DialogBlockOpHost([window](uint16_t id, uint32_t address) {
                             if (window)
                                 window->ShowAt(id, address);
                         }),
                         GetDialogParent());
        dialog.Execute();
    };
}

void DumpWindow::UpdateHeaderHeight()
{
    // One text line for the file, a second when the checksum is shown, and one pixel more: a
    // character height of 16 gives 33 or 17.
    grid.marginTop = grid.charHeight * (model.DisplayChecksum ? 2u : 1u) + 1;
}

// Finds the size of a new window before the final layout. The first Layout call settles the space
// and its unit, and the later Relayout replaces the provisional geometry with one for the size the
// window really got.
void DumpWindow::SetupWindow()
{
    PWindow::SetupWindow();
    UpdateHeaderHeight();
    UpdateFontMetrics();
    model.Layout(std::max<uint32_t>(grid.visibleColumns, 1));
    model.rows = std::max<uint32_t>(grid.visibleRows, 1);
    // Laying out for 1000 columns gives the cell and address widths, from which DumpInitialColumns
    // takes the width for eight units per line. The second layout is made for just that width.
    model.geometry = LayOutDump(model.Settings(), DumpInitialColumns(LayOutDump(model.Settings(), 1000)));
    SetSizeInChars(DumpInitialColumns(model.geometry), std::max<uint32_t>(grid.visibleRows, heightInChars));
    model.caretX = model.geometry.addressWidth;
    model.caretY = 0;
    SyncCaret();
    if (BaseWindow32* frame = Frame32())
        frame->setWindowIcon(SharedIcon(DumpWindowIcon()));
    // The cast gives null when there is no local toolbar, or one of another type, and the button
    // is then skipped.
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CmDumpViewOnly, model.ViewOnly);
    Relayout();
}

// Brings the header, font metrics, geometry, minimum width, scroll bar and title into line with
// each other. Call it after a change to the space, the formats or the font, since each of them can
// alter the cell widths.
void DumpWindow::Relayout()
{
    UpdateHeaderHeight();
    UpdateFontMetrics();
    model.Layout(std::max<uint32_t>(grid.visibleColumns, 1));
    model.rows = std::max<uint32_t>(grid.visibleRows, 1);
    // One attempt to grow. The second layout uses at least the needed columns, so the geometry is
    // usable even when the frame didn't get wider.
    if (!model.geometry.fits && IsSetUp()) {
        SetSizeInChars(model.geometry.neededColumns, std::max<uint32_t>(grid.visibleRows, 1));
        UpdateFontMetrics();
        model.Layout(std::max<uint32_t>(grid.visibleColumns, model.geometry.neededColumns));
    }
    // The narrowest window still shows the address and one unit (and a character of the ASCII field).
    const DumpGeometry& g = model.geometry;
    const int cw = static_cast<int>(grid.charWidth);
    // An address width of 10 and a unit width of 2 at 8 pixels per character need 96 pixels, plus
    // the scroll bar, the frame on both sides and one pixel. An ASCII field adds two characters
    // and one pixel.
    setMinimumWidth(verticalScrollBar()->sizeHint().width() + (g.addressWidth + g.unitWidth) * cw + 2 * frameWidth() + 1 +
                    (g.ascii ? 2 * cw + 1 : 0));
    UpdateThumb();
    Retitle();
}

// Runs on every paint that has a fitting layout, so the scroll bars are touched only when the
// range or the thumb differs, or when no range has been set yet.
void DumpWindow::UpdateThumb()
{
    // The thumb shows the start address's line; rows are always drawn from the top of the view.
    grid.StartItem = model.StartAddrVal / std::max<uint32_t>(model.LineStep(), 1);
    const uint32_t range = model.ScrollLines();
    if (range != grid.NumItems || grid.vPos != model.ThumbPosition(grid.vScale) || grid.vRange == 0)
        UpdateScrollBars(range, grid.visibleColumns, false);
}

void DumpWindow::Retitle()
{
    const std::string title = model.Title();
    // Painting and cursor keys call this often; the comparison avoids setting the same frame title
    // again.
    if (title != GetTitle())
        SetFrameTitle(title.c_str());
}

// Carries the model's caret to the base window. The base method is named explicitly because the
// override would write the same position back into the model and renew the title.
void DumpWindow::SyncCaret()
{
    PWindow::SetCaretPos(model.caretX, model.caretY);
}

// The opposite direction of SyncCaret: a position from outside, such as a mouse click, goes to
// both the model and the base, and the title then shows the new address.
void DumpWindow::SetCaretPos(int32_t column, int32_t row)
{
    model.caretX = column;
    model.caretY = row;
    PWindow::SetCaretPos(column, row);
    Retitle();
}

void DumpWindow::SetFont()
{
    PWindow::SetFont();
    Relayout();
}

bool DumpWindow::DeviceChanged()
{
    // Another chip can have other address ranges and units; the layout validates the id and the
    // start address against it.
    Relayout();
    Invalidate(false);
    return false;
}

// Lays out afresh on every paint, so a changed size, chip or buffer list is taken in before the
// rows are read. The header is drawn first, then the rows, then the line before the ASCII field.
void DumpWindow::DrawContents(QPainter& dc, uint32_t, uint32_t)
{
    model.Layout(std::max<uint32_t>(grid.visibleColumns, 1));
    model.rows = std::max<uint32_t>(grid.visibleRows, 1);
    if (!model.geometry.fits) {
        // Asked once per width: a frame that cannot grow must not paint in a loop.
        if (resizeAsked_ != model.geometry.neededColumns) {
            resizeAsked_ = model.geometry.neededColumns;
            SetSizeInChars(model.geometry.neededColumns, std::max<uint32_t>(grid.visibleRows, 1));
            Invalidate(false);
        }
        return;
    }
    // A layout that fits clears the mark, so the window can ask again if it is later made too
    // narrow.
    resizeAsked_ = 0;
    // The header: the file, then the checksum (kept until the sub-level is written).
    SetDCColors(dc, GetColor(ColorStatusText), GetColor(ColorStatusBackground));
    dc.fillRect(0, 0, viewport()->width(), static_cast<int>(grid.marginTop), ColorOf(GetColor(ColorStatusBackground)));
    // Text goes into the character cells the caret and the mouse use.
    const int width = viewport()->width(), cw = static_cast<int>(grid.charWidth), ch = static_cast<int>(grid.charHeight);
    cells_.Draw(dc, grid.CellX(0, true), grid.CellY(0, true), width, cw, ch, {model.FileLine()});
    if (model.DisplayChecksum)
        cells_.Draw(dc, grid.CellX(0), grid.CellY(1, true), width, cw, ch, {model.ChecksumLine()});
    UpdateThumb();
    SetDCColors(dc, GetColor(ColorText), GetColor(ColorBackground));
    const std::vector<std::string> rows = model.RowTexts();
    cells_.Draw(dc, grid.CellX(0), grid.CellY(0), width, cw, ch, rows);
    EraseBelow(dc, static_cast<uint32_t>(rows.size()));
    if (model.geometry.ascii) {
        // The middle of the column before the ASCII field: with asciiStart 40 and characters 8
        // pixels wide, 4 pixels into column 39.
        const int x = grid.CellX(model.geometry.asciiStart - 1) + static_cast<int>(grid.charWidth) / 2;
        dc.setPen(ColorOf(GetColor(ColorText)));
        dc.drawLine(x, static_cast<int>(grid.marginTop), x, viewport()->height());
    }
    Retitle();
}

// Takes scroll bar requests and also the scrolling keys, for which KeyDown passes position 0.
bool DumpWindow::VScrollHook(uint32_t code, uint32_t position)
{
    if (model.Scroll(code, position, grid.vScale)) {
        UpdateThumb();
        Invalidate(false);
    }
    return true;
}

bool DumpWindow::RButtonDown(uint32_t, const QPoint&)
{
    // The caret moves to the clicked cell first, so a command chosen afterwards acts on that unit.
    SetCaretPos(static_cast<int32_t>(grid.mouseColumn), static_cast<int32_t>(grid.mouseRow));
    return false;
}

bool DumpWindow::LButtonDown(uint32_t, const QPoint&)
{
    SetCaretPos(static_cast<int32_t>(grid.mouseColumn), static_cast<int32_t>(grid.mouseRow));
    return true;
}

bool DumpWindow::LButtonDblClk(uint32_t, const QPoint&)
{
    SetCaretPos(static_cast<int32_t>(grid.mouseColumn), static_cast<int32_t>(grid.mouseRow));
    ModifyAtCaret();
    return true;
}

// Turns a key into a scroll code where the view has to move, and leaves other keys to the base. Up
// and Down scroll only from the top and bottom rows; elsewhere they move the caret.
bool DumpWindow::KeyDown(uint32_t key, uint32_t)
{
    Retitle();
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    // UINT32_MAX stands for "no scrolling". The Ctrl cases must precede the plain page keys, or
    // Ctrl with Page Up would scroll one page and not go to the top.
    uint32_t code = UINT32_MAX;
    if (key == VK_UP && model.caretY == 0)
        code = ScrollLineUp;
    else if (key == VK_DOWN && model.caretY + 1 >= static_cast<int32_t>(model.rows))
        code = ScrollLineDown;
    else if (ctrl && (key == VK_HOME || key == VK_PRIOR))
        code = ScrollTop;
    else if (ctrl && (key == VK_END || key == VK_NEXT))
        code = ScrollBottom;
    else if (key == VK_PRIOR)
        code = ScrollPageUp;
    else if (key == VK_NEXT)
        code = ScrollPageDown;
    if (code == UINT32_MAX) {
        // The base's cursor keys move the caret by cells; the model follows it.
        int32_t x = 0, y = 0;
        // The base moves only its own caret in the grid, so the position is copied back; without
        // that, typing would go to the old cell.
        const bool handled = DefaultKeyDown(key);
        x = grid.CaretX;
        y = grid.CaretY;
        model.caretX = x;
        model.caretY = y;
        Retitle();
        return handled;
    }
    VScrollHook(code, 0);
    return true;
}

// Typing can scroll the view as well as change a unit, so the caret and thumb are updated too. The
// other windows are refreshed because they may show the same buffer.
void DumpWindow::AfterChange()
{
    SyncCaret();
    UpdateThumb();
    RefreshAllWindows(1);
    Invalidate(false);
    Retitle();
}

bool DumpWindow::EvChar(uint8_t character, uint32_t)
{
    // Keys reach only the focused pane; without a caret position there is nothing to type over.
    if (model.caretX < 0 || model.caretY < 0)
        return false;
    // Type turns the caret column into an address and a digit by the geometry, so this must match
    // the present width and space.
    model.Layout(std::max<uint32_t>(grid.visibleColumns, 1));
    switch (model.Type(static_cast<char>(character))) {
    case DumpModel::Typed::ViewOnly: ReportViewOnly(); return true;
    case DumpModel::Typed::Ignored: return false;
    case DumpModel::Typed::Moved:
        // A move at the end of the bottom row scrolls the view, so the rows are repainted even
        // though no data changed.
        SyncCaret();
        Invalidate(false);
        Retitle();
        return true;
    case DumpModel::Typed::Changed: AfterChange(); return true;
    }
    return false;
}

// What happens depends on the caret column: from two columns before the data onwards the unit is
// edited, further left a new address is asked for. Cancelling the value prompt returns at once,
// with nothing written.
void DumpWindow::ModifyAtCaret()
{
    const DumpGeometry& g = model.geometry;
    const int32_t x = model.caretX, y = model.caretY;
    if (x > g.addressWidth - 3) {
        if (model.ViewOnly == 1) {
            ReportViewOnly();
            return;
        }
        const uint32_t address = model.CaretAddress();
        if (address > model.LastAddress())
            return;
        // A bit has just two states, so it flips without a prompt.
        if (model.IsBitSpace()) {
            model.ToggleBit(address);
        } else {
            // Repeats until the text evaluates or the prompt is cancelled. After an error the text
            // is read from the buffer again, so the prompt starts with the unit's current value
            // and not with the rejected input.
            for (;;) {
                std::optional<std::string> text = model.EditText(address);
                if (!text || !promptValue || !promptValue(*text))
                    return;
                uint32_t value = 0;
                if (uint16_t error = model.EvaluateEdit(*text, model.DisplayFormat, value)) {
                    ErrorMsgId(error);
                    continue;
                }
                model.WriteUnit(address, value);
                break;
            }
        }
        RefreshAllWindows(1);
    } else {
        // The clicked row's address becomes the one asked for.
        const uint32_t old = model.StartAddrVal;
        uint32_t address = model.RowAddress(static_cast<uint32_t>(std::max(y, 0)));
        if (promptAddress && promptAddress(address)) {
            // The address asked for appears on the caret's row, not at the top: 0x100 on row 2
            // with 16 addresses per line starts the view at 0xE0. If the result is past the last
            // address, the old start is kept.
            model.StartAddrVal = address - static_cast<uint32_t>(std::max(y, 0)) * model.LineStep();
            if (model.StartAddrVal > model.LastAddress())
                model.StartAddrVal = old;
            Invalidate(false);
        } else {
            model.StartAddrVal = old;
        }
    }
    // The caret returns to the cell where the command began, whatever the prompt or the refresh
    // did to it meanwhile.
    model.caretX = x;
    model.caretY = y;
    SyncCaret();
    UpdateThumb();
    Invalidate(false);
}

void DumpWindow::CmSetup()
{
    if (runSetup && runSetup(*this)) {
        // New formats change the digit and address widths, so repainting alone would not be
        // enough.
        Relayout();
        Invalidate(false);
    }
}

void DumpWindow::CmNewAddress()
{
    uint32_t address = 0;
    if (promptAddress && promptAddress(address)) {
        // The address goes to the top row. It isn't checked here; the layout at the next paint
        // puts a start past the last address back to the first.
        model.StartAddrVal = address;
        Invalidate(false);
        UpdateThumb();
    }
}

void DumpWindow::CmBlockOperations()
{
    if (runBlockOps)
        runBlockOps(*this);
}

void DumpWindow::CmViewOnly()
{
    // Turns any nonzero value into 0, and 0 into 1. Keeping to these two matters because the
    // editing checks compare with 1.
    model.ViewOnly = model.ViewOnly ? 0 : 1;
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CmDumpViewOnly, model.ViewOnly);
}

// Used by the block operations dialog to show a place. The id is cut to 8 bits, and Relayout then
// validates it together with the address.
void DumpWindow::ShowAt(uint16_t id, uint32_t address)
{
    model.BufferAndLevel = static_cast<uint8_t>(id);
    model.StartAddrVal = address;
    Relayout();
    // Set after Relayout, because the address width can differ in the new space.
    model.caretX = model.geometry.addressWidth;
    model.caretY = 0;
    SyncCaret();
    Invalidate(false);
}

// Exchanges the current space and start address with the remembered pair, so a second call returns
// to the first view. The layout is renewed because the two spaces can have different units.
void DumpWindow::SwapViews()
{
    std::swap(model.StartAddrVal, model.secondAddress);
    // The two ids have different widths, 8 and 16 bits, so std::swap can't exchange them.
    uint16_t id = model.BufferAndLevel;
    model.BufferAndLevel = static_cast<uint8_t>(model.secondId);
    model.secondId = id;
    Relayout();
    Redraw();
}

void DumpWindow::UpdateLocalMenu(QMenu& popup)
{
    // The items come from the window's local-menu resource.
    for (QAction* action : popup.actions())
        if (action->data().isValid() && action->data().toUInt() == CmDumpViewOnly) {
            // Only a checkable action can show a check mark, so this comes before the state is
            // set.
            action->setCheckable(true);
            action->setChecked(model.ViewOnly != 0);
        }
}

// Carries out the window's commands; an id not handled here goes to the base class.
bool DumpWindow::Find(uint32_t id)
{
    switch (id) {
    case CmDumpSetup: CmSetup(); return true;
    case CmDumpNewAddress: CmNewAddress(); return true;
    case CmDumpModifyData: ModifyAtCaret(); return true;
    case CmDumpBlockOps: CmBlockOperations(); return true;
    case CmDumpSwapFields:
        model.SwapFields();
        SyncCaret();
        Retitle();
        return true;
    case CmDumpViewOnly: CmViewOnly(); return true;
    case CmBuffersChanged:
        // The shown buffer may no longer exist; the layout then falls back to id 0.
        Relayout();
        Invalidate(false);
        return true;
    default: break;
    }
    // Eight consecutive command ids select the ids 0 to 7: CmDumpSelectBuffer0 + 3 shows id 3. The
    // id must be set before FirstAddress is asked, which looks it up.
    if (id >= CmDumpSelectBuffer0 && id <= CmDumpSelectBuffer0 + 7) {
        model.BufferAndLevel = static_cast<uint8_t>(id - CmDumpSelectBuffer0);
        model.StartAddrVal = model.FirstAddress();
        Relayout();
        Invalidate(false);
        return true;
    }
    return PWindow::Find(id);
}

bool DumpWindow::FindEnabler(uint32_t id, bool& enabled)
{
    switch (id) {
    // This governs the command only. A double click reaches ModifyAtCaret directly, which is why
    // that method checks ViewOnly itself.
    case CmDumpModifyData: enabled = model.ViewOnly == 0 && model.CaretInData(); return true;
    case CmDumpSwapFields: enabled = model.geometry.ascii; return true;
    case CmDumpCaretInData: enabled = model.CaretInData(); return true;
    default: return PWindow::FindEnabler(id, enabled);
    }
}

// The names must stay the same as in LoadState, or a saved value isn't found again. The caret and
// the second view are not stored.
bool DumpWindow::SaveState(INIStream& ini)
{
    ini << INIPut("BufferAndLevel", model.BufferAndLevel) << INIPut("DisplayFormat", model.DisplayFormat)
        << INIPut("AddrDisplayFormat", model.AddrDisplayFormat) << INIPut("ReverseBytesOrder", model.ReverseBytesOrder)
        << INIPut("Signed", model.Signed) << INIPut("StartAddrVal", model.StartAddrVal)
        << INIPut("ViewOnly", model.ViewOnly) << INIPut("DisplayChecksum", model.DisplayChecksum);
    return true;
}

bool DumpWindow::LoadState(INIStream& ini)
{
    ini >> INIGet("BufferAndLevel", model.BufferAndLevel) >> INIGet("DisplayFormat", model.DisplayFormat) >>
        INIGet("AddrDisplayFormat", model.AddrDisplayFormat) >> INIGet("ReverseBytesOrder", model.ReverseBytesOrder) >>
        INIGet("Signed", model.Signed) >> INIGet("StartAddrVal", model.StartAddrVal) >>
        INIGet("ViewOnly", model.ViewOnly) >> INIGet("DisplayChecksum", model.DisplayChecksum);
    // The saved id and address may not match the present buffers and chip, so they are checked
    // before use.
    model.Validate();
    // Before setup there is no window size to lay out for; SetupWindow does the layout later with
    // the values loaded here.
    if (IsSetUp())
        Relayout();
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CmDumpViewOnly, model.ViewOnly);
    return true;
}

QPixmap DumpWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 23, 27);
    // The address column, the units and the line before the character field.
    for (int y = 6; y <= 24; y += 4) {
        p.fillRect(7, y, 4, 2, QColor(0, 0, 160));
        // Three marks at x = 13, 16 and 19, each 2 pixels wide, with one pixel between them.
        for (int x = 13; x <= 19; x += 3)
            p.fillRect(x, y, 2, 2, QColor(40, 40, 40));
    }
    p.drawLine(22, 5, 22, 26);
    return pixmap;
}

// NewDumpWindow looks the descriptor up by the same kind, so registration has to come before the
// first window is opened.
void RegisterDumpWindow()
{
    RegisterWindowKind({.kind = DumpWindowKind, .title = "Buffer Dump", .width = 50, .height = 8,
                        .menuText = "&Buffer Dump", .create = &::CreateDumpWindow, .toolbar = BufferDumpGadgets(),
                        .font = nullptr, .toolbarLocation = ToolbarTop, .titleBar = 1, .sortOrder = 254, .flags = 0},
                       g_dumpColorSet);
}

namespace {

// Builds a frame with one dump pane and displays it. The pane is returned so that the caller can
// set its space; the result is null when the kind has no descriptor or the main frame has no
// client area.
DumpWindow* NewDumpWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(DumpWindowKind);
    if (!descr || !Frame().client)
        return nullptr;
    auto* frame = new BaseWindow32(descr);
    auto* pane = new DumpWindow(descr);
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(true);
    return pane;
}

} // namespace

// Opens a window on the default space, so the pane returned isn't needed.
void CreateDumpWindow()
{
    NewDumpWindow();
}

// Reuses the first dump window that already shows the id and opens a new one only if there is
// none.
void ShowBufferDumpWindow(uint16_t id)
{
    auto& windows = WindowList();
    for (uint32_t i = 0; i < windows.count; ++i) {
        auto* dump = dynamic_cast<DumpWindow*>(windows[i]);
        if (dump && dump->model.BufferAndLevel == id) {
            if (BaseWindow32* frame = dump->Frame32()) {
                // A minimized frame has to be restored to become visible; raising it would not do
                // that.
                if (frame->isMinimized())
                    frame->showNormal();
                else
                    frame->raise();
                if (QMdiArea* area = frame->mdiArea())
                    area->setActiveSubWindow(frame);
            }
            return;
        }
    }
    if (DumpWindow* pane = NewDumpWindow()) {
        // The new window has been set up on id 0 by now, so changing the space requires a new
        // layout and a redraw.
        pane->model.BufferAndLevel = static_cast<uint8_t>(id);
        pane->model.StartAddrVal = pane->model.FirstAddress();
        pane->Relayout();
        pane->Redraw();
    }
}

// Enters the two functions in the shared hook table, through which other code can open dump
// windows without using this class.
void InstallDumpWindow()
{
    Neighbour::BufferFileServices& services = Neighbour::BufferFileHooks();
    services.showBufferDumpWindow = &::ShowBufferDumpWindow;
    services.createDumpWindow = &::CreateDumpWindow;
}
