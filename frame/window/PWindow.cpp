// PWindow: construction, lifecycle, the command path, fonts, colours and the local toolbar.
#include "frame/window/PWindow.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/TraceLog.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/DebuggerServices.h"
#include "frame/window/HoverPopup.h"
#include "frame/window/LocalMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/QtText.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "platform/help/HelpService.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>

namespace {

// Both are set from outside and may stay empty: a pane then gets a plain QToolBar and no
// accelerators. The accelerator loader is asked in the constructor, so it has to be installed
// before the panes are created.
LocalToolbarFactory g_toolbarFactory;
PaneAcceleratorLoader g_acceleratorLoader;

QFont QFontOf(const FontSpec& desc)
{
    QFont f(ToQ(desc.face));
    // A size of zero or less becomes 10 points, because Qt refuses such sizes. Weights are reduced
    // to two: 600 gives normal, 700 gives bold.
    f.setPointSize(desc.pointSize > 0 ? desc.pointSize : 10);
    f.setWeight(desc.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(desc.italic);
    if (desc.fixedPitch) {
        f.setFixedPitch(true);
        // The style hint steers Qt to a typewriter face when the named one is not installed, which
        // keeps the cells even.
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

} // namespace

void SetLocalToolbarFactory(LocalToolbarFactory factory) { g_toolbarFactory = std::move(factory); }
void SetPaneAcceleratorLoader(PaneAcceleratorLoader loader) { g_acceleratorLoader = std::move(loader); }

QColor ColorOf(uint32_t c)
{
    // The red byte is the lowest one: 0x000000FF is pure red, 0x00FF0000 pure blue.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

PWindow::PWindow(const WindowKindDescr* descr, QWidget* parent) : QAbstractScrollArea(parent), descr_(descr)
{
    // A null description is replaced by a shared default one, so the other methods use descr_
    // without a test. The pointer is kept, not the contents, so a description passed in must
    // outlive the pane.
    static const WindowKindDescr none{};
    if (!descr_)
        descr_ = &none;
    widthInChars = descr_->width;
    heightInChars = descr_->height;
    Title = descr_->titleBar;
    Toolbar = descr_->toolbarLocation;
    // The kind serves as the pane's id and, until someone changes it, as the id of its local menu.
    // The colour set and accelerators are looked up by it just below.
    Id = localMenuId = descr_->kind;
    colorSet = FindColorSet(Id);
    if (g_acceleratorLoader)
        accelerators = g_acceleratorLoader(Id);
    fontDesc = descr_->font ? *descr_->font : SystemFixedFontSpec();
    LoadFontFromDesc();
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Moves are needed with no button pressed as well, or a resting mouse would go unnoticed.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so painting has to cover the whole area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(100, 100);
    hoverTimer_.setSingleShot(true);
    QObject::connect(&hoverTimer_, &QTimer::timeout, this, [this] { EvTimer(1); });
    // actionTriggered reports what the user does to a bar, not setValue calls, so ApplyScrollBars
    // moving the thumb does not come back through here.
    QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
                     [this](int action) { OnScrollAction(true, action); });
    QObject::connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
                     [this](int action) { OnScrollAction(false, action); });
    QObject::connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnThumbReleased(true); });
    QObject::connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnThumbReleased(false); });
    const char* title = PickLangText(descr_->title ? descr_->title : "");
    FrameTrace(Format("PWindow(), id=%u, title=%s", Id, title).c_str());
}

PWindow::~PWindow()
{
    FrameTrace(Format("~PWindow(), id=%u", Id).c_str());
    DestroyCaret();
    StopHover();
    // Whatever happened to CleanupWindow, a destroyed pane is never left listed.
    WindowList().Detach(this);
    // frame_ is a plain pointer used even this late, so it must be null or still point to a living
    // frame when the pane goes.
    if (frame_)
        frame_->panes.Detach(this);
}

void PWindow::LoadFontFromDesc()
{
    font = QFontOf(fontDesc);
    QAbstractScrollArea::setFont(font);
    viewport()->setFont(font);
}

// Replaces the font but leaves the cell sizes as they were; SetFont or UpdateFontMetrics has to
// follow before the grid fits the new font.
void PWindow::ApplyFont(const FontSpec& desc)
{
    fontDesc = desc;
    LoadFontFromDesc();
}

void PWindow::SetTitleFrame(BaseWindow32* frame, PFrameWindow* paneFrame)
{
    frame_ = frame;
    paneFrame_ = paneFrame;
}

// Runs once, normally from the first showEvent. CleanupWindow does not reset setUp_, so a pane
// that was cleaned up is not set up again by being shown.
void PWindow::SetupWindow()
{
    if (setUp_)
        return;
    FrameTrace("SetupWindow()");
    // Set before the work starts: a show event arriving meanwhile does not enter again, and
    // UpdateScrollBars passes its values on to the real bars only once this is true.
    setUp_ = true;
    cleanedUp_ = false;
    WindowList().Add(this);
    if (frame_ && frame_->panes.IndexOfPtr(this) == SContainer::NotFound)
        frame_->panes.Add(this);
    setFocus(Qt::OtherFocusReason);
    // A font in the kind's description wins over one given earlier by ApplyFont; without it the
    // earlier font stays.
    fontDesc = descr_->font ? *descr_->font : fontDesc;
    LoadFontFromDesc();
    if (descr_->toolbarLocation == ToolbarNone)
        Toolbar = ToolbarNone;
    else
        CreateToolbarIfWanted();
    // The cell size must be known before SetSizeInChars, which multiplies the columns and rows by
    // it.
    UpdateFontMetrics();
    SetSizeInChars(widthInChars, heightInChars);
    // A kind without a title bar: hidden, and Title says so (toggling would leave it 1).
    if (descr_->titleBar == 0 && frame_) {
        frame_->SetTitleBar(false);
        Title = 0;
    }
}

// The flag lets a second call return at once, so the lists are detached from here a single time
// per set-up.
void PWindow::CleanupWindow()
{
    if (cleanedUp_)
        return;
    FrameTrace("CleanupWindow()");
    cleanedUp_ = true;
    // While the main frame is being destroyed the lists stay as they are; the destructor
    // still takes the pane out.
    if (!::Frame().frameDestroyed)
        WindowList().Detach(this);
    if (frame_)
        frame_->panes.Detach(this);
}

void PWindow::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!setUp_)
        SetupWindow();
}

void PWindow::closeEvent(QCloseEvent* event)
{
    // A pane standing alone closes as its frame would.
    if (!CanClose()) {
        event->ignore();
        return;
    }
    QAbstractScrollArea::closeEvent(event);
}

bool PWindow::MainWindowReady() const
{
    // Without a main window (panes on their own, as in tests) there is nothing to wait for.
    ApWindow* main = MainWindow();
    return !main || !::Frame().frameDestroyed;
}

void PWindow::Invalidate(bool /*erase*/)
{
    if (MainWindowReady())
        viewport()->update();
}

void PWindow::Redraw()
{
    if (MainWindowReady())
        viewport()->repaint();
}

void PWindow::Update(bool /*erase*/)
{
    Invalidate(false);
    viewport()->repaint();
}

bool PWindow::DeviceChanged()
{
    Invalidate(false);
    return false;
}

void PWindow::FocusChanged(QWidget* focused)
{
    // Focus may sit on the pane or on its viewport, and both count as the pane. A negative CaretX
    // means there is no caret to place; focus anywhere else takes the caret away.
    if (focused == this || focused == viewport()) {
        if (grid.CaretX >= 0)
            SetCaretPos(grid.CaretX, grid.CaretY);
    } else {
        DestroyCaret();
    }
}

std::string PWindow::GetTitle() const
{
    // The title is kept by the window around the pane: the frame if there is one, else the MDI
    // child. Only a pane without either uses its own window title.
    QWidget* top = frame_ ? static_cast<QWidget*>(frame_) : ChildFrame();
    std::string title = FromQ(top ? top->windowTitle() : windowTitle());
    // The limit counts bytes of the converted text, not characters of the QString.
    if (title.size() > 512)
        title.resize(512);
    return title;
}

void PWindow::SetFrameTitle(const char* text)
{
    QWidget* top = frame_ ? static_cast<QWidget*>(frame_) : ChildFrame();
    if (top)
        top->setWindowTitle(ToQ(text ? text : ""));
}

bool PWindow::HasFocus() const
{
    return hasFocus() || viewport()->hasFocus();
}

void PWindow::CmTitle()
{
    if (frame_)
        frame_->ToggleTitleBar();
    // Flips even without a frame, so the field keeps following the command; any nonzero value
    // becomes 0.
    Title = Title ? 0 : 1;
}

void PWindow::Inspect()
{
    DbgInspect(MainWindow(), "");
}

void PWindow::AddWatch()
{
    if (ApWindow* main = MainWindow())
        main->AddWatchForActive();
}

void PWindow::Calculator()
{
    Neighbour::RunCalculator();
}

bool PWindow::EvCommand(uint32_t id, bool fromAccelerator)
{
    if (TraceFlag())
        TraceCommand(id);
    // Only accelerators are checked against the enablers here. LocalMenu::Show has already tested
    // the state of a menu item, and an id without an enabler entry goes straight to Find.
    if (fromAccelerator) {
        bool enabled = true;
        if (FindEnabler(id, enabled) && !enabled)
            return true; // a disabled command's accelerator is swallowed
    }
    return Find(id);
}

bool PWindow::Find(uint32_t id)
{
    switch (id) {
    case CM_HELPONWINDOW: {
        uint32_t kind = Id;
        // In a frame with several panes help opens for the kind of the first pane, whichever pane
        // got the command.
        if (frame_ && frame_->panes.count)
            kind = frame_->panes[0]->Id;
        CallWinHelp(kind, HELP_CONTEXT);
        return true;
    }
    case CM_CONTEXTHELP:
        ContextHelp();
        return true;
    case CM_TITLE:
        CmTitle();
        return true;
    case CM_TOOLBAR:
        ToggleToolbar();
        return true;
    case CM_FONT: {
        bool proportional = (descr_->flags & WindowKindProportional) != 0;
        // No choice leaves the font alone. After a choice the font is loaded first, since SetFont
        // measures the loaded font and hands fontDesc to the other panes.
        if (std::optional<FontSpec> chosen = RunChooseFont(this, &fontDesc, proportional)) {
            fontDesc = *chosen;
            LoadFontFromDesc();
            SetFont();
        }
        return true;
    }
    case CM_PANELOCALMENU:
        // Opens the menu one cell in from the corner: with cells of 8 x 16 that is the point (8,
        // 16).
        OpenLocalMenu(QPoint(static_cast<int>(grid.charWidth), static_cast<int>(grid.charHeight)));
        return true;
    case CM_REDRAWTEST:
        RedrawTest(5000);
        return true;
    default:
        return false;
    }
}

bool PWindow::HasAccelerator(uint32_t virtualKey, Qt::KeyboardModifiers modifiers) const
{
    // The mask drops the other modifiers, such as the keypad flag. The three that remain must
    // match exactly: an entry for Ctrl+F1 does not answer Ctrl+Shift+F1.
    const Qt::KeyboardModifiers mask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    return virtualKey && std::any_of(accelerators.begin(), accelerators.end(), [&](const Accelerator& a) {
        return a.key == virtualKey && (a.modifiers & mask) == (modifiers & mask);
    });
}

bool PWindow::PreProcessMsg(uint32_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    for (const Accelerator& a : accelerators) {
        if (a.key == virtualKey && (a.modifiers & mask) == (modifiers & mask)) {
            // The first matching entry wins, and the key counts as used even if its command is
            // disabled or nobody handles it.
            EvCommand(a.command, true);
            return true;
        }
    }
    return false;
}

void PWindow::TraceCommand(uint32_t id)
{
    // The command's text as the local menu shows it, when the menu has one.
    LocalMenu menu(this, 0);
    menu.AddSharedItems();
    const std::string menuText = menu.CommandText(id).substr(0, 128);
    const std::string text = FromQ(windowTitle()).substr(0, 256);
    FrameTrace(Format("  '%s' wnd command: \"%s\" (%u)", text, menuText, id).c_str());
}

void PWindow::SetFont()
{
    // The frame's first pane gives its font to the others.
    if (frame_ && frame_->panes.count && frame_->panes[0] == this) {
        // Each of the others gets the description and runs its own SetFont. That does not spread
        // further, because none of them is the frame's first pane.
        for (PWindow* other : frame_->panes) {
            if (other == this)
                continue;
            other->fontDesc = fontDesc;
            other->LoadFontFromDesc();
            other->SetFont();
        }
    }
    UpdateFontMetrics();
    if (grid.CaretX >= 0 && grid.Has(PaneOwnsCaret)) {
        // The caret has to be made anew for the changed cell size. Its cell is copied first, so it
        // returns to the same place whatever the calls in between do to the grid.
        int32_t x = grid.CaretX, y = grid.CaretY;
        DestroyCaret();
        ShowCaret(0, 0);
        SetCaretPos(x, y);
    }
    Invalidate(true);
}

void PWindow::SelectFont(QPainter& dc)
{
    dc.setFont(font);
}

void PWindow::ColorsChanged()
{
    QPalette pal = viewport()->palette();
    QColor bg = ColorOf(GetColor(ColorBackground));
    // Nothing happens when the background is unchanged, which spares a full repaint.
    if (pal.color(QPalette::Window) != bg) {
        pal.setColor(QPalette::Window, bg);
        viewport()->setPalette(pal);
        if (MainWindowReady())
            Update(true);
    }
}

uint32_t PWindow::GetColor(uint16_t id) const
{
    // Without a colour set each id yields 0, which ColorOf turns into black.
    return colorSet ? colorSet->GetColor(id) : 0;
}

QFont PWindow::MakeFontVariant(const QFont& base, bool bold, bool italic) const
{
    QFont f(base);
    // Weight and slant are replaced, not added: a bold base with bold false comes out normal.
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

// ---- Local toolbar ------------------------------------------------------------------------

namespace {

// A kind without a create function takes the position of its frame's first pane's kind.
uint8_t AdjustedPosition(const PWindow& pane, uint8_t position)
{
    const WindowKindDescr* d = pane.Descr();
    if (d && !d->create && pane.Frame32() && pane.Frame32()->panes.count) {
        PWindow* first = pane.Frame32()->panes[0];
        if (first != &pane && first->Descr()) {
            position = first->Descr()->toolbarLocation;
            // The borrowed position is also written to the kind's registered description, so it
            // reaches beyond this pane to whoever reads that description later.
            if (WindowKindDescr* own = GetWindowKindDescr(d->kind))
                own->toolbarLocation = position;
        }
    }
    return position;
}

} // namespace

void PWindow::CreateToolbarIfWanted()
{
    CreateToolbar(descr_->toolbarLocation);
}

void PWindow::CreateToolbar(uint8_t position)
{
    position = AdjustedPosition(*this, position);
    // Zero and ToolbarNone (5) both fall outside 1 to 4 and mean no bar.
    if (position < ToolbarTop || position > ToolbarRight) {
        Toolbar = ToolbarNone;
        return;
    }
    // The position is recorded even when there is no pane frame, so the field can name a side
    // while localToolbar is still null.
    Toolbar = position;
    if (!paneFrame_)
        return; // no frame to carry it
    // Top (1) and bottom (2) lie flat; left (3) and right (4) stand upright.
    const Qt::Orientation direction = position <= static_cast<uint8_t>(ToolbarBottom) ? Qt::Horizontal : Qt::Vertical;
    QWidget* bar = g_toolbarFactory ? g_toolbarFactory(*this, direction) : nullptr;
    if (!bar) {
        auto* tb = new QToolBar;
        tb->setOrientation(direction);
        bar = tb;
    }
    localToolbar = bar;
    // Insert makes the pane frame the bar's parent; localToolbar is a plain pointer to it, which
    // ToggleToolbar clears when it deletes the bar.
    paneFrame_->Insert(*bar, position);
}

void PWindow::ToggleToolbar()
{
    if (!localToolbar) {
        const uint8_t position = descr_->toolbarLocation;
        // A kind that normally has no toolbar gets one at the top when the user asks for it.
        CreateToolbar(position == ToolbarNone ? static_cast<uint8_t>(ToolbarTop) : position);
    } else {
        // The frame finds its record by the widget's address, so the bar is taken out before it is
        // deleted.
        if (paneFrame_)
            paneFrame_->RemoveChild(localToolbar);
        delete localToolbar;
        localToolbar = nullptr;
        Toolbar = ToolbarNone;
    }
    if (paneFrame_)
        paneFrame_->Layout();
}

void PWindow::SetToolbarPosition(uint8_t position)
{
    position = AdjustedPosition(*this, position);
    if (position == ToolbarNone || position < ToolbarTop || position > ToolbarNone) {
        if (localToolbar)
            ToggleToolbar();
        Toolbar = ToolbarNone;
        return;
    }
    // Nothing to do when the bar is already there. If Toolbar names this side but no bar exists,
    // the code goes on and creates one.
    if (localToolbar && position == Toolbar)
        return;
    // A bar is not moved but removed and built again, since its direction may change. Removal sets
    // Toolbar to ToolbarNone, so the new position is stored afterwards.
    if (localToolbar)
        ToggleToolbar();
    Toolbar = position;
    CreateToolbar(position);
}

// ---- Sizes ----------------------------------------------------------------------------------

bool PWindow::FrameDisplayed() const
{
    return frame_ ? frame_->displayed != 0 : isVisible();
}

void PWindow::UpdateFontMetrics()
{
    QFontMetrics fm(font);
    // Height and width are kept at 1 or more, so a cell never has an empty side.
    grid.charHeight = static_cast<uint32_t>(std::max(fm.height(), 1));
    // One cell width serves drawing, the caret, hit testing and overlays. A fixed-pitch font's
    // cell is its real advance (its average width may be a pixel off, which drifts a column
    // every few characters); PutTextEx puts each character into its cell when the font's own
    // advances would not land there.
    const int advance = QFontInfo(font).fixedPitch() ? fm.horizontalAdvance(QLatin1Char('0')) : fm.averageCharWidth();
    grid.charWidth = static_cast<uint32_t>(std::max(advance, 1));
    // Before the frame is displayed the viewport has no meaningful size yet, and the client area
    // that SetSizeInChars worked out stays in force.
    if (FrameDisplayed()) {
        const QRect r = viewport()->rect();
        grid.client = {0, 0, r.width(), r.height()};
    }
    grid.ComputeVisible();
    if (grid.Has(PaneOwnsCaret)) {
        // A smaller view may no longer hold the caret's cell, so it is clamped before the caret is
        // placed again.
        grid.ClampCaret();
        if (grid.CaretX >= 0)
            SetCaretPos(grid.CaretX, grid.CaretY);
    }
    UpdateScrollBars(grid.NumItems, grid.NumHItems, false);
}

void PWindow::UpdateScrollBars(uint32_t lines, uint32_t width, bool keepInRange)
{
    grid.UpdateScrollBars(lines, width, keepInRange);
    // Before set-up only the grid's numbers change; the real bars follow once setUp_ is true.
    if (setUp_)
        ApplyScrollBars();
}

void PWindow::ApplyScrollBars()
{
    settingBars_ = true;
    QScrollBar* v = verticalScrollBar();
    // The range goes in before the value: Qt cuts a value to the current range, so the other order
    // could stop the thumb at the old end.
    v->setRange(0, static_cast<int>(grid.vRange));
    v->setPageStep(static_cast<int>(std::max<uint32_t>(grid.visibleRows, 1)));
    // A thumb held by the mouse stays under it; its release puts the bar where the view is.
    if (!v->isSliderDown())
        v->setValue(static_cast<int>(grid.vPos));
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, static_cast<int>(grid.hRange));
    h->setPageStep(static_cast<int>(std::max<uint32_t>(grid.visibleColumns, 1)));
    if (!h->isSliderDown())
        h->setValue(static_cast<int>(grid.hPos));
    settingBars_ = false;
}

void PWindow::SetSizeInChars(uint32_t columns, uint32_t rows)
{
    widthInChars = columns;
    heightInChars = rows;
    // For 80 columns of 8 pixels without margins this gives 642, the last 2 pixels being a fixed
    // addition.
    int w = static_cast<int>(columns * grid.charWidth + grid.marginLeft + grid.marginRight + 2);
    int h = static_cast<int>(rows * grid.charHeight + grid.marginTop + grid.marginBottom + 2);
    // The scroll bars the text needs at the new size are added to it, so that they take none
    // of the cells asked for; a bar that the old size showed and the new one does not is left out.
    uint32_t textLines = 0, textWidth = 0;
    TextExtentAt(columns, textLines, textWidth);
    const double vScale = textLines < ScrollUnitLimit ? 1.0 : static_cast<double>(textLines) / ScrollUnitLimit;
    // Very wide text is measured in coarser units: once past the limit, a width of 40000 gives
    // 40000 >> 15 = 1, so the divisor is 2 and 20000 units are compared with the columns. Below
    // the limit the divisor is 1.
    const uint32_t hDivisor = textWidth < ScrollUnitLimit ? 1 : (textWidth >> 15) + 1;
    auto shown = [](Qt::ScrollBarPolicy policy, bool needed) {
        return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && needed);
    };
    int paneW = w, paneH = h;
    if (shown(verticalScrollBarPolicy(), textLines / vScale > rows))
        paneW += verticalScrollBar()->sizeHint().width();
    if (shown(horizontalScrollBarPolicy(), textWidth / hDivisor > columns))
        paneH += horizontalScrollBar()->sizeHint().height();
    wantedSize_ = QSize(paneW, paneH);
    updateGeometry();
    if (!FrameDisplayed()) {
        // Nothing is on the screen to measure yet, so the grid gets the size without the scroll
        // bars' share, which is the room left for the text.
        grid.client = {0, 0, w, h};
    } else if (frame_) {
        // The frame grows or shrinks by the pane's difference: a pane 600 wide that should be 642
        // adds 42, and the frame's own borders need not be known.
        frame_->ResizeBy(paneW - width(), paneH - height());
    }
    // Comes last, so that the visible rows and columns and the scroll bars are worked out from the
    // new client area.
    UpdateFontMetrics();
}

QSize PWindow::sizeHint() const
{
    // Until SetSizeInChars has run wantedSize_ is invalid and Qt's own hint is used.
    return wantedSize_.isValid() ? wantedSize_ : QAbstractScrollArea::sizeHint();
}

void PWindow::EvSize()
{
    // The old counts are read first, because UpdateFontMetrics overwrites them and the growth is
    // judged against them.
    const uint32_t rows = grid.visibleRows, columns = grid.visibleColumns;
    UpdateFontMetrics();
    // Grown (maximised, say) while scrolled, the view would keep hiding the first lines with no
    // scroll bar left to reach them.
    const bool grew = grid.visibleRows > rows || grid.visibleColumns > columns;
    if (grew && grid.Has(PaneKeepInRange) && grid.FillView())
        UpdateScrollBars(grid.NumItems, grid.NumHItems, false);
    const bool wasIconic = grid.Has(PaneIconic);
    const bool iconic = FrameMinimised();
    grid.Set(PaneIconic, iconic);
    if (iconic)
        caretShown_ = false;
    // Coming back from the minimised state repaints at once; other size changes just schedule a
    // paint.
    if (wasIconic && !iconic)
        Update(true);
    else
        Invalidate(false);
}

void PWindow::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    EvSize();
}

void PWindow::scrollContentsBy(int, int)
{
    // The grid repaints from its own top line and left column.
}

bool PWindow::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the pane
}
