// SIGTERM, SIGINT and SIGHUP as a close request: the program closes as if the operator closed the
// frame.
#pragma once

#include <functional>

// After this, every SIGTERM, SIGINT or SIGHUP calls onRequest on the user-interface thread
// (through a self-pipe, never inside the signal handler); a SIGHUP that was ignored when the
// program started (nohup) stays ignored. The handler stays: a second signal while the close is
// pending is a second request, which onRequest may act on or ignore; it never ends the program by
// the default action, which would skip the exit routines (SIGKILL still ends it). Needs a Qt event
// loop to be delivered.
void InstallCloseRequestSignals(std::function<void()> onRequest);
