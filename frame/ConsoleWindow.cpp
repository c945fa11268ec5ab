// ConsoleWindow: paints the console list and routes its two commands.
#include "frame/ConsoleWindow.h"

#include "common/LangText.h"
#include "frame/ApWindow.h"
#include "frame/ColorSet.h"
#include "frame/QtText.h"
#include "frame/UtilityOps.h"
#include "platform/help/HelpService.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Draws the shared console list in a scroll area and keeps the view's line numbers, the scroll
// bars and the two actions in step with it. AddConsoleMessage appends to the list and refreshes
// the window it finds; Refresh settles the view first, then sets the bars from it and schedules a
// repaint. User scrolling runs the other way, from the bars through scrollContentsBy into the
// view. The window holds no lines itself, so one opened late shows what the list still has.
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

// The Windows colour value keeps red in its lowest byte, the reverse of Qt's packed form, so the
// channels are taken out one by one.
QColor ToQColor(uint32_t c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor ConsoleColor(uint16_t id)
{
    return ToQColor(g_consoleColorSet.GetColor(id));
}

// Prefers the font set for the window kind. The horizontal scroll range is counted in widths of
// "0", so it is exact only with a fixed-pitch font.
QFont ConsoleFont()
{
    const WindowKindDescr* d = GetWindowKindDescr(ConsoleWindowKind);
    if (d && d->font) {
        QFont font(ToQ(d->font->face), d->font->pointSize);
        font.setBold(d->font->weight >= 700);
        font.setItalic(d->font->italic);
        font.setStyleHint(QFont::TypeWriter);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

ConsoleWindow::ConsoleWindow(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(ConsoleFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    help_ = new QAction(ToQ(LoadResString(5336)), this);
    help_->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F1), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limits the keys to this window and its children, so that Return keeps its meaning in other
    // panes.
    help_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    help_->setData(static_cast<uint>(CM_CONSOLE_HELP));
    connect(help_, &QAction::triggered, this, [this] { ContextHelp(); });
    addAction(help_);
    clear_ = new QAction(ToQ(PickLangText("&Clear window\tCtrl+C")), this);
    clear_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    clear_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    clear_->setData(static_cast<uint>(CM_CONSOLE_CLEAR));
    connect(clear_, &QAction::triggered, this, [this] { CmClear(); });
    addAction(clear_);
    // Must come before UpdateScrollBars, which copies the top line and left column from the view
    // into the bars.
    view_.Setup(TheConsoleList());
    UpdateScrollBars();
    UpdateEnablers();
}

// At least 1, because VisibleRows and RowAt divide by it.
int ConsoleWindow::LineHeight() const
{
    return std::max(1, fontMetrics().height());
}

// Counts whole rows only: a viewport 100 pixels high with 16-pixel lines gives 6. The minimum of 1
// keeps the newest line reachable in a very low window.
size_t ConsoleWindow::VisibleRows() const
{
    return static_cast<size_t>(std::max(1, viewport()->height() / LineHeight()));
}

size_t ConsoleWindow::RowAt(int y) const
{
    return static_cast<size_t>(std::max(0, y) / LineHeight());
}

void ConsoleWindow::UpdateScrollBars()
{
    const ConsoleList& list = TheConsoleList();
    size_t rows = VisibleRows();
    int lines = static_cast<int>(list.Count());
    verticalScrollBar()->setRange(0, std::max(0, lines - static_cast<int>(rows)));
    verticalScrollBar()->setPageStep(static_cast<int>(rows));
    int columns = std::max(1, viewport()->width() / std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(list.Width()) - columns));
    horizontalScrollBar()->setPageStep(columns);
    // Held back for the two setValue calls: the first would otherwise run scrollContentsBy, which
    // copies both bars and would overwrite the view's left column with the horizontal bar's old
    // value.
    QSignalBlocker blockV(verticalScrollBar());
    QSignalBlocker blockH(horizontalScrollBar());
    verticalScrollBar()->setValue(static_cast<int>(view_.topLine));
    horizontalScrollBar()->setValue(static_cast<int>(view_.leftColumn));
}

void ConsoleWindow::UpdateEnablers()
{
    bool on = CommandsEnabled();
    help_->setEnabled(on);
    clear_->setEnabled(on);
}

bool ConsoleWindow::CommandsEnabled() const
{
    return !TheConsoleList().Empty();
}

void ConsoleWindow::Refresh()
{
    view_.Refresh(TheConsoleList(), VisibleRows());
    UpdateScrollBars();
    UpdateEnablers();
    viewport()->update();
}

void ConsoleWindow::CmClear()
{
    // Empties the shared list itself, not just this window's view of it; UpdateEnablers then turns
    // both actions off because no line is left.
    view_.Clear(TheConsoleList());
    UpdateScrollBars();
    UpdateEnablers();
    viewport()->update();
}

void ConsoleWindow::ContextHelp()
{
    if (std::optional<uint16_t> help = view_.CurrentHelpId(TheConsoleList()))
        CallWinHelp(*help, HELP_CONTEXT);
}

void ConsoleWindow::paintEvent(QPaintEvent*)
{
    const ConsoleList& list = TheConsoleList();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ConsoleColor(ConsoleView::ColorBackground));
    const int h = LineHeight();
    const int ascent = fontMetrics().ascent();
    // One row more than fits, so that a line cut off by the bottom edge is still drawn in part.
    const size_t rows = VisibleRows() + 1;
    for (size_t r = 0; r < rows; ++r) {
        size_t line = view_.topLine + r;
        if (line >= list.Count())
            break;
        int y = static_cast<int>(r) * h;
        QColor text = ConsoleColor(ConsoleView::TextColorOfKind(list[line].kind));
        // The current line takes both its colours from the active pair, so its kind does not show
        // while it is selected.
        if (line == view_.currentLine) {
            painter.fillRect(0, y, viewport()->width(), h, ConsoleColor(ConsoleView::ColorActiveBackground));
            text = ConsoleColor(ConsoleView::ColorActiveText);
        }
        painter.setPen(text);
        // drawText expects the baseline, hence the ascent added to the top of the row.
        painter.drawText(2, y + ascent, ToQ(ConsoleView::VisiblePart(list, line, view_.leftColumn)));
    }
}

void ConsoleWindow::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The row count depends on the height, so the ranges must be worked out again. In a new window
    // this can already do the scroll to the end that Setup prepared.
    Refresh();
}

void ConsoleWindow::mousePressEvent(QMouseEvent* event)
{
    // A click below the last line selects nothing and leaves the current line as it was.
    if (view_.SelectRow(TheConsoleList(), RowAt(event->position().toPoint().y())))
        viewport()->update();
    event->accept();
}

void ConsoleWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Needs no row lookup: the first press of the double click has already made the line under the
    // mouse current.
    ContextHelp();
    event->accept();
}

void ConsoleWindow::scrollContentsBy(int, int)
{
    // The bars hold their new values when Qt calls this, so the distances are ignored and the
    // whole viewport is repainted.
    view_.topLine = static_cast<size_t>(verticalScrollBar()->value());
    view_.leftColumn = static_cast<size_t>(horizontalScrollBar()->value());
    viewport()->update();
}

void ConsoleWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // LogConsoleMessage can fill the list without refreshing a window, so the actions are checked
    // again before the menu shows them.
    UpdateEnablers();
    QMenu menu(this);
    menu.addAction(help_);
    menu.addAction(clear_);
    menu.exec(event->globalPos());
}

void AddConsoleMessage(const char* text, uint32_t kindIndex, uint32_t helpId)
{
    // Null text becomes one empty line. The kind is cut to 8 bits and the help id to 16, so larger
    // values would wrap.
    LogConsoleMessage(TheConsoleList(), text ? text : "", static_cast<uint8_t>(kindIndex), static_cast<uint16_t>(helpId));
    if (auto* console = dynamic_cast<ConsoleWindow*>(FindWindowByKind(ConsoleWindowKind, false)))
        console->Refresh();
}

void OpenConsoleWindow()
{
    // 0 means that an open Console was brought to the top and none has to be created.
    if (ActivateWindowByKind(ConsoleWindowKind) == 0)
        return;
    QMdiArea* client = Frame().client;
    if (!client)
        return;
    auto* console = new ConsoleWindow;
    QMdiSubWindow* frame = client->addSubWindow(console);
    // Closing deletes the frame together with the console inside it; the lines survive in the
    // shared list.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    const WindowKindDescr* d = GetWindowKindDescr(ConsoleWindowKind);
    frame->setWindowTitle(ToQ(PickLangText(d ? d->title : "Console")));
    if (d) {
        QFontMetrics fm(console->font());
        // The registered size is in characters. With 8-pixel digits and a 16-pixel font height, 62
        // by 6 gives 496 by 96, and the added pixels make it 536 by 156.
        int width = static_cast<int>(d->width) * fm.horizontalAdvance(QLatin1Char('0'));
        int height = static_cast<int>(d->height) * fm.height();
        frame->resize(width + 40, height + 60);
    }
    frame->show();
    console->Refresh();
}

ColorSet& ConsoleColorSet()
{
    return g_consoleColorSet;
}

// Supplies the title and the character size that OpenConsoleWindow reads back through
// GetWindowKindDescr.
void RegisterFrameWindowKinds()
{
    WindowKindDescr console;
    console.kind = ConsoleWindowKind;
    console.title = "Console";
    console.width = 62;
    console.height = 6;
    console.menuText = "&Console";
    console.create = &OpenConsoleWindow;
    console.toolbarLocation = 1;
    console.titleBar = 1;
    console.sortOrder = 170;
    console.flags = WindowKindSingle;
    RegisterWindowKind(console);
    RegisterColorSet(g_consoleColorSet);
}
