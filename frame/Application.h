// Application: the main window's owner, the message loop and the idle pass.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

class ApWindow;

// Lets Qt process every waiting event once ("pump waiting messages"); start-up installs it as
// the pump of the common services.
void PumpWaitingEvents();

// Makes the edition's main window (ApWindowZENTA); without a factory the plain ApWindow is made.
using MainWindowFactory = std::function<ApWindow*()>;
void SetMainWindowFactory(MainWindowFactory factory);
// The main control bar, created right after the main window.
void SetMainControlBarFactory(std::function<void(ApWindow&)> factory);

class Application : public QObject {
    Q_OBJECT

public:
    // Needs a QApplication; there is one Application at a time.
    explicit Application(std::string name = {});
    ~Application() override;

    static Application* Instance();

    // Creates the edition's main window, makes it the main window, then the main control bar.
    virtual void InitMainWindow();
    // InitMainWindow, SetupWindow, shows the frame when the show command says so, then the
    // message loop until the main window has quit. Returns the loop's exit code.
    int Run();

    // One idle pass asked for by a caller (ShowRunningState, command 22232): always runs, even
    // inside a running pass. The timer's passes never start inside a running one.
    bool IdlePass(long count);
    int PassDepth() const { return passDepth_; }
    uint64_t PassesRun() const { return passesRun_; }

    ApWindow* MainWindow() const { return mainWindow_; }
    // Ends the message loop (at once when it runs, else as soon as it would start).
    void PostQuit(int code);
    bool QuitPosted() const { return quitPosted_; }
    int ExitCode() const { return exitCode_; }

    void SetShowCommand(bool show) { showCommand_ = show; }
    bool ShowCommand() const { return showCommand_; }

protected:
    // Passes straight to the main window's idle action.
    virtual bool IdleAction(long count);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAboutToBlock();
    void OnIdleTimer();

    std::string name_;
    ApWindow* mainWindow_ = nullptr;
    QTimer idleTimer_;  // zero-interval, single shot: a pass once the queue is empty
    QTimer heartbeat_;  // keeps timed idle work (status-line animation) going without input
    bool pending_ = true;
    long moreCount_ = 0;
    int passDepth_ = 0;
    uint64_t passesRun_ = 0;
    bool quitPosted_ = false;
    int exitCode_ = 0;
    bool showCommand_ = true;
};
