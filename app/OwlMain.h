// OwlMain: the program's start-up after the static registrations, the run and the tear-down.
#pragma once

// What the diagnostics work installs: the internal-error handler and the trace log's close;
// and the save helper's mending of saves that a killed run left unfinished.
struct OwlMainHooks {
    void (*installInternalErrorHandler)() = nullptr;
    void (*closeTraceLog)() = nullptr;
    int (*recoverInterruptedSaves)() = nullptr;
};
OwlMainHooks& StartupHooks();

// Needs the QApplication and RegisterAll() before it. Returns 0 after the application ended.
int OwlMain(int argc, char** argv);
