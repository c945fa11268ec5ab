// The self-pipe that turns a termination signal into a call on the user-interface thread.
#include "platform/CloseRequestSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::function<void()> g_onRequest;
QSocketNotifier* g_notifier = nullptr; // lives for the process

extern "C" void OnCloseSignal(int)
{
    // Only async-signal-safe calls here; errno belongs to the code the signal interrupted. A full
    // pipe already holds a request.
    const int saved = errno;
    char byte = 1;
    ssize_t ignored = write(g_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

} // namespace

void InstallCloseRequestSignals(std::function<void()> onRequest)
{
    g_onRequest = std::move(onRequest);
    if (g_pipe[0] < 0) {
        if (pipe(g_pipe) != 0)
            return;
        fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
        fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
        g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
            char buf[16];
            while (read(g_pipe[0], buf, sizeof buf) > 0) {
            }
            if (g_onRequest)
                g_onRequest();
        });
    }
    struct sigaction sa {};
    sa.sa_handler = &OnCloseSignal;
    sa.sa_flags = SA_RESTART; // the calls a signal interrupts go on
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A hang-up (the terminal closed, the login ended) closes as the others do; one ignored when
    // the program started (nohup) stays ignored, as whoever started it asked.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}
