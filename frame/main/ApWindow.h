// ApWindow: the MDI main window, its set-up, idle work, close sequence and immediate end.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QMdiArea;
class QMenu;
class QTimer;
class QAction;
class QVBoxLayout;
class ApWindow;

// Process-wide frame state. The flags are never cleared again in a run.
struct FrameState {
    ApWindow* mainWindow = nullptr;
    QMdiArea* client = nullptr;
    uint32_t mainMenuId = 20556;
    bool terminating = false;     // ApWindow::Terminate, or start-up left no programmer or device
    bool exitRequest = false;     // CanClose ran the termination tasks: quit at the next idle pass
    bool closing = false;         // close received: EvRunned and ShowRunningState stand still
    bool startupComplete = false; // set right after the session load: the session is saved at close
    bool closedOnce = false;      // the first CloseWindow saved the files
    bool closeAfterRun = false;   // a close waits for the programming run it stopped to end
    bool closeBySignal = false;   // the close was asked for by SIGTERM, SIGINT or SIGHUP
    // A closing signal came while the close waited on a question of its own: the close asks
    // nothing more, and each window keeps what it holds without an answer (the editors save
    // where nothing another program wrote is lost).
    bool closeUnattended = false;
    bool frameDestroyed = false;
    bool startPending = true;     // START.CMD not yet run
    bool statusTickSet = false;
    uint64_t statusTick = 0;      // milliseconds
    std::string helpFileName;
    uint32_t lastCommand = 0;
    uint8_t lastPopupIndex = 0;
};
FrameState& Frame();
void ResetFrameStateForTests();

ApWindow* MainWindow();

// What the layers above the frame plug into it. Each does nothing until installed.
struct ApWindowHooks {
    // Construction, steps 3 to 6.
    std::function<void()> loadInputHistories;
    std::function<void()> registerEditorColorSet;
    std::function<void()> sortWindowKinds;
    std::function<void()> sortColorSets;
    // SetupWindow.
    std::function<void()> registerChipTermTasks;           // TermStopChip, KillRunTimer, KillAuxTimer
    std::function<void()> loadSessionFile;                 // session, then options, then desktop
    std::function<void()> translateMenus;                  // menus into the selected language
    std::function<void(ApWindow&, uint32_t)> buildMainMenu; // the menu of the resource id; default: File/Exit
    std::function<void(ApWindow&)> buildHelpMenuItems;     // LANGDEF.INI: web address, About, Russian
    std::function<void()> reapplyBreakpoints;
    std::function<void(bool)> setWindowsPaintEnabled;
    std::function<void()> applyColors;                     // client background, colours of every window
    // Idle.
    std::function<bool()> anyHoverPopup;
    std::function<void()> showQueuedMessages;
    std::function<void()> windowsIdle;                     // every window and its local toolbar
    std::function<void()> barsIdle;                        // the frame's bars: their buttons' enablers
    // Close.
    std::function<bool()> childrenCanClose;
    // A close during a programming run: true stops the run as the operator's Stop does and
    // lets no run start; false (the close given up) lets runs start again.
    std::function<void(bool)> holdRunsForClose;
    // A closing signal: every modal dialog ends, by its Cancel answer where it has one.
    std::function<void()> endModalDialogs;
    std::function<void()> saveSessionFile;
    std::function<bool()> autosaveOn;
    std::function<void()> toggleAutosave;
    std::function<void()> saveDesktopFile;
    std::function<void()> saveOptionsFile;
    // Terminate.
    std::function<void()> cancelDialogs;
    // CleanupWindow: the active-dialog stack is emptied, its dialogs are not deleted.
    std::function<void()> forgetDialogs;
    std::function<void()> forgetBusyScopes;
    // Commands and refreshes.
    std::function<bool(uint32_t)> runtimeCommand; // registry of run-time command ids
    std::function<bool(uint32_t)> globalCommand;  // the remaining global commands
    std::function<void()> refreshControlBar;
    std::function<bool()> chipIsRunning;
    std::function<void()> chipRefresh;
    std::function<void(uint16_t)> chipRunStateChanged;
    std::function<uint32_t()> chipPC;
    std::function<void(bool)> refreshWindows;     // every window but kind 10
    std::function<void(uint16_t)> updateWindows;  // every window whose frame is not minimised
    std::function<bool()> editorWindowOpen;       // a window of kind 27
    std::function<void(uint32_t)> showAddressInWindows;
    // Destruction: main control bar, Chip, window-kind fonts.
    std::function<void()> onDestroy;
    // Takes the frame's trace lines instead of the trace log (tests).
    std::function<void(const char*)> trace;
};
ApWindowHooks& FrameHooks();

enum class StatusLinePlace { Top, Bottom, None };

class ApWindow : public QMainWindow {
    Q_OBJECT

public:
    ApWindow();
    ~ApWindow() override;

    // The class library's operations, in the system's order.
    virtual void SetupWindow();
    virtual void CleanupWindow();
    virtual bool IdleAction(long idleCount);
    // Command pre-processing: sees every command first. True when handled.
    virtual bool ProcessCommand(uint32_t id);
    virtual bool CanClose();
    virtual void CloseWindow(int result = 0);
    virtual int Query11() { return 0; }
    virtual std::string StatusLineText() { return {}; }
    virtual void BuildWindowMenu() {}
    virtual void LoadFile() {}
    virtual void NewEditorFile();
    virtual void LoadDesktop() {}
    virtual void CmLoad() {}
    virtual void CmSave();
    virtual void CmReload();
    virtual void SourceFileOperation() {}
    virtual void AddWatchForActive();
    virtual void* OpenEditorFile(const char* fileName, bool noBringToTop);
    virtual int ShowExecutionPoint(uint32_t /*address*/) { return 0; }
    // Load and Re-load: no device operation runs, the run timer stands still, and no
    // operation holds them in the disabled-command set.
    virtual bool CeLoadEnabled();
    // The edition's own command table, searched before the shell's.
    virtual bool EditionCommand(uint32_t /*id*/) { return false; }

    void Terminate();
    void CmExit();
    // SIGTERM, SIGINT or SIGHUP: the close box's close, with every modal dialog ended first. A
    // signal while a close waits on a question of its own ends the question and makes the close
    // unattended; otherwise a second signal while that close is pending or under way changes
    // nothing.
    void CloseBySignal();
    void SetTitleText(std::string_view text);
    void RefreshWindows(bool fullRedraw);
    void EvRunned(uint16_t reason);

    QMdiArea* Client() const { return client_; }
    // The menu of the current main menu id, built again (after translation at set-up).
    void LoadMainMenu();
    QAction* AddCommand(QMenu* menu, std::string_view text, uint32_t id);
    // The popup that holds the command, or null.
    QMenu* FindPopupWithCommand(uint32_t id) const;
    QAction* FindCommandAction(uint32_t id) const;

    // Room for the status line, above or below the client.
    void SetStatusLine(QWidget* statusLine, StatusLinePlace place);
    QWidget* StatusLine() const { return statusLine_; }

    bool FrameClosed() const { return frameClosed_; }
    // A close is under way, waits for a run, or has been decided: nothing new starts (no START
    // script, no command-line load or auto programming). A close that a window refused is over.
    bool CloseBegun() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The menu characters: Alt with a key that no menu's mnemonic took.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool CloseChildren();
    // The windows that opened while the close ran its termination tasks: asked as the others
    // were. False when one refused; the program then goes on.
    bool LateChildrenClose();
    void DestroyFrame();
    // The close waits until no programming run or driver operation goes on.
    void CloseAfterRun();
    void RunEndedCheck();
    void BuildDefaultMenu();
    void RunStartScript();

    QMdiArea* client_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* statusLine_ = nullptr;
    bool inCloseEvent_ = false;
    bool allowClose_ = false;
    bool frameClosed_ = false;
    bool inCloseWindow_ = false;
    QTimer* runEndPoll_ = nullptr;
};

// Called inside long loops: pumps waiting events, runs one idle pass, refreshes the control bar.
void ShowRunningState();
void ShowAddressInWindows(uint32_t address);
void HideMainWindow();
void ApplyColors();
// One trace line: to the trace log while tracing is on (option G).
void FrameTrace(const char* text);
