// The argument checks that built-in handlers run before they touch streams, memory or texts.
// A failing check has already reported through RaiseBuiltinError.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CFSymbol;
class EditorWindow;
class StackFrame;

bool CheckArrayLength(uint32_t bytesNeeded, CFSymbol& array);
// The stream behind a script's stream id, or null (5251 reported).
std::FILE* CheckFileStream(uint32_t streamId);
// The frame's local at that index holds a zero byte within its element count.
bool CheckStringArg(uint16_t index, StackFrame& frame);
// The text of a local that passed CheckStringArg.
std::string_view StringArg(uint16_t index, StackFrame& frame);

// printf-style formatting of the local at formatIndex with the locals after it (at most 8,192
// characters).
std::string FormatScriptArgs(uint16_t formatIndex, StackFrame& frame);

// The byte at that index of the text; the terminator may be read. A larger index reports 5260
// with the index and the text's length and answers 0.
uint32_t StringElement(uint32_t index, std::string_view text);

// The editor window the editor built-ins act on: the active simple editor window, else the one
// used last while it is still open, else the first open one; its frame comes to the top. Null
// when there is none (FindScriptEditor reports 6456, FindScriptEditorWindow reports nothing).
EditorWindow* FindScriptEditorWindow();
EditorWindow* FindScriptEditor();
