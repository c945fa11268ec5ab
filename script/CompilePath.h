// Running a command file: find it, compile it when its pseudo-code file is out of date, load
// and run it; restarting a script; the compiler library and its message callback.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class CommandFile;

// Options ScriptIncludeDirs (at most 1040 characters) and ScriptDefines (at most 256).
extern char ScriptIncludeDirs[1041];
extern char ScriptDefines[257];

void RunCommandFile(const std::string& path, const std::string& includes, const std::string& defines, uint16_t attach);
// Ends a loaded script and runs its command file again. A script that restarts itself (from a
// built-in of its own run) is ended at once and its new run is handed over when the old run has
// unwound (TakeOwnRestart), so that a script restarting itself again and again runs in constant
// stack and memory; any other restart runs the new script inside the call.
void RestartCommandFile(CommandFile* script, bool itself = false);
// The restart that the script with this id asked for itself, if any: its command file loaded
// again, and the new script answered when it is to run on (it is not shown in a source window).
CommandFile* TakeOwnRestart(uint16_t endedId);
// Loads CCOMP32.DLL from the program directory on first use; true when "COMPILE" is there.
bool LoadScriptCompiler();
void ReleaseScriptCompiler();
// The compiler's message callback: shows the text and marks "word file(line)" in an editor window.
void CmdfError(const char* text);
// The predefined-symbol text, then ";__WIN32__", then ";" and the caller's defines when given.
std::string ComposeDefines(const std::string& defines);
// Where the predefined-symbol text comes from (the chip); "__ZENTA" until it is set.
void SetPredefinedSymbolsSource(std::string (*source)());
// A file time as the DOS date and time of its local time.
void DosDateTime(time_t when, uint16_t& date, uint16_t& time);
