// The built-in handlers by family: each family file lists the handlers it implements under the
// handler names of the built-in table (script/builtins/BuiltinTable.inc).
#pragma once

#include "script/CFSymbol.h"

#include <span>

struct NamedHandler {
    const char* name;
    BuiltinHandler handler;
};

// ORDER FAMILIES: one function per family file; BuiltinsShell.cpp asks each in turn.
std::span<const NamedHandler> ShellHandlers();         // BuiltinsShell.cpp: console, ending the program
std::span<const NamedHandler> FormatHandlers();        // BuiltinsFormat.cpp: printf, sprintf
std::span<const NamedHandler> MathHandlers();          // BuiltinsMath.cpp: maths and characters
std::span<const NamedHandler> CLibHandlers();          // BuiltinsCLib.cpp: strings, memory, streams, time
std::span<const NamedHandler> TargetHandlers();        // BuiltinsTarget.cpp: target memory, run control
std::span<const NamedHandler> ProgramLoadHandlers();   // BuiltinsProgramLoad.cpp: LoadProgram
std::span<const NamedHandler> ScriptControlHandlers(); // BuiltinsScriptControl.cpp: expressions, waits, scripts
std::span<const NamedHandler> StepHandlers();          // BuiltinsStep.cpp: Wait, stepping, breakpoints
std::span<const NamedHandler> SystemHandlers();        // BuiltinsSystem.cpp: directories, handles, system
std::span<const NamedHandler> PortHandlers();          // BuiltinsPorts.cpp: serial ports, port I/O
std::span<const NamedHandler> LibraryHandlers();       // BuiltinsLibrary.cpp: native libraries, messages
std::span<const NamedHandler> WindowHandlers();        // BuiltinsWindows.cpp: windows, dialogs, desktop
std::span<const NamedHandler> EditorHandlers();        // BuiltinsEditor.cpp: the editor built-ins
