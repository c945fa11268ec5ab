// The frame's bars: control bars with their buttons, the status line, and their layout.
#include "frame/main/ControlBars.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/FileHelpers.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/messages/BusyScope.h"
#include "frame/options/ColorSet.h"
#include "frame/main/MainMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/window/ActiveWindows.h"
#include "frame/window/QtText.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/StatusLine.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <optional>

#include <memory>

// Builds the main window's toolbars and status line and the panes' local toolbars from gadget
// tables, and keeps their buttons enabled or greyed. InstallControlBars hooks this into the frame:
// Application::InitMainWindow then creates the main bar through the factory, and the session hooks
// call the rebuild functions. The settings below are only read when bars are built or rebuilt, so
// a change shows after a rebuild. A pressed button goes to its own pane first, if it has one, then
// through RouteCommand. The busy box and the status text are drawn on each paint from the current
// state.
uint8_t EditToolbar = 0;
// 1 puts the status line at the bottom and 2 at the top; with any other value RebuildBars makes
// none.
uint32_t StatusLine = 1;
uint8_t FlatMainToolbar = 0;
uint8_t FlatLocalToolbars = 0;

namespace {

constexpr uint32_t kEditorKind = 27;
constexpr uint16_t kDataBreakRead = 20537, kDataBreakWrite = 20538;

// These guarded pointers turn null when the widget is deleted, whoever deletes it. The tests for
// an existing bar below depend on that.
QPointer<HControlBar> g_mainBar;
QPointer<HControlBar> g_editBar;
QPointer<StatusLineWindow> g_status;
MSControl* g_ready = nullptr; // lives as long as the main window
// Null means not shown; ShowRunningIndicator and the handler of the frame's destruction own the
// object.
MSControl* g_running = nullptr; // the running indicator while it is shown
// When the last idle pass of the script run that shows the indicator ran.
std::optional<std::chrono::steady_clock::time_point> g_runningPass;

QColor QColorOf(uint32_t c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor SysColor(uint32_t index)
{
    return QColorOf(GetSysColor(index));
}

// The frame's small interface font.
QFont StatusFont(bool bold = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

// Draws a shadow line with a highlight line under it, so it takes two pixel rows. That is the top
// margin of 2 that paintEvent checks for.
void EtchedHorizontal(QPainter& dc, int y, int x0, int x1)
{
    dc.setPen(SysColor(COLOR_BTNSHADOW));
    dc.drawLine(x0, y, x1, y);
    dc.setPen(SysColor(COLOR_BTNHIGHLIGHT));
    dc.drawLine(x0, y + 1, x1, y + 1);
}

} // namespace

// ---- HControlBar -------------------------------------------------------------------------------

HControlBar::HControlBar(QWidget* parentWindow, Qt::Orientation direction, uint32_t id)
    : parentWindow_(parentWindow), id_(id)
{
    // The tool bar base gets no Qt parent here. parentWindow_ only records which window the bar
    // serves; the widget parent comes when a layout takes the bar.
    setOrientation(direction);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 15));
    QFont f = font();
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    setFont(f);
    setObjectName(QStringLiteral("bar%1").arg(id));
    // The button that shows the buttons that do not fit takes the one shared icon of its kind.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setIcon(SharedIcon(direction == Qt::Horizontal ? QStyle::SP_ToolBarHorizontalExtensionButton
                                                             : QStyle::SP_ToolBarVerticalExtensionButton));
}

bool HControlBar::IsFrameBar() const
{
    // The first test keeps a bar without a window from matching a main window that does not exist,
    // since both would be null. The editor toolbar counts as a frame bar too.
    return parentWindow_ && parentWindow_ == MainWindow();
}

bool HControlBar::Flat() const
{
    return IsFrameBar() ? FlatMainToolbar != 0 : FlatLocalToolbars != 0;
}

void HControlBar::SetMargins(int top, int bottom)
{
    // The margins also choose the decoration: paintEvent draws the etched line only for a top of 2
    // and the lower shadow line only for a bottom of 1.
    top_ = top;
    bottom_ = bottom;
    setContentsMargins(0, top, 0, bottom);
}

void HControlBar::Clear()
{
    // clear() takes only the actions off the bar. The widgets are deleted from the gadget records,
    // which must therefore be emptied last.
    clear();
    for (Gadget& g : gadgets_)
        delete g.widget;
    gadgets_.clear();
}

void HControlBar::Build(const GadgetDescr* table)
{
    // Starting from an empty bar lets Build be called again with another table. A null table
    // leaves the bar empty.
    Clear();
    const bool flat = Flat();
    for (const GadgetDescr* g = table; g && !IsTableEnd(*g); ++g) {
        if (g->bitmap == GadgetSeparator) {
            auto* gap = new QWidget;
            // For a separator the command field holds the size of the gap in pixels, not a command
            // id.
            if (orientation() == Qt::Horizontal)
                gap->setFixedWidth(g->command);
            else
                gap->setFixedHeight(g->command);
            addWidget(gap);
            gadgets_.push_back({*g, gap});
            continue;
        }
        // Data breaks are never available in this edition.
        if (g->bitmap == kDataBreakRead || g->bitmap == kDataBreakWrite)
            continue;
        auto* button = new QToolButton;
        button->setIcon(SharedIcon(ToolbarBitmap(g->bitmap)));
        button->setIconSize(QSize(16, 15));
        button->setCheckable(g->type == GadgetTwoState);
        button->setAutoRepeat(false);
        // A click must not take the focus from the window that the command is meant for.
        button->setFocusPolicy(Qt::NoFocus);
        if (g->tip)
            button->setToolTip(ToQ(PickLangText(g->tip)));
        // The id is copied because the handler runs long after this loop has moved on.
        const uint16_t command = g->command;
        connect(button, &QToolButton::clicked, this, [this, command] { Pressed(command); });
        addWidget(button);
        // After adding: the tool bar makes every button it takes flat.
        button->setAutoRaise(flat);
        gadgets_.push_back({*g, button});
    }
    adjustSize();
    // Needs the finished gadget list, so it comes after the loop.
    CalcButtonsWidth();
}

void HControlBar::Pressed(uint16_t command)
{
    ApWindow* frame = MainWindow();
    // A local toolbar offers the command to its own pane, which need not be the active one. Only
    // if the pane declines does the command take the usual route.
    if (!IsFrameBar())
        if (auto* pane = dynamic_cast<PWindow*>(parentWindow_); pane && pane->EvCommand(command, false))
            return;
    if (frame)
        RouteCommand(*frame, command);
}

QToolButton* HControlBar::Button(uint16_t command) const
{
    // Separators are skipped because their command field is a size that could equal an id.
    // Everything else that Build records is a QToolButton, which makes the cast valid.
    for (const Gadget& g : gadgets_)
        if (g.descr.bitmap != GadgetSeparator && g.descr.command == command)
            return static_cast<QToolButton*>(g.widget);
    return nullptr;
}

void HControlBar::SetButtonDown(uint16_t command, uint16_t down)
{
    if (QToolButton* b = Button(command)) {
        // Qt ignores setChecked on a button that is not checkable, so a plain button is made
        // checkable first.
        b->setCheckable(true);
        b->setChecked(down != 0);
    }
}

void HControlBar::RemoveGadget(uint16_t bitmap)
{
    // Removes the first button with this bitmap number whose standardImage is 0; a gadget with a
    // standard image may carry the same number and is left alone.
    for (auto it = gadgets_.begin(); it != gadgets_.end(); ++it)
        if (it->descr.bitmap != GadgetSeparator && it->descr.bitmap == bitmap && it->descr.standardImage == 0) {
            delete it->widget;
            gadgets_.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
}

void HControlBar::Invalidate(bool /*erase*/)
{
    update();
}

void HControlBar::Update()
{
    EnableButtons();
    Invalidate(false);
    // Paints at once, before control returns to the event loop. Refresh does the same work but
    // leaves the painting to the next paint event.
    repaint();
}

void HControlBar::Refresh()
{
    EnableButtons();
    update();
}

void HControlBar::EnableButtons()
{
    ApWindow* frame = MainWindow();
    auto* pane = IsFrameBar() ? nullptr : dynamic_cast<PWindow*>(parentWindow_);
    for (const Gadget& g : gadgets_) {
        if (g.descr.bitmap == GadgetSeparator || !g.widget)
            continue;
        bool enabled = true;
        // A local bar asks its own pane only, while a frame bar goes through the whole chain of
        // CommandEnabled. A button for which neither exists stays enabled.
        if (pane)
            pane->FindEnabler(g.descr.command, enabled);
        else if (frame)
            enabled = CommandEnabled(*frame, g.descr.command);
        // This runs on idle passes, so only buttons whose state has changed are touched.
        if (g.widget->isEnabled() != enabled)
            g.widget->setEnabled(enabled);
    }
}

bool HControlBar::IdleAction(long /*count*/)
{
    EnableButtons();
    // False asks for no further idle pass.
    return false;
}

void HControlBar::CalcButtonsWidth()
{
    int width = 1;
    for (const Gadget& g : gadgets_) {
        width += orientation() == Qt::Horizontal ? g.widget->sizeHint().width() : g.widget->sizeHint().height();
        if (g.descr.bitmap == GadgetSeparator)
            width += 1;
    }
    // Kept as the left limit of the busy box, so that the box does not cover the buttons.
    buttonsWidth_ = width;
}

int HControlBar::ButtonsRight() const
{
    // Takes the larger of the summed size hints and the far edge of the visible gadgets.
    // QRect::right() is the last pixel inside, hence the +1: a button at 10 with width 23 has
    // right() 32 and ends at 33.
    int right = buttonsWidth_;
    for (const Gadget& g : gadgets_)
        if (!g.widget->isHidden())
            right = std::max(right, orientation() == Qt::Horizontal ? g.widget->geometry().right() + 1
                                                                     : g.widget->geometry().bottom() + 1);
    return right;
}

void HControlBar::paintEvent(QPaintEvent* event)
{
    QToolBar::paintEvent(event);
    QPainter dc(this);
    const QRect r = rect();
    if (top_ == 2)
        EtchedHorizontal(dc, 0, 0, r.width() - 1);
    if (bottom_ == 1) {
        dc.setPen(SysColor(COLOR_BTNSHADOW));
        dc.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
    }
    // The busy box belongs to the main bar alone; the editor toolbar is also a frame bar but has
    // another id.
    if (IsFrameBar() && id_ == MainControlBarId)
        if (const MSControl* scope = InnermostBusyScope()) {
            dc.setFont(StatusFont());
            const QString text = ToQ(PickLangText(scope->text.c_str()));
            const QFontMetrics fm(dc.font());
            const int innerHeight = r.height() - top_ - bottom_;
            const BusyBoxLayout box =
                LayOutBusyBox(r.width(), innerHeight, fm.horizontalAdvance(text), fm.height(), buttonsWidth_);
            // Clears everything right of the buttons before the box is drawn. On a bar narrower
            // than its buttons the width is held at 0 instead of going negative.
            dc.fillRect(QRect(buttonsWidth_, top_, std::max(r.width() - buttonsWidth_, 0), innerHeight),
                        SysColor(COLOR_BTNFACE));
            const QRect boxRect(box.left, top_, box.width, innerHeight);
            dc.fillRect(boxRect, QColorOf(scope->background));
            dc.setPen(SysColor(COLOR_BTNSHADOW));
            dc.drawLine(boxRect.topLeft(), boxRect.topRight());
            dc.drawLine(boxRect.topLeft(), boxRect.bottomLeft());
            dc.setPen(QColorOf(scope->foreground));
            // Text drawn at a point sits on its baseline, so the ascent is added to get from the
            // top of the text to that line.
            dc.drawText(QPoint(box.left + box.inset, top_ + box.inset + fm.ascent()), text);
        }
    // Comes last so that a derived bar draws over the finished background.
    PaintMore(dc);
}

void HControlBar::keyPressEvent(QKeyEvent* event)
{
    // The bar handles no keys itself; the window it serves gets them as if they had been typed
    // there.
    if (parentWindow_)
        QCoreApplication::sendEvent(parentWindow_, event);
}

void HControlBar::keyReleaseEvent(QKeyEvent* event)
{
    if (parentWindow_)
        QCoreApplication::sendEvent(parentWindow_, event);
}

void HControlBar::mousePressEvent(QMouseEvent* event)
{
    QToolBar::mousePressEvent(event);
    if (IsFrameBar() || event->button() != Qt::LeftButton)
        return;
    // The empty part of a local toolbar (or a separator) drags the window it belongs to.
    QWidget* hit = childAt(event->position().toPoint());
    if (hit && qobject_cast<QToolButton*>(hit))
        return;
    // The bar may sit several widgets deep, so the parents are climbed up to the MDI child window.
    // Without one there is nothing to drag.
    QWidget* w = parentWidget();
    while (w && !qobject_cast<QMdiSubWindow*>(w))
        w = w->parentWidget();
    if (!w)
        return;
    dragged_ = w;
    // Mixes global and parent coordinates on purpose: the difference cancels out when moving.
    // Pressed at (500,300) with the window at (40,20), the offset is (460,280); with the mouse at
    // (510,305) the window goes to (50,25).
    dragOffset_ = event->globalPosition().toPoint() - w->pos();
}

void HControlBar::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_)
        dragged_->move(event->globalPosition().toPoint() - dragOffset_);
    QToolBar::mouseMoveEvent(event);
}

void HControlBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends the drag; until then every mouse move over the bar shifts the window.
    dragged_ = nullptr;
    QToolBar::mouseReleaseEvent(event);
}

BusyBoxLayout LayOutBusyBox(int innerWidth, int innerHeight, int textWidth, int textHeight, int buttonsWidth)
{
    // The inset centres the text vertically and is used again on both sides of it. A height of 20
    // with text 14 high and 60 wide gives inset 3 and width 66. Text as high as the bar or higher
    // gets no inset.
    const int inset = textHeight < innerHeight ? (innerHeight - textHeight) / 2 : 0;
    const int width = textWidth + 2 * inset;
    // The busy text never covers the buttons.
    const int left = std::max(innerWidth - width, buttonsWidth);
    return {left, inset, width};
}

// ---- EControlBar -------------------------------------------------------------------------------

EControlBar::EControlBar(QWidget* frame) : HControlBar(frame, Qt::Horizontal, EditControlBarId)
{
    // Gives the bar both decoration lines. While it exists the main bar above gives up its lower
    // line, so the two do not double up.
    SetMargins(2, 1);
}

void EControlBar::PaintMore(QPainter& dc)
{
    // The insert mode and the editor's status text are shown only while an editor window is
    // active.
    KindedWindow* active = GetActivePWindow();
    if (!active || active->WindowKind() != kEditorKind)
        return;
    dc.setFont(StatusFont());
    const QFontMetrics fm(dc.font());
    const int y = (height() - fm.height()) / 2;
    const int x = ButtonsRight() + 8;
    dc.setPen(QColor(0, 0, 255));
    dc.drawText(QPoint(x, y + fm.ascent()), Neighbour::ActiveEditorInsertMode() ? " Insert " : " Overwrite ");
    // Measured with the longer of the two words, so the divider and the text after it stay put
    // when the mode changes.
    const int line = x + fm.horizontalAdvance(QStringLiteral(" Overwrite ")) + 4;
    dc.setPen(SysColor(COLOR_BTNSHADOW));
    dc.drawLine(line, 0, line, height());
    dc.setPen(SysColor(COLOR_BTNHIGHLIGHT));
    dc.drawLine(line + 1, 0, line + 1, height());
    dc.setPen(QColor(0, 0, 128));
    dc.drawText(QPoint(line + 9, y + fm.ascent()), ToQ(Neighbour::EditorStatusText));
}

// ---- StatusLineWindow --------------------------------------------------------------------------

StatusLineWindow::StatusLineWindow(QWidget* parent) : QWidget(parent)
{
    setFont(StatusFont());
    // One spare pixel above and one below the text; paintEvent starts the text at row 1
    // accordingly.
    setFixedHeight(QFontMetrics(font()).height() + 2);
}

QSize StatusLineWindow::sizeHint() const
{
    return QSize(200, QFontMetrics(font()).height() + 2);
}

void StatusLineWindow::paintEvent(QPaintEvent*)
{
    const QRect r = rect();
    // The line is drawn off screen and copied in one step, which avoids flicker. The size is at
    // least 1 by 1 because a painter cannot work on an empty pixmap.
    QPixmap off(r.size().expandedTo(QSize(1, 1)));
    off.fill(QColorOf(GetKindColor(MiscColorSetKind, StatusBackgroundColor)));
    QPainter dc(&off);
    dc.setFont(font());
    const QFontMetrics fm(dc.font());
    ApWindow* frame = MainWindow();
    // The text is fetched on every paint. ApWindowZENTA returns its last text while a driver
    // operation runs, so a paint then does not ask for the device and version texts.
    const std::string text = frame ? frame->StatusLineText() : std::string();
    int x = 2;
    for (const StatusPiece& piece : SplitStatusText(text)) {
        dc.setPen(QColorOf(GetKindColor(MiscColorSetKind, piece.colorId)));
        const QString q = ToQ(piece.text);
        dc.drawText(QPoint(x, 1 + fm.ascent()), q);
        // After the loop x is the end of the whole text, which PlanStatusPaint needs to place the
        // web address and the figure.
        x += fm.horizontalAdvance(q);
    }
    const QFont bold = StatusFont(true);
    const QString web = ToQ(WebAddress());
    // Measured in bold because it is drawn in bold.
    const int webWidth = QFontMetrics(bold).horizontalAdvance(web);
    const QPixmap figure0 = StatusFigureBitmap(22206);
    const StatusPaintPlan plan =
        PlanStatusPaint(StatusLineAnimation(), r.width(), x, webWidth, figure0.width(), Cockroach != 0);
    if (plan.drawWeb) {
        dc.setFont(bold);
        dc.setPen(QColorOf(plan.webColor));
        dc.drawText(QRect(0, 0, r.width(), r.height()), Qt::AlignRight | Qt::AlignTop, web);
    }
    if (plan.drawFigure) {
        const QPixmap figure = plan.figureFrame ? StatusFigureBitmap(22207) : figure0;
        dc.drawPixmap(plan.figureX, (r.height() - figure.height()) / 2, figure);
    }
    // The painter must let go of the pixmap before the pixmap is copied to the widget.
    dc.end();
    QPainter(this).drawPixmap(0, 0, off);
}

// ---- Layout ------------------------------------------------------------------------------------

HControlBar* MainControlBar() { return g_mainBar; }
// Null while the editor toolbar is switched off.
HControlBar* EditorControlBar() { return g_editBar; }
StatusLineWindow* StatusLineWidget() { return g_status; }

namespace {

// Made while no editor toolbar exists, so it goes first under the menu.
void MakeMainBar(ApWindow& frame)
{
    auto* bar = new HControlBar(&frame, Qt::Horizontal, MainControlBarId);
    // The lowest bar carries the bottom line, so the main bar has it only when no editor toolbar
    // follows.
    bar->SetMargins(2, g_editBar ? 0 : 1);
    bar->Build(MainGadgets());
    frame.addToolBar(Qt::TopToolBarArea, bar);
    g_mainBar = bar;
}

} // namespace

void CreateMainControlBar(ApWindow& frame)
{
    MakeMainBar(frame);
    // A second main window must not leave the first one's indicator behind.
    delete g_ready;
    g_ready = new MSControl("Ready ", RGB(0, 128, 0), RGB(255, 255, 255), false, false, 21664);
    // Both indicators go with the frame, the later one first. The handler captures nothing, since
    // the pointers are file-level.
    QObject::connect(&frame, &QObject::destroyed, [] {
        delete g_running;
        g_running = nullptr;
        delete g_ready;
        g_ready = nullptr;
    });
    frame.setWindowIcon(SharedIcon(ProgramIcon()));
}

void ShowRunningIndicator(bool shown)
{
    // Asking for the state that already holds does nothing, so repeated calls neither leak an
    // indicator nor delete one twice.
    if (shown == (g_running != nullptr))
        return;
    if (shown) {
        // Forgets the time of an earlier run, so the first pass of this one is due at once.
        g_runningPass.reset();
        g_running = new MSControl("Running", RGB(128, 0, 0), RGB(255, 255, 255), false, false, 21664);
    } else {
        delete g_running;
        g_running = nullptr;
    }
}

bool RunningIndicatorShown()
{
    return g_running != nullptr;
}

bool RunningPassDue()
{
    // Without the indicator there is no limit and no time is recorded.
    if (!g_running)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (g_runningPass && now - *g_runningPass < std::chrono::milliseconds(kRunningPassIntervalMs))
        return false;
    // The answer true also starts the next interval, so the caller should ask only when it is
    // ready to run the pass.
    g_runningPass = now;
    return true;
}

void RebuildBars(ApWindow& frame)
{
    if (EditToolbar && !g_editBar) {
        auto* bar = new EControlBar(&frame);
        const GadgetDescr* table = EditorToolbarTable();
        // The editor's own table is preferred; the built-in one stands in when there is none.
        bar->Build(table ? table : EditorGadgets());
        // The break puts the editor toolbar on a row of its own below the main bar.
        frame.addToolBarBreak(Qt::TopToolBarArea);
        frame.addToolBar(Qt::TopToolBarArea, bar);
        g_editBar = bar;
    } else if (!EditToolbar && g_editBar) {
        frame.removeToolBar(g_editBar);
        // Deleting the bar also nulls the guarded pointer, so the margin choice below sees that it
        // is gone.
        delete g_editBar;
    }
    if (g_mainBar)
        g_mainBar->SetMargins(2, g_editBar ? 0 : 1);

    // The status line is always made anew. The old one is taken out of the frame before it is
    // deleted, and the deletion leaves g_status null if no new one follows.
    StatusLineWindow* old = g_status;
    frame.SetStatusLine(nullptr, StatusLinePlace::None);
    delete old;
    if (StatusLine == 1 || StatusLine == 2) {
        g_status = new StatusLineWindow;
        frame.SetStatusLine(g_status, StatusLine == 1 ? StatusLinePlace::Bottom : StatusLinePlace::Top);
    }
}

void RebuildControlBars(ApWindow& frame, bool recreateLocal, bool recreateMain)
{
    if (recreateMain && g_mainBar) {
        // The editor toolbar has to go first, because MakeMainBar appends to the top area and
        // would otherwise land below it. RebuildBars then puts it back if the setting is on.
        if (g_editBar) {
            frame.removeToolBar(g_editBar);
            delete g_editBar;
        }
        frame.removeToolBar(g_mainBar);
        delete g_mainBar;
        MakeMainBar(frame);
        RebuildBars(frame);
    }
    if (recreateLocal)
        for (PWindow* pane : ListedPanes())
            if (pane->localToolbar) {
                // Toggled off and on again, the pane ends in the state it had, but with a toolbar
                // built from the current settings.
                pane->ToggleToolbar();
                pane->ToggleToolbar();
            }
}

void InstallControlBars()
{
    // Must run before Application::InitMainWindow, which asks for this factory once, while
    // creating the window.
    SetMainControlBarFactory(&CreateMainControlBar);
    // The hooks look up g_mainBar at each call, so they keep working after the bar is rebuilt and
    // do nothing while there is none.
    FrameHooks().refreshControlBar = [] {
        if (g_mainBar)
            g_mainBar->Update();
    };
    FrameHooks().barsIdle = [] {
        if (g_mainBar)
            g_mainBar->IdleAction(0);
    };
    SessionHooks().rebuildBars = &RebuildBars;
    SessionHooks().rebuildControlBars = &RebuildControlBars;
    SetLocalToolbarFactory([](PWindow& pane, Qt::Orientation direction) -> QWidget* {
        const WindowKindDescr* kind = GetWindowKindDescr(pane.Id);
        auto* bar = new HControlBar(&pane, direction, pane.Id);
        bar->SetMargins(FlatLocalToolbars ? 2 : 0, 0);
        // A kind that is unknown or has no toolbar table still gets a bar, only without buttons.
        bar->Build(kind && kind->toolbar ? kind->toolbar : EmptyGadgets());
        return bar;
    });
}
