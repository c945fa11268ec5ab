// Application: main-window creation, the run, and when idle passes happen.
#include "frame/main/Application.h"

#include "frame/main/ApWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

namespace {

Application* g_app = nullptr;
MainWindowFactory g_mainWindowFactory;
std::function<void(ApWindow&)> g_controlBarFactory;

} // namespace

void PumpWaitingEvents()
{
    QCoreApplication::processEvents();
}

void SetMainWindowFactory(MainWindowFactory factory)
{
    g_mainWindowFactory = std::move(factory);
}

void SetMainControlBarFactory(std::function<void(ApWindow&)> factory)
{
    g_controlBarFactory = std::move(factory);
}

Application::Application(std::string name) : name_(std::move(name))
{
    g_app = this;
    // The frame decides when the program ends: the last window closing does not.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);

    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, &Application::OnIdleTimer);
    heartbeat_.setInterval(100);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { pending_ = true; });
    heartbeat_.start();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Application::OnAboutToBlock);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

Application::~Application()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    delete mainWindow_;
    mainWindow_ = nullptr;
    if (g_app == this)
        g_app = nullptr;
}

Application* Application::Instance()
{
    return g_app;
}

void Application::InitMainWindow()
{
    mainWindow_ = g_mainWindowFactory ? g_mainWindowFactory() : new ApWindow;
    if (g_controlBarFactory)
        g_controlBarFactory(*mainWindow_);
}

int Application::Run()
{
    if (!mainWindow_)
        InitMainWindow();
    mainWindow_->SetupWindow();
    if (showCommand_ && !Frame().terminating && !quitPosted_)
        mainWindow_->show();
    if (quitPosted_)
        return exitCode_;
    return QCoreApplication::exec();
}

bool Application::IdleAction(long count)
{
    return mainWindow_ ? mainWindow_->IdleAction(count) : false;
}

bool Application::IdlePass(long count)
{
    ++passDepth_;
    ++passesRun_;
    bool more = IdleAction(count);
    --passDepth_;
    return more;
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // Any event but our own idle timer's means the next empty queue deserves a pass.
    if (!(watched == &idleTimer_ && event->type() == QEvent::Timer))
        pending_ = true;
    return false;
}

void Application::OnAboutToBlock()
{
    if (pending_ && passDepth_ == 0 && !idleTimer_.isActive()) {
        pending_ = false;
        idleTimer_.start();
    }
}

void Application::OnIdleTimer()
{
    // A modal loop inside a running pass (a queued message box) never starts another.
    if (passDepth_ > 0)
        return;
    long count = moreCount_;
    if (IdlePass(count)) {
        moreCount_ = count + 1;
        idleTimer_.start();
    } else {
        moreCount_ = 0;
    }
}

void Application::PostQuit(int code)
{
    quitPosted_ = true;
    exitCode_ = code;
    // Outside a running loop exit() would mark the thread as quitting for every later loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}
