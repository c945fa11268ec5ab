// ConsoleWindow: paints the console list on a pane and answers its two commands.
#include "frame/messages/ConsoleWindow.h"

#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/dialog/ControlIds.h"
#include "platform/help/HelpService.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace {

// Shows the shared console list in a pane and keeps the pane's scroll state in step with it.
// AddConsoleMessage puts a message into TheConsoleList and refreshes a window if one is found;
// painting reads the list directly, so the window holds no text of its own. view_ works on the
// grid's positions and counts, and UpdateScrollBars then carries the counts to the scroll bars, so
// the two calls belong together in that order. OpenConsoleWindow builds nothing without a kind
// descriptor, which RegisterFrameWindowKinds supplies.
ColorEntry g_consoleColors[] = {
    {"Background", 0, 1, 1, COLOR_WINDOW, 0, 0, ConsoleView::ColorBackground, 0, 0, 0},
    {"Information Text", 0, 1, 1, COLOR_WINDOWTEXT, 0, 0, ConsoleView::ColorInformation, 0, 0, 0},
    {"Error Text", RGB(255, 0, 0), 0, 0, 0, 0, 0, ConsoleView::ColorError, 0, 0, 0},
    {"User output", RGB(0, 0, 255), 0, 0, 0, 0, 0, ConsoleView::ColorUserOutput, 0, 0, 0},
    {"Active field background", 0, 0, 0, 0, ConsoleView::ColorBackground, 1, ConsoleView::ColorActiveBackground, 0, 0, 0},
    {"Active field text", 0, 0, 0, 0, ConsoleView::ColorInformation, 1, ConsoleView::ColorActiveText, 0, 0, 0},
    {},
};

ColorSet g_consoleColorSet{"Console window", ConsoleWindowKind, g_consoleColors};

// The kind's accelerators, for as long as no resource table gives them.
const PaneAccelerator kConsoleKeys[] = {
    {'C', Qt::ControlModifier, CM_CONSOLE_CLEAR},
    {VK_RETURN, Qt::NoModifier, CM_CONSOLE_HELP},
    {VK_F1, Qt::AltModifier, CM_CONSOLE_HELP},
};

constexpr uint32_t kContextHelpText = 5336; // "Help on message\tAlt+F1"

} // namespace

ConsoleWindow::ConsoleWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
    // Lines listed before the window existed count as shown, so IdleAction sees a difference only
    // once the list's count changes.
    view_.shownCount = TheConsoleList().Count();
    // Keys that the base class has already filled in win; the built-in table is a fallback.
    if (accelerators.empty())
        accelerators.assign(std::begin(kConsoleKeys), std::end(kConsoleKeys));
    contextHelpText = kContextHelpText;
    grid.Set(PaneHorizontalKeys, true);
}

void ConsoleWindow::SetupWindow()
{
    // A repeated call must not run the base set-up and view_.Setup a second time.
    if (IsSetUp())
        return;
    PWindow::SetupWindow();
    view_.Setup(TheConsoleList(), grid);
    UpdateScrollBars(grid.NumItems, grid.NumHItems, false);
}

// Reads nothing from the stream and reports success whatever it holds.
bool ConsoleWindow::LoadState(INIStream&)
{
    // The saved top line and left column belonged to the list of another run.
    grid.StartItem = 0;
    grid.StartHItem = 0;
    UpdateScrollBars(0, 0, false);
    return true;
}

void ConsoleWindow::SizeChanged(QPainter& dc)
{
    PWindow::SizeChanged(dc);
    Refresh();
}

void ConsoleWindow::Refresh()
{
    view_.Refresh(TheConsoleList(), grid);
    UpdateScrollBars(grid.NumItems, grid.NumHItems, false);
    // Inside a paint (the first one refreshes) the paint under way draws the new state.
    if (PaintInProgress())
        Invalidate(false);
    else
        Redraw();
}

void ConsoleWindow::CmClear()
{
    // The view gets the list and the grid together, so the scroll state does not go on pointing at
    // lines that are gone.
    view_.Clear(TheConsoleList(), grid);
    UpdateScrollBars(0, 0, false);
    Invalidate(false);
}

bool ConsoleWindow::CommandsEnabled() const
{
    return !TheConsoleList().Empty();
}

void ConsoleWindow::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    const ConsoleList& list = TheConsoleList();
    const uint32_t background = GetColor(ConsoleView::ColorBackground);
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        const size_t line = static_cast<size_t>(grid.StartItem) + row;
        if (line >= list.Count())
            break;
        const std::string text = ConsoleView::VisiblePart(list, line, grid.StartHItem);
        // The colours are set anew for each line, because neighbouring lines can be of different
        // kinds.
        SetDCColors(dc, GetColor(ConsoleView::TextColorOfKind(list[line].kind)), background);
        PutLine(dc, 0, row, text.c_str(), row);
    }
}

bool ConsoleWindow::LButtonDown(uint32_t, const QPoint&)
{
    SelectLineAtMouse();
    return true;
}

bool ConsoleWindow::LButtonDblClk(uint32_t, const QPoint&)
{
    // Selects nothing itself: the help shown is that of the line which is current in the grid.
    ContextHelp();
    return true;
}

void ConsoleWindow::ContextHelp()
{
    if (std::optional<uint16_t> help = view_.CurrentHelpId(TheConsoleList(), grid))
        CallWinHelp(*help, HELP_CONTEXT);
}

bool ConsoleWindow::Find(uint32_t id)
{
    // Only the clear command is carried out here; the help command goes on to the base class,
    // although FindEnabler rules on both.
    if (id == CM_CONSOLE_CLEAR) {
        CmClear();
        return true;
    }
    return PWindow::Find(id);
}

bool ConsoleWindow::FindEnabler(uint32_t id, bool& enabled)
{
    if (id == CM_CONSOLE_CLEAR || id == CM_CONSOLE_HELP) {
        enabled = CommandsEnabled();
        return true;
    }
    return PWindow::FindEnabler(id, enabled);
}

bool ConsoleWindow::IdleAction(long count)
{
    // The base class decides the return value; the catch-up below does not change it.
    const bool result = PWindow::IdleAction(count);
    // A minimised Console is not refreshed as messages arrive; without this its scroll state
    // would leave the newer lines out of reach until the next message.
    if (view_.shownCount != TheConsoleList().Count() && IsSetUp() && !FrameMinimised())
        Refresh();
    return result;
}

void AddConsoleMessage(const char* text, uint32_t kindIndex, uint32_t helpId)
{
    // Listed first, so that the refresh below already finds the new line, and listed even when no
    // window is open. A null text becomes an empty line; the help id is cut to 16 bits, so 65537
    // would arrive as 1.
    LogConsoleMessage(TheConsoleList(), text ? text : "", static_cast<uint8_t>(kindIndex), static_cast<uint16_t>(helpId));
    if (auto* console = dynamic_cast<ConsoleWindow*>(FindWindowByKind(ConsoleWindowKind, false)))
        console->Refresh();
}

void OpenConsoleWindow()
{
    // A result of 0 ends the call here; any other result leads on to building a new window.
    if (ActivateWindowByKind(ConsoleWindowKind) == 0)
        return;
    const WindowKindDescr* descr = GetWindowKindDescr(ConsoleWindowKind);
    if (!Frame().client || !descr)
        return;
    // The frame takes its place in the main window's MDI area as it is made.
    auto* frame = new BaseWindow32(descr);
    frame->SplitPane(new ConsoleWindow(descr), nullptr, SplitNone, 50);
    frame->Display(true);
}

ColorSet& ConsoleColorSet()
{
    return g_consoleColorSet;
}

void RegisterFrameWindowKinds()
{
    RegisterWindowKind({.kind = ConsoleWindowKind, .title = "Console", .width = 62, .height = 6,
                        .menuText = "&Console", .create = &OpenConsoleWindow, .toolbar = ConsoleGadgets(),
                        .font = nullptr, .toolbarLocation = 1, .titleBar = 1, .sortOrder = 170,
                        .flags = WindowKindSingle}, g_consoleColorSet);
}
