// Start-up and exit of the script engine.
#pragma once

// Creates the script list with [System] as item 0, registers the termination task and the
// options ScriptIncludeDirs and ScriptDefines, and installs the services behind the hooks.
void InitScriptEngine();
// Releases the compiler library and ends every script.
void ExitScriptEngine();
// Registers the main window's termination task that ends all scripts, unless it is there.
void EnsureScriptTermination();
// The end of a run that was not quiet or that stopped: a running device operation is stopped,
// else the main window's EvRunned(1) redraws the windows and polls the waiting scripts (without
// a main window the poll runs alone).
void ScriptRunEnded();
