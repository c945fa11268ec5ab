// The printf-style built-ins' formatting of script arguments through the checked formatter.
#pragma once

#include <cstdint>
#include <string>

class StackFrame;

// The output of one formatting call holds at most this many characters.
constexpr size_t kScriptFormatLimit = 8192;
// The format and its arguments take at most this many bytes as the call passes them: a text
// 4, a float 8 (it travels as a double), every other value 4.
constexpr size_t kScriptArgBlockBytes = 508;

// Formats the frame's local at formatIndex (a terminated text: run CheckStringArg first) with
// the locals after it. Each argument is the word the call holds: a text is its characters (never
// an address), a float a double, an unsigned char zero-extended, a char sign-extended into its
// low 16 bits, every other value its 32 stored bits. Formatting stops before the first
// conversion whose argument lies past the argument block, and a text longer than the limit is
// cut; either cut ends the output with a note saying so, within the limit.
std::string FormatScriptArgs(uint16_t formatIndex, StackFrame& frame);
