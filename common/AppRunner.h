// Running another program: its output and exit code, or opening a document and waiting for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The exit code of the last program run.
extern uint16_t AppExitCode;

// Runs program with params (split into arguments, never through a shell) in workDir (empty:
// the current directory). environment holds "name=value" texts set for the program only.
// Everything the program writes to its standard output is collected while the window keeps
// being pumped; the result is that output, or nothing when the program could not be run
// (reported).
std::optional<std::string> RunApplication(const char* program, const char* params, const char* workDir,
                                          const std::vector<std::string>* environment);

// RunApplication in the current directory without environment; the exit code, or 100 when
// the program could not be started.
uint16_t RunExternalLoader(const char* program, const char* params);

// Opens file (a program, or a document with the desktop's opener) with params in dir and waits
// for it to end, however long, while pumping the window. A start failure reports 6445: false.
bool ShellExecuteWait(const char* file, const char* params, const char* dir);

// The console full-screen setting exists only on the Windows NT family; false elsewhere.
bool SetConsoleFullScreen(uint32_t value);

// What the frame shows while the runner waits; it installs these at start-up. Unset, nothing.
struct RunnerDisplay {
    void (*showRunning)() = nullptr;             // the main window's running state
    void (*beginBusy)(const char* text) = nullptr; // busy indicator with its text
    void (*endBusy)() = nullptr;
    void (*refreshControlBar)() = nullptr;
};
void SetRunnerDisplay(const RunnerDisplay& display);
