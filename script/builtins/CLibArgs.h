// The conventions of the C-library built-ins: offsets trailing the argument list, texts resolved
// terminated or counted, indexes in place of pointers, and the C-library family's parts.
#pragma once

#include "script/builtins/HandlerFamilies.h"

#include <cstdint>

class CFSymbol;
class StackFrame;

// A text argument from its offset on: the characters before its zero (or its count), and the
// bytes from the offset to the array's end, which bound every write into it.
struct TextArg {
    char* text = nullptr;
    uint32_t length = 0;
    uint32_t room = 0;
    CFSymbol* array = nullptr;
};

// An offset, count or character argument as the int it is: its low 16 bits, so that a negative
// offset or count is a large one that the checks refuse.
inline uint32_t IntArg(uint32_t word)
{
    return word & 0xFFFF;
}

// Argument `index` read as a text from `offset` on: the offset and its byte must lie in the
// array (5250), and a zero must follow before the array ends (5256).
bool ResolveTerminated(unsigned index, uint32_t offset, StackFrame& frame, TextArg& out);
// The same counted: the length is n, or the distance to a zero that comes first; offset +
// length must lie in the array (5250). No zero is needed.
bool ResolveCounted(unsigned index, uint32_t offset, uint32_t n, StackFrame& frame, TextArg& out);
// The index counted from the array's first element of a position inside a resolved text, or -1
// for none.
uint32_t IndexResult(const TextArg& arg, const char* found);

// The C-library family's parts, put together by CLibHandlers (BuiltinsCLib.cpp).
std::span<const NamedHandler> CLibStringHandlers();  // CLibStrings.cpp: strings and memory blocks
std::span<const NamedHandler> CLibStreamHandlers();  // CLibStreams.cpp: handles, streams, the scanf family
std::span<const NamedHandler> CLibRuntimeHandlers(); // CLibRuntime.cpp: conversions, environment, random, time, exec
