// SIGTERM and SIGINT as a close request: the program closes as if the operator closed the frame.
#pragma once

#include <functional>

// After this, the first SIGTERM or SIGINT calls onRequest on the user-interface thread (through
// a self-pipe, never inside the signal handler) and puts the default action back, so a second
// signal ends a program whose close was refused. Needs a Qt event loop to be delivered.
void InstallCloseRequestSignals(std::function<void()> onRequest);
