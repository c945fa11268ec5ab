// Run control of scripts: polling of waiting scripts, ending scripts, and run-time error reports.
#pragma once

#include "common/Format.h"
#include "common/LangText.h"

#include <cstdint>
#include <string>

class CommandFile;
class LineNumber;

// Ends scripts with a stop request and resumes waiting scripts whose predicate holds.
void PollWaitingScripts();
// Ends every script but [System], at once.
void TerminateAllCommandFiles();

// Reports a run-time error of the current script: `text` is shown as it stands, with the
// script's location appended (see the implementation). The id is the help context.
void ReportScriptErrorText(uint16_t id, std::string text);
template <class... A>
void ReportScriptError(uint16_t id, const char* format, const A&... args)
{
    ReportScriptErrorText(id, Format(format, args...));
}
// The same with the text of message `id`.
template <class... A>
void ReportScriptMessage(uint16_t id, const A&... args)
{
    ReportScriptErrorText(id, Format(LoadResString(id), args...));
}
// An error inside a built-in: the built-in's name and "():  " come first.
void RaiseBuiltinErrorText(uint16_t id, const std::string& text);
template <class... A>
void RaiseBuiltinError(uint16_t id, const A&... args)
{
    RaiseBuiltinErrorText(id, Format(LoadResString(id), args...));
}

// "Id: %u, %s, PC=%04X%04X ("%s")".
std::string FormatScriptState(CommandFile* script);
const LineNumber* FindLineAtPosition(uint32_t position);
bool FindPositionOfLine(CommandFile* script, uint16_t fileIndex, uint16_t line, uint32_t& position);

// Services of the windows that are not built yet, reached through hooks the windows install.
struct ScriptWindowHooks {
    // Marks a line of a file in its editor window (the compile and run-time error paths).
    void (*showEditorLine)(const char* path, uint16_t line) = nullptr;
    // Shows a script in a script source window without running it.
    void (*attachToSourceWindow)(CommandFile* script) = nullptr;
    // Unlinks every script source window from the script (null: from every script).
    void (*unlinkSourceWindows)(CommandFile* script) = nullptr;
    bool (*isShownInSourceWindow)(CommandFile* script) = nullptr;
    void (*refreshSourceWindows)() = nullptr;
    // Pumps waiting messages during a long run (the frame's running-state display).
    void (*pump)() = nullptr;
    // Shows the frame's running indicator from the first pump of a run until the outermost run
    // (or line step) has ended.
    void (*showRunning)(bool shown) = nullptr;
    // Called at the end of a run that was not quiet or that stopped (the main window's EvRunned).
    void (*runEnded)() = nullptr;
    // Called at the end of every run, however it ended: the views of script variables redraw.
    void (*runFinished)() = nullptr;
    // Called when a run stops at a breakpoint or a run-to position, whoever started it: the
    // script's source windows show the stop line.
    void (*showStop)(CommandFile* script) = nullptr;
};
ScriptWindowHooks& ScriptWindows();

// The interval in milliseconds at which a timer polls scripts that wait or should end.
constexpr int kWaitPollMs = 10;
// Starts the poll timer when scripts wait or have a stop request (needs an application object).
void ScheduleWaitPoll();
