// The Program window, its registration and the hooks that reach it.
#include "programmer/program/ProgramWindow.h"

#include "common/LangText.h"
#include "frame/ApWindow.h"
#include "frame/BaseWindow32.h"
#include "frame/ColorSet.h"
#include "frame/QtText.h"
#include "frame/WindowKinds.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/DeviceSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/HelpKey.h"
#include "programmer/program/InfoWindow.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramEngine.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
    sheet_ = new QTabWidget(viewport());
    // Clicks and wheel turns on the pages stay there: the pane's own mouse handling is for text.
    sheet_->setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QVBoxLayout(viewport());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet_);
    program_ = new DlgProgramTab(this);
    modes_ = new DlgModesTab(this);
    misc_ = new DlgMiscTab(this);
    sheet_->addTab(program_, ToQ(PickLangText("Program")));
    sheet_->addTab(modes_, ToQ(PickLangText("Programming Modes")));
    sheet_->addTab(misc_, ToQ(PickLangText("Addresses && split")));
    // The Stop button belongs to the window: it stays usable while the sheet is disabled.
    stop_ = WithId(new QPushButton(ToQ(PickLangText("&Stop")), this), CM_PROGRAM_STOP);
    stop_->setEnabled(false);
    stop_->hide();
    QObject::connect(stop_, &QPushButton::clicked, this, [this] { CmStop(); });
    stop_->installEventFilter(this);
    // F1 outside the pages (the tab bar, the Stop button) asks for the active page's topic.
    new HelpKey(this, [this] {
        auto* page = dynamic_cast<ProgramWindowTab*>(sheet_->currentWidget());
        return page ? page->resId : uint32_t{DlgProgramTab::Template};
    });
    setWindowTitle(ToQ(PickLangText("Program")));
    DeviceChanged();
    sheet_->setCurrentIndex(0);
}

ProgramWindow::~ProgramWindow()
{
    if (g_window == this)
        g_window = nullptr;
}

ProgramWindowTab* ProgramWindow::Page(int index) const
{
    switch (index) {
    case 0: return program_;
    case 1: return modes_;
    case 2: return misc_;
    default: return nullptr;
    }
}

MessageWindow* ProgramWindow::Pane() const
{
    return program_ ? program_->Pane() : nullptr;
}

bool ProgramWindow::DeviceChanged()
{
    for (int i = 0; i < 3; ++i)
        if (ProgramWindowTab* page = Page(i))
            page->DeviceChanged();
    return false;
}

void ProgramWindow::RefreshPages()
{
    for (int i = 0; i < 3; ++i)
        if (ProgramWindowTab* page = Page(i))
            page->Refresh();
}

void ProgramWindow::ShowPage(int index)
{
    sheet_->setCurrentIndex(index);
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
    QWidget* page = sheet_->currentWidget();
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

void ProgramWindow::SetSheetEnabled(bool enabled)
{
    sheet_->setEnabled(enabled);
    if (QPushButton* run = program_->RunButton())
        run->setVisible(enabled);
    stop_->setVisible(!enabled);
    stop_->setEnabled(!enabled);
    if (!enabled) {
        PlaceStopButton();
        stop_->raise();
        stop_->setFocus();
    }
}

void ProgramWindow::PlaceStopButton()
{
    QPushButton* run = program_->RunButton();
    QPoint at = run->mapTo(this, QPoint(0, 0));
    stop_->resize(run->size());
    stop_->move(at);
}

void ProgramWindow::resizeEvent(QResizeEvent* event)
{
    PWindow::resizeEvent(event);
    PlaceStopButton();
}

void ProgramWindow::showEvent(QShowEvent* event)
{
    PWindow::showEvent(event);
    RefreshPages();
}

void ProgramWindow::closeEvent(QCloseEvent* event)
{
    // The run's engine lives in the Program page: the window stays until the run has ended.
    if (ProgramRunning()) {
        event->ignore();
        return;
    }
    PWindow::closeEvent(event);
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The run's engine lives in the Program page: its frame stays until the run has ended.
    if (event->type() == QEvent::Close && watched == ChildFrame() && ProgramRunning()) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While the sheet is disabled the Stop button holds the focus: Esc stops as well.
        if (watched == stop_) {
            if (key->key() == Qt::Key_Escape && ProgramRunning()) {
                CmStop();
                return true;
            }
            return PWindow::eventFilter(watched, event);
        }
        if (auto* page = dynamic_cast<ProgramWindowTab*>(sheet_->currentWidget()))
            if (page->HookKeyDown(key->key()))
                return true;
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
        // The frame fits the sheet: no minimise or maximise box.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
        frame->SplitPane(w, nullptr, SplitNone, 50);
        frame->Display(false);
        // The frame fits the sheet: the pages are laid out for their controls, not in characters.
        const QSize want = w->Sheet()->sizeHint();
        frame->resize(frame->size() + (want - w->viewport()->size()).expandedTo(QSize(0, 0)));
        frame->installEventFilter(w);
    } else {
        // No main window (tests, batch): a window of its own.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->resize(w->size() + (w->Sheet()->sizeHint() - w->viewport()->size()).expandedTo(QSize(0, 0)));
    }
    return w;
}

void CreateProgramWindow()
{
    OpenProgramWindow();
}

void RegisterProgramWindow()
{
    WindowKindDescr kind;
    kind.kind = ProgramWindowKind;
    kind.title = "Program";
    kind.width = 40;
    kind.height = 10;
    kind.menuText = "&Program";
    kind.create = &CreateProgramWindow;
    kind.titleBar = 1;
    kind.sortOrder = 255;
    kind.flags = WindowKindSingle;
    RegisterWindowKind(kind);
    RegisterColorSet(g_programColorSet);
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

template <class F>
std::function<void()> Chain(std::function<void()> first, F then)
{
    return [first = std::move(first), then] {
        if (first)
            first();
        then();
    };
}

} // namespace

void InstallProgramWindow()
{
    auto& hooks = DeviceSelectionHooks();
    hooks.programWindowOpen = [] { return TheProgramWindow() != nullptr; };
    hooks.printProgramLine = [](const std::string& text, uint32_t color) { PrintProgramText(text, color); };
    hooks.stopProgramRun = [] {
        OpenProgramWindow();
        StopProgramRun();
    };
    // The Program window stays open across device changes and shows the new device.
    auto deviceChanged = [] {
        if (ProgramWindow* w = TheProgramWindow())
            w->DeviceChanged();
    };
    hooks.closeDeviceWindows = Chain(hooks.closeDeviceWindows, deviceChanged);
    hooks.notifyBuffersChanged = Chain(hooks.notifyBuffersChanged, deviceChanged);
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
