// The argument checks that built-in handlers run before they touch streams, memory or texts.
// A failing check has already reported through RaiseBuiltinError.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CFSymbol;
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
