// The argument checks that built-in handlers run before they touch memory, windows, streams,
// ports or target addresses, and the readers of a built-in call's arguments.
//
// How a handler uses them: read the argument words with ArgWord (values as the call converted
// them to the parameter's type; an array's word stands for its data) and the arrays through the
// frame's locals (ArgArray); run the check that fits before doing the work. Every check answers
// whether the argument is acceptable; a failing check has already reported through
// RaiseBuiltinError, so the message names the running built-in ("fputs():  Invalid stream id")
// and the script stops at the end of the step. The handler then returns at once without doing
// its work, a value-returning one with 0:
//
//     std::FILE* stream = CheckFileStream(ArgWord(1));
//     if (!stream || !CheckStringArg(0, frame))
//         return 0;
//
// Sizes of arrays are their element count times the element size of their type, never more
// than the storage behind them, so a check that passes makes every byte it names readable and
// writable. A file that also includes frame/NeighbourHooks.h (which opens namespace Neighbour,
// with checks of the same names) calls these with their global names: ::CheckScriptAddress.
#pragma once

// FormatScriptArgs, which the printf-style built-ins of every family call.
#include "script/builtins/ScriptFormat.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CFSymbol;
class EditorWindow;
class PWindow;
class StackFrame;

// ---- The call's arguments -----------------------------------------------------------------

// Argument slot `index` (0-63) of the running call: the value word of argument `index`.
uint32_t ArgWord(unsigned index);
// The frame's local at that index, or null when the call has fewer arguments.
CFSymbol* ArgLocal(unsigned index, StackFrame& frame);
// The local when it is an array with storage, else null (nothing reported).
CFSymbol* ArgArray(unsigned index, StackFrame& frame);
// The bytes of an array local that checks may hand out: element count x element size, never
// more than its storage.
uint32_t ArrayBytes(CFSymbol& array);

// ---- The checks ---------------------------------------------------------------------------

// The serial port number in argument slot 0: its base I/O address (0x3F8, 0x2F8, 0x3E8,
// 0x2E8 for 0-3); 0 after 5249 for a larger number.
uint32_t CheckComPort();
// The array holds at least `bytesNeeded` bytes (5250 with its element count and the bytes).
bool CheckArrayLength(uint32_t bytesNeeded, CFSymbol& array);
// The same for the frame's local at that index: the array, or null after 5250 (a value where an
// array belongs counts as no elements).
CFSymbol* CheckArrayArgLength(uint32_t bytesNeeded, unsigned index, StackFrame& frame);
// The stream behind a script's stream id, or null (5251 reported).
std::FILE* CheckFileStream(uint32_t streamId);
// Bytes offset to offset + count - 1 of the array local at that index exist (5252 with
// offset + count and the array's size in bytes).
bool CheckByteNumber(uint32_t count, uint32_t offset, uint16_t index, StackFrame& frame);
// CheckByteNumber on the range of argument A, then on that of argument B.
bool CheckByteRange(uint32_t count, uint32_t offsetB, uint32_t offsetA, uint16_t indexB, uint16_t indexA,
                    StackFrame& frame);
// The address lies in an address space of the target (5253, or 5254 with the space's bounds).
bool CheckTargetAddress(uint16_t space, uint32_t address);
// The address check every built-in taking a target address runs: the programmer edition's
// buffer check once it is installed (Neighbour::ScriptAddressCheck), else CheckTargetAddress.
bool CheckScriptAddress(uint16_t space, uint32_t address);
// The listed window with that handle, or null (5255).
PWindow* CheckWindowHandle(uint32_t handle);
// The same, only for a user window (5257) or a stream window (5258).
PWindow* CheckUserWindowHandle(uint32_t handle);
PWindow* CheckStreamWindowHandle(uint32_t handle);
// The frame's local at that index is an array holding a zero byte within its element count
// (5256).
bool CheckStringArg(uint16_t index, StackFrame& frame);
// The check of built-ins that take nothing to check.
inline bool AlwaysTrueCheck()
{
    return true;
}

// The text of a local that passed CheckStringArg (up to its zero byte).
std::string_view StringArg(uint16_t index, StackFrame& frame);

// The byte at that index of the text; the terminator may be read. A larger index reports 5260
// with the index and the text's length and answers 0.
uint32_t StringElement(uint32_t index, std::string_view text);

// The editor window the editor built-ins act on: the active simple editor window, else the one
// used last while it is still open, else the first open one; its frame comes to the top. Null
// when there is none (FindScriptEditor reports 6456, FindScriptEditorWindow reports nothing).
EditorWindow* FindScriptEditorWindow();
EditorWindow* FindScriptEditor();
