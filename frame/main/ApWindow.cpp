// ApWindow: construction, SetupWindow, the idle pass, the close sequence and Terminate.
#include "frame/main/ApWindow.h"
#include "frame/main/ControlBars.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/MessagePump.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "frame/main/Application.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/CommandIds.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SDialog.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/DisabledCommands.h"
#include "frame/main/HookCall.h"
#include "frame/main/MainTimers.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/window/Placement.h"
#include "frame/window/QtText.h"
#include "frame/main/TermSubTask.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/options/ColorSet.h"
#include "platform/Debugger.h"
#include "platform/Directories.h"
#include "platform/ExitRoutines.h"
#include "platform/StartupValues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

FrameState g_frame;
ApWindowHooks g_hooks;

uint64_t TickCount()
{
    return static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
}

// A programming run or another driver operation goes on.
bool RunGoesOn()
{
    return g_hooks.chipIsRunning && g_hooks.chipIsRunning();
}

// Set for the lifetime of a scope; a nested scope leaves it set.
struct ScopedFlag {
    bool& flag;
    bool was;
    explicit ScopedFlag(bool& f) : flag(f), was(f) { flag = true; }
    ~ScopedFlag() { flag = was; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
};

// Every question that a close opened ends as its Cancel ends it: the program's own dialogs as a
// closing signal ends them, the standard ones (a Save As file dialog) by rejecting them.
void EndCloseQuestions()
{
    CallHook(g_hooks.endModalDialogs);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && !dynamic_cast<SDialog*>(dialog) &&
            (dialog->testAttribute(Qt::WA_ShowModal) || (dialog->isModal() && dialog->isVisible())))
            dialog->reject();
    }
}

// A file of that name exists, found as the path service finds every file.
bool FileExists(const std::string& name)
{
    FILE* f = OpenPath(name, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

FrameState& Frame() { return g_frame; }

void ResetFrameStateForTests()
{
    g_frame = FrameState();
}

ApWindowHooks& FrameHooks() { return g_hooks; }

ApWindow* MainWindow() { return g_frame.mainWindow; }

void FrameTrace(const char* text)
{
    if (g_hooks.trace) {
        g_hooks.trace(text);
        return;
    }
    if (!TraceFlag() || !text)
        return;
    std::string_view line(text);
    if (!line.empty() && line.back() == '\n')
        DebugLog("%s", text);
    else
        DebugLog("%s\n", text);
}

ApWindow::ApWindow()
{
    // 1. The MDI client, kept process-wide.
    client_ = new QMdiArea;
    g_frame.client = client_;
    g_frame.mainWindow = this;

    // The centre: room for a bar or the status line above, the client, and room below.
    auto* centre = new QWidget(this);
    layout_ = new QVBoxLayout(centre);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(client_, 1);
    setCentralWidget(centre);
    setWindowIcon(SharedIcon(ProgramIcon()));
    // Where a new desktop window opens; a session's desktop moves it later.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        const WinRect r = DefaultFrameRect({work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    // 2. Caption = current programmer name, the menu of the current main menu id.
    setWindowTitle(ToQ(CurrentProgramName()));
    LoadMainMenu();

    // 3. to 6.
    CallHook(g_hooks.loadInputHistories);
    CallHook(g_hooks.registerEditorColorSet);
    CallHook(g_hooks.sortWindowKinds);
    CallHook(g_hooks.sortColorSets);

    // 7.
    Neighbour::LastProgram[0] = '\0';
    g_frame.helpFileName = CurrentProgramName();
}

ApWindow::~ApWindow()
{
    CallHook(g_hooks.onDestroy);
    g_frame.frameDestroyed = true;
    if (g_frame.mainWindow == this) {
        g_frame.mainWindow = nullptr;
        g_frame.client = nullptr;
    }
}

void ApWindow::SetupWindow()
{
    FrameTrace("ApWindow::SetupWindow()");
    client_->setFrameShape(QFrame::NoFrame); // no client edge
    CallHook(g_hooks.registerChipTermTasks);
    // A network host port means another program drives this one: no files are read.
    if (NWHostPort == 0)
        CallHook(g_hooks.loadSessionFile);
    g_frame.startupComplete = true;
    if (g_frame.terminating)
        return; // stays hidden; the next idle pass closes the program

    CallHook(g_hooks.translateMenus);
    LoadMainMenu();
    BuildWindowMenu();
    CallHook(g_hooks.buildHelpMenuItems, *this);
    if (Startup().debugInfo) {
        if (QMenu* popup = FindPopupWithCommand(CM_LOCALMENU)) {
            AddCommand(popup, "DebugBreak()", CM_DEBUGBREAK);
            AddCommand(popup, "Toggle Heap Check", CM_HEAPCHECK);
        }
    }
    CallHook(g_hooks.reapplyBreakpoints);
    ApplyColors();
    CallHook(g_hooks.setWindowsPaintEnabled, true);
    if (Application* app = Application::Instance())
        app->SetShowCommand(true);
    SetTitleText(CurrentProgramName());
}

void ApWindow::CleanupWindow()
{
    FrameTrace("ApWindow::CleanupWindow()");
    CallHook(g_hooks.forgetDialogs);
}

bool ApWindow::IdleAction(long idleCount)
{
    (void)idleCount;
    if (frameClosed_)
        return false;
    // 1. A terminating program closes through the system close.
    if (g_frame.terminating) {
        close();
        if (frameClosed_)
            return false;
    }
    bool quitPosted = false;
    // 2. The close asked for: tasks registered meanwhile run first, then the frame closes as
    // any closed frame does and the loop ends. Never while the chip still runs: this pass may
    // come from the message pump inside a driver operation.
    const bool chipRunning = g_hooks.chipIsRunning && g_hooks.chipIsRunning();
    if (g_frame.exitRequest && !chipRunning && RunTermSubTasks() == 1) {
        // A window that opened during the close is asked as the others were.
        if (LateChildrenClose()) {
            DestroyFrame();
            quitPosted = true;
        }
    }
    if (!quitPosted) {
        // 3.
        uint64_t now = TickCount();
        if (!g_frame.statusTickSet) {
            g_frame.statusTick = now;
            g_frame.statusTickSet = true;
        }
        // 4. One animation step of the status line at most every 200 ms.
        bool hover = g_hooks.anyHoverPopup && g_hooks.anyHoverPopup();
        if (Cockroach && !hover && statusLine_ && now - g_frame.statusTick > 200) {
            g_frame.statusTick = now;
            statusLine_->update();
        }
        // 5. Queued messages wait until the frame can be seen.
        if (isVisible())
            CallHook(g_hooks.showQueuedMessages);
        // 6.
        CallHook(g_hooks.windowsIdle);
    }
    // 7. Once a close has begun the start script waits; it never runs inside the close.
    if (g_frame.startPending && isVisible() && !CloseBegun()) {
        g_frame.startPending = false;
        RunStartScript();
    }
    // 8. The base idle work: the frame's bars ask their buttons' enablers. It wants no further pass.
    CallHook(g_hooks.barsIdle);
    return false;
}

void ApWindow::RunStartScript()
{
    // START.CMD of the current directory, else of the program directory.
    if (FileExists("START.CMD") || FileExists(ProgramDir() + "START.CMD"))
        Neighbour::RunCommandFile("START", "", "", 0);
}

bool ApWindow::ProcessCommand(uint32_t id)
{
    if (g_frame.terminating)
        HideMainWindow();
    g_frame.lastCommand = id;
    if (TraceFlag()) {
        std::string text;
        if (QAction* action = FindCommandAction(id))
            text = FromQ(action->text()).substr(0, 128);
        char line[256];
        std::snprintf(line, sizeof line, "  Main wnd command: \"%s\" (%u)\n", text.c_str(), id);
        FrameTrace(line);
    }
    if (g_hooks.runtimeCommand && g_hooks.runtimeCommand(id))
        return true;
    if (EditionCommand(id))
        return true;
    switch (id) {
    case CM_EXIT:
        if (DisabledCommands().Enable(CM_EXIT, true))
            CmExit();
        return true;
    case CM_AUTOSAVE:
        CallHook(g_hooks.toggleAutosave);
        return true;
    case CM_LOAD:
        if (CeLoadEnabled())
            CmLoad();
        return true;
    case CM_RELOAD:
        if (CeLoadEnabled())
            CmReload();
        return true;
    case CM_SAVE:
        CmSave();
        return true;
    case CM_SOURCEFILE:
        SourceFileOperation();
        return true;
    case CM_DEBUGBREAK:
        DebugBreak();
        return true;
    case CM_DBG_20606:
    case CM_DBG_20722:
    case CM_DBG_20990:
    case CM_DBG_21779:
        DbgCommand(id);
        return true;
    case CM_IDLEPASS:
        IdleAction(0);
        return true;
    default:
        break;
    }
    return g_hooks.globalCommand && g_hooks.globalCommand(id);
}

bool ApWindow::CeLoadEnabled()
{
    const bool running = g_hooks.chipIsRunning && g_hooks.chipIsRunning();
    const DisabledCmdSet& set = DisabledCommands();
    return !running && RunTimerId() == 0 && !set.Contains(CM_LOAD) && !set.Contains(CM_RELOAD);
}

bool ApWindow::CanClose()
{
    FrameTrace("ApWindow::CanClose()");
    g_frame.closing = true;
    if (g_hooks.childrenCanClose && !g_hooks.childrenCanClose()) {
        // A window kept the program open: it goes on running as before.
        g_frame.closing = false;
        return false;
    }
    if (g_frame.terminating) {
        HideMainWindow();
        return true;
    }
    if (RunTermSubTasks() == 1)
        return true;
    // The tasks ran; the program quits at the next idle pass.
    g_frame.exitRequest = true;
    return false;
}

void ApWindow::CloseWindow(int result)
{
    (void)result;
    if (frameClosed_)
        return;
    if (!g_frame.closedOnce) {
        // Saved at most once a run, even when a child window refuses this first close.
        g_frame.closedOnce = true;
        if (g_frame.startupComplete) {
            CallHook(g_hooks.saveSessionFile);
            if (g_hooks.autosaveOn && g_hooks.autosaveOn()) {
                CallHook(g_hooks.saveDesktopFile);
                CallHook(g_hooks.saveOptionsFile);
            }
        }
    }
    // A programming run holds the Program window and the chip: the run is stopped as the
    // operator's Stop stops it, and the close is carried out once it has ended. A terminating
    // program does not wait.
    if (!g_frame.terminating && RunGoesOn()) {
        CloseAfterRun();
        return;
    }
    ScopedFlag underWay(inCloseWindow_);
    // Every request asks the windows again: one that refused may refuse again. A terminating
    // program closes all the same.
    if (!CloseChildren() && !g_frame.terminating) {
        g_frame.closeBySignal = false;
        g_frame.closeUnattended = false;
        return;
    }
    if (CanClose())
        DestroyFrame();
}

bool ApWindow::LateChildrenClose()
{
    ScopedFlag underWay(inCloseWindow_);
    if (CloseChildren())
        return true;
    // The close is over and the program goes on: its termination tasks are back in place.
    g_frame.exitRequest = false;
    g_frame.closing = false;
    g_frame.closeBySignal = false;
    g_frame.closeUnattended = false;
    CallHook(g_hooks.registerChipTermTasks);
    return false;
}

bool ApWindow::CloseBegun() const
{
    return g_frame.terminating || g_frame.exitRequest || g_frame.closeAfterRun || inCloseWindow_ || frameClosed_;
}

void ApWindow::CloseAfterRun()
{
    // The run goes on to its end meanwhile, and the windows keep showing it.
    g_frame.closing = false;
    CallHook(g_hooks.holdRunsForClose, true);
    if (g_frame.closeAfterRun)
        return;
    g_frame.closeAfterRun = true;
    if (g_frame.closeBySignal)
        std::fprintf(stderr, "%s: closing signal received: the program ends when the programming run has ended\n",
                     CurrentProgramName());
    if (!runEndPoll_) {
        // Polled rather than told: the run may end inside any message loop, a script's included.
        runEndPoll_ = new QTimer(this);
        runEndPoll_->setInterval(50);
        connect(runEndPoll_, &QTimer::timeout, this, [this] { RunEndedCheck(); });
    }
    runEndPoll_->start();
}

void ApWindow::RunEndedCheck()
{
    if (RunGoesOn() && !frameClosed_)
        return;
    runEndPoll_->stop();
    if (!g_frame.closeAfterRun)
        return;
    g_frame.closeAfterRun = false;
    CloseWindow(0);
    // A window refused (the operator answered Cancel to a question of its own): the program
    // goes on, and runs may start again.
    if (!frameClosed_ && !g_frame.exitRequest && !g_frame.closeAfterRun)
        CallHook(g_hooks.holdRunsForClose, false);
}

void ApWindow::CloseBySignal()
{
    // A close under way that still runs events waits on a question of its own (a text to save):
    // whoever sends a second signal (a logout, a service manager) will not answer it.
    if (inCloseWindow_ && !frameClosed_ && !g_frame.closeUnattended) {
        g_frame.closeUnattended = true;
        std::fprintf(stderr, "%s: closing signal received: the program closes without asking, keeping every changed text\n",
                     CurrentProgramName());
        EndCloseQuestions();
        return;
    }
    // The first signal's close is waiting for the run or under way: a second signal (GNU timeout
    // sends two) neither asks again nor ends the program in the middle of its close.
    if (g_frame.closeAfterRun || inCloseWindow_ || frameClosed_ || g_frame.exitRequest)
        return;
    g_frame.closeBySignal = true;
    // A prompt left open would keep a script (and with it the program) waiting for an operator
    // who is not there.
    CallHook(g_hooks.endModalDialogs);
    close();
}

namespace {

// Whether the child would close, asked without closing it; children that cannot be asked
// answer true here and are asked by their close.
bool ChildAgrees(QMdiSubWindow* child)
{
    if (auto* frame = dynamic_cast<BaseWindow32*>(child))
        return frame->PanesCanClose();
    if (auto* pane = dynamic_cast<PWindow*>(child->widget()))
        return pane->CanClose();
    return true;
}

} // namespace

bool ApWindow::CloseChildren()
{
    // Every window is asked before any is closed: when one refuses, all stay open.
    const QList<QMdiSubWindow*> children = client_->subWindowList();
    std::vector<QPointer<QMdiSubWindow>> asked, others;
    for (QMdiSubWindow* child : children) {
        if (!ChildAgrees(child))
            return false;
        bool askable = dynamic_cast<BaseWindow32*>(child) || dynamic_cast<PWindow*>(child->widget());
        (askable ? asked : others).emplace_back(child);
    }
    // Windows that can only answer by closing go first, so that one of them refusing still
    // leaves every window that agreed open.
    for (const QPointer<QMdiSubWindow>& child : others)
        if (child && !child->close())
            return false;
    for (const QPointer<QMdiSubWindow>& child : asked) {
        if (!child)
            continue;
        if (auto* frame = dynamic_cast<BaseWindow32*>(child.data()))
            frame->CloseAgreed();
        else if (!child->close())
            return false;
    }
    return true;
}

void ApWindow::DestroyFrame()
{
    frameClosed_ = true;
    CleanupWindow();
    if (!inCloseEvent_) {
        allowClose_ = true;
        close();
    }
    if (Application* app = Application::Instance())
        app->PostQuit(0);
}

void ApWindow::closeEvent(QCloseEvent* event)
{
    if (allowClose_) {
        event->accept();
        return;
    }
    // The close box, the system menu, a close request: the close sequence decides.
    inCloseEvent_ = true;
    g_frame.closing = true;
    CloseWindow(0);
    inCloseEvent_ = false;
    event->setAccepted(frameClosed_);
}

void ApWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    CallHook(g_hooks.refreshControlBar);
    if (statusLine_)
        statusLine_->update();
}

void ApWindow::keyPressEvent(QKeyEvent* event)
{
    // The menus' mnemonics were offered the key first; an editor may have bound it.
    const Qt::KeyboardModifiers held = event->modifiers();
    if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier))
        if (const uint32_t key = VirtualKeyOf(*event); key && Neighbour::EditorMenuCharacter(key)) {
            event->accept();
            return;
        }
    QMainWindow::keyPressEvent(event);
}

void ApWindow::Terminate()
{
    g_frame.terminating = true;
    HideMainWindow();
    setEnabled(false);
    CallHook(g_hooks.cancelDialogs);
    CallHook(g_hooks.forgetBusyScopes);
    CmExit(); // saves what was not saved yet
    // A start-up that a closing signal cut short (its programmer list ended unanswered) ends as
    // the signal asked, not as a failure.
    ExitProgram(g_frame.closeBySignal ? 0 : -1);
}

void ApWindow::CmExit()
{
    CloseWindow(0);
}

void ApWindow::SetTitleText(std::string_view text)
{
    setWindowTitle(ToQ(text.substr(0, 1023)));
}

void ApWindow::RefreshWindows(bool fullRedraw)
{
    FrameTrace("ApWindow::RefreshWindows()");
    if (statusLine_)
        statusLine_->update();
    CallHook(g_hooks.refreshControlBar);
    if (!g_hooks.chipIsRunning || !g_hooks.chipIsRunning())
        CallHook(g_hooks.chipRefresh);
    else
        CallHook(g_hooks.chipRunStateChanged, static_cast<uint16_t>(1));
    if (!g_frame.frameDestroyed)
        CallHook(g_hooks.refreshWindows, fullRedraw);
}

void ApWindow::EvRunned(uint16_t reason)
{
    if (g_frame.closing)
        return;
    FrameTrace("ApWindow::EvRunned()");
    if (statusLine_)
        statusLine_->update();
    CallHook(g_hooks.refreshControlBar);
    CallHook(g_hooks.chipRunStateChanged, reason);
    CallHook(g_hooks.updateWindows, reason);
    if (!g_hooks.editorWindowOpen || !g_hooks.editorWindowOpen())
        ShowExecutionPoint(g_hooks.chipPC ? g_hooks.chipPC() : 0);
    if (reason == 1)
        Neighbour::PollWaitingScripts();
}

void ApWindow::NewEditorFile()
{
    Neighbour::NewEditorFile();
}

void ApWindow::CmSave()
{
    Neighbour::BufferCmSave();
}

void ApWindow::CmReload()
{
    if (Neighbour::LastProgram[0])
        LoadFile();
    else
        CmLoad();
}

void ApWindow::AddWatchForActive()
{
    Neighbour::CreateWatchWindow();
}

void* ApWindow::OpenEditorFile(const char* fileName, bool noBringToTop)
{
    return Neighbour::OpenEditorFile(fileName, noBringToTop);
}

void ApWindow::LoadMainMenu()
{
    menuBar()->clear();
    if (g_hooks.buildMainMenu)
        g_hooks.buildMainMenu(*this, g_frame.mainMenuId);
    else
        BuildDefaultMenu();
}

void ApWindow::BuildDefaultMenu()
{
    QMenu* file = menuBar()->addMenu(ToQ(PickLangText("&File")));
    AddCommand(file, PickLangText("E&xit"), CM_EXIT);
}

QAction* ApWindow::AddCommand(QMenu* menu, std::string_view text, uint32_t id)
{
    QAction* action = menu->addAction(ToQ(text));
    action->setData(static_cast<uint>(id));
    connect(action, &QAction::triggered, this, [this, id] { ProcessCommand(id); });
    return action;
}

namespace {

QAction* FindIn(QMenu* menu, uint32_t id, QMenu** holder)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindIn(sub, id, holder))
                return found;
        } else if (!action->isSeparator() && action->data().isValid() && action->data().toUInt() == id) {
            if (holder)
                *holder = menu;
            return action;
        }
    }
    return nullptr;
}

} // namespace

QAction* ApWindow::FindCommandAction(uint32_t id) const
{
    for (QAction* top : menuBar()->actions())
        if (QMenu* popup = top->menu())
            if (QAction* found = FindIn(popup, id, nullptr))
                return found;
    return nullptr;
}

QMenu* ApWindow::FindPopupWithCommand(uint32_t id) const
{
    for (QAction* top : menuBar()->actions()) {
        QMenu* holder = nullptr;
        if (QMenu* popup = top->menu())
            if (FindIn(popup, id, &holder))
                return holder;
    }
    return nullptr;
}

void ApWindow::SetStatusLine(QWidget* statusLine, StatusLinePlace place)
{
    if (statusLine_ && statusLine_ != statusLine)
        layout_->removeWidget(statusLine_);
    statusLine_ = statusLine;
    if (!statusLine)
        return;
    layout_->removeWidget(statusLine);
    switch (place) {
    case StatusLinePlace::Top:
        layout_->insertWidget(0, statusLine);
        statusLine->show();
        break;
    case StatusLinePlace::Bottom:
        layout_->addWidget(statusLine);
        statusLine->show();
        break;
    case StatusLinePlace::None:
        statusLine->hide();
        break;
    }
}

void ShowRunningState()
{
    if (g_frame.closing)
        return;
    PumpMessages();
    // A script run pumps every few milliseconds: its idle passes and button refreshes come at
    // most once per screen interval, which is as often as anyone can see them change.
    if (!RunningPassDue())
        return;
    if (Application* app = Application::Instance())
        app->IdlePass(1);
    // The buttons follow their enablers and the bar is painted with the next paint: a repaint at
    // each pump would hold the script up.
    if (HControlBar* bar = MainControlBar())
        bar->Refresh();
}

void ShowAddressInWindows(uint32_t address)
{
    CallHook(g_hooks.showAddressInWindows, address);
}

void HideMainWindow()
{
    CallHook(g_hooks.setWindowsPaintEnabled, false);
    if (g_frame.mainWindow)
        g_frame.mainWindow->hide();
    if (Application* app = Application::Instance())
        app->SetShowCommand(false);
}

void ApplyColors()
{
    // The workspace behind the windows takes its colour from the shared set, as every window does.
    if (QMdiArea* client = g_frame.client) {
        const uint32_t c = MiscColorSet().GetColor(20781);
        client->setBackground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        client->viewport()->update();
    }
    CallHook(g_hooks.applyColors);
}
