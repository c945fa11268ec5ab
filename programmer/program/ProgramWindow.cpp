// The Program window, its registration and the hooks that reach it.
#include "programmer/program/ProgramWindow.h"

#include "common/LangText.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/window/QtText.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/WindowKinds.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/DeviceSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/InfoWindow.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramEngine.h"

#include <QEvent>
#include <QPainter>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPointer<ProgramWindow> g_window;

// The background entry's id is the one every kind's set gives its background.
ColorEntry g_programColors[] = {
    {"Background", RGB(255, 255, 255), 0, 0, COLOR_WINDOW, 0, 0, 20771, 0, 0, 0},
    {},
};
ColorSet g_programColorSet{"Program window colors", ProgramWindowKind, g_programColors};

} // namespace

ProgramWindow::ProgramWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
    g_window = this;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowTitle(ToQ(PickLangText("Program")));
    sheet_ = new DlgProgram(this);
    // Clicks and wheel turns on the pages stay there: the pane's own mouse handling is for text.
    sheet_->setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QVBoxLayout(viewport());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet_);
    stop_ = ProgramTab()->StopButton();
    stop_->setEnabled(false);
    // The Stop button follows the Run button, whose place it takes during a run. Hidden, Run
    // keeps its place, so that the buttons beside it do not move under Stop.
    QPushButton* run = ProgramTab()->RunButton();
    QSizePolicy policy = run->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    run->setSizePolicy(policy);
    run->installEventFilter(this);
    // Every size change of the window, and every change of what the sheet needs, fits the frame.
    viewport()->installEventFilter(this);
    DeviceChanged();
}

ProgramWindow::~ProgramWindow()
{
    if (g_window == this)
        g_window = nullptr;
    // The sheet goes with the children: what the viewport reports meanwhile finds no sheet.
    sheet_ = nullptr;
}

void ProgramWindow::SetupWindow()
{
    if (IsSetUp())
        return;
    PWindow::SetupWindow();
    if (!sheet_->IsSetUp())
        sheet_->SetupWindow();
    // The Stop button belongs to the window: it stays usable while the sheet is disabled, and
    // its clicks come here.
    stop_->setParent(this);
    stop_->hide();
    QObject::connect(stop_, &QPushButton::clicked, this, [this] { EvCommand(CM_PROGRAM_STOP); });
    PlaceStopButton();
}

ProgramWindowTab* ProgramWindow::Page(int index) const
{
    return sheet_ ? sheet_->Tab(index) : nullptr;
}

DlgProgramTab* ProgramWindow::ProgramTab() const
{
    return sheet_ ? sheet_->programTab : nullptr;
}

DlgModesTab* ProgramWindow::ModesTab() const
{
    return sheet_ ? sheet_->modesTab : nullptr;
}

DlgMiscTab* ProgramWindow::MiscTab() const
{
    return sheet_ ? sheet_->miscTab : nullptr;
}

MessageWindow* ProgramWindow::Pane() const
{
    DlgProgramTab* tab = ProgramTab();
    return tab ? tab->Pane() : nullptr;
}

bool ProgramWindow::DeviceChanged()
{
    if (sheet_)
        sheet_->UpdatePages();
    return false;
}

void ProgramWindow::RefreshPages()
{
    if (sheet_)
        sheet_->RefreshPages();
}

void ProgramWindow::ShowPage(int index)
{
    sheet_->Tabs()->setCurrentIndex(index);
}

void ProgramWindow::CmStop()
{
    if (MessageWindow* pane = Pane())
        pane->RequestStop();
}

bool ProgramWindow::EvCommand(uint32_t id, bool fromAccelerator)
{
    switch (id) {
    case CM_PROGRAM_STOP: CmStop(); return true;
    case CM_BUFFERS_CHANGED: DeviceChanged(); return true;
    default: return PWindow::EvCommand(id, fromAccelerator);
    }
}

void ProgramWindow::EvSetFocus()
{
    PWindow::EvSetFocus();
    // The keys belong to the page's controls, not to the pane around them.
    QWidget* page = sheet_->CurrentPage();
    if (!page || !sheet_->isEnabled())
        return;
    if (QWidget* last = page->focusWidget()) {
        last->setFocus();
        return;
    }
    for (QWidget* control : page->findChildren<QWidget*>())
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(page)) {
            control->setFocus();
            return;
        }
}

bool ProgramWindow::CanClose()
{
    if (!ProgramRunning())
        return true;
    StopRunForClose();
    closeAfterRun_ = true;
    return false;
}

void ProgramWindow::CloseAfterRun()
{
    // A run started meanwhile (a script's next one): its end closes the window.
    if (!closeAfterRun_ || ProgramRunning())
        return;
    closeAfterRun_ = false;
    if (BaseWindow32* frame = Frame32())
        frame->close();
    else
        close();
}

void ProgramWindow::SetSheetEnabled(bool enabled)
{
    sheet_->setEnabled(enabled);
    if (QPushButton* run = ProgramTab()->RunButton())
        run->setVisible(enabled);
    stop_->setVisible(!enabled);
    stop_->setEnabled(!enabled);
    if (!enabled) {
        PlaceStopButton();
        stop_->raise();
        stop_->setFocus();
    } else if (closeAfterRun_) {
        // Closed during the run: once the run has returned from the page, the window goes.
        QTimer::singleShot(0, this, [this] { CloseAfterRun(); });
    }
}

void ProgramWindow::PlaceStopButton()
{
    if (!sheet_ || stop_->parentWidget() != this)
        return;
    QPushButton* run = ProgramTab()->RunButton();
    stop_->resize(run->size());
    stop_->move(run->mapTo(this, QPoint(0, 0)));
}

void ProgramWindow::SizeChanged(QPainter& dc)
{
    PWindow::SizeChanged(dc);
    FitFrameToSheet();
}

void ProgramWindow::FitFrameToSheet()
{
    // The frame's own resize comes back here through the viewport.
    if (fitting_ || !sheet_)
        return;
    fitting_ = true;
    sheetRect_ = QRect(QPoint(0, 0), sheet_->sizeHint());
    // What the client area lacks or has too much; a window not laid out yet (a desktop read
    // before the main window shows) is fitted again by the size change that laying it out brings.
    const QSize change = sheetRect_.size() - viewport()->size();
    if (!change.isNull()) {
        QWidget* top = Frame32() ? static_cast<QWidget*>(Frame32()) : this;
        // No sizing border: the frame keeps the sheet's size.
        top->setMinimumSize(0, 0);
        top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        top->resize(top->size() + change);
        top->setFixedSize(top->size());
        if (change.width() > 0 || change.height() > 0)
            KeepFrameInClientArea();
    }
    PlaceStopButton();
    fitting_ = false;
}

void ProgramWindow::KeepFrameInClientArea()
{
    BaseWindow32* frame = Frame32();
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // A desktop being read places its frames itself once the main window shows.
    if (!area || DesktopLoading || !area->isVisible() || (frame->windowState() & Qt::WindowMaximized))
        return;
    const QRect client = area->viewport()->rect();
    QRect g = frame->geometry();
    // Moved, never made smaller: the sheet would be cut. A frame wider than the area keeps its
    // left edge at the area's.
    g.moveLeft(std::max(client.left(), std::min(g.left(), client.right() + 1 - g.width())));
    g.moveTop(std::max(client.top(), std::min(g.top(), client.bottom() + 1 - g.height())));
    if (g.topLeft() != frame->pos())
        frame->move(g.topLeft());
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (sheet_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::LayoutRequest)) {
        if (watched == viewport() && type != QEvent::Move)
            FitFrameToSheet();
        else if (watched == ProgramTab()->RunButton() && type != QEvent::LayoutRequest)
            PlaceStopButton();
    }
    return PWindow::eventFilter(watched, event);
}

ProgramWindow* TheProgramWindow()
{
    return g_window.data();
}

ProgramWindow* OpenProgramWindow()
{
    if (ProgramWindow* w = g_window.data()) {
        if (auto* frame = w->ChildFrame()) {
            if (frame->isMinimized())
                frame->showNormal();
            frame->raise();
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
        } else {
            w->show();
            w->raise();
        }
        return w;
    }
    const WindowKindDescr* descr = GetWindowKindDescr(ProgramWindowKind);
    auto* w = new ProgramWindow(descr);
    if (Frame().client && descr) {
        // The frame takes its place in the main window's MDI area as it is made.
        auto* frame = new BaseWindow32(descr);
        // No minimise or maximise box, the program's icon, and help on a control from the title.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
        frame->setWindowIcon(SharedIcon(ProgramIcon()));
        frame->SplitPane(w, nullptr, SplitNone, 50);
        frame->Display(false);
    } else {
        // No main window (tests, batch): a window of its own.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    w->FitFrameToSheet();
    return w;
}

void CreateProgramWindow()
{
    OpenProgramWindow();
}

void RegisterProgramWindow()
{
    RegisterWindowKind({.kind = ProgramWindowKind, .title = "Program", .width = 40, .height = 10,
                        .menuText = "&Program", .create = &CreateProgramWindow, .toolbar = nullptr, .font = nullptr,
                        .toolbarLocation = 0, .titleBar = 1, .sortOrder = 255, .flags = WindowKindSingle},
                       g_programColorSet);
}

void PrintProgramText(const std::string& text, uint32_t color)
{
    ProgramWindow* w = OpenProgramWindow();
    if (MessageWindow* pane = w ? w->Pane() : nullptr)
        pane->Print(text, color);
}

namespace {

ProgramEngine* OpenProgramPage()
{
    ProgramWindow* w = OpenProgramWindow();
    if (!w)
        return nullptr;
    w->ShowPage(0);
    return &w->ProgramTab()->engine;
}

} // namespace

void InstallProgramWindow()
{
    auto& hooks = DeviceSelectionHooks();
    hooks.programWindowOpen = [] { return TheProgramWindow() != nullptr; };
    hooks.programRunning = &ProgramRunning;
    hooks.printProgramLine = [](const std::string& text, uint32_t color) { PrintProgramText(text, color); };
    hooks.stopProgramRun = [] {
        OpenProgramWindow();
        StopProgramRun();
    };
    TheChipDriverHost().pane = []() -> DriverPane* {
        // The power-on tests show nothing: their log lines must not open the window either.
        if (PowerOnTestsRunning())
            return TheProgramWindow() ? TheProgramWindow()->Pane() : nullptr;
        ProgramWindow* w = OpenProgramWindow();
        return w ? w->Pane() : nullptr;
    };
    ProgramWindowHooks().openProgramPage = &OpenProgramPage;
    hooks.openChipInfoWindow = [] {
        if (!FindWindowByKind(InfoWindowKind, true))
            OpenInfoWindow();
    };
    SetAutoListEditor(&RunEditAuto);
    ProgramWindowHooks().bringToTop = [] { OpenProgramWindow(); };
}
