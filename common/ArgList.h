// Argument lists built at run time: for the checked formatter and for calls into loaded libraries.
#pragma once

#include "common/Format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Formats with the checked formatter into dst (at most dstSize - 1 characters and a
// terminating zero); a format that comes from a script never reaches the C library's printf.
// The result is the number of characters written.
int SprintfArgList(char* dst, size_t dstSize, std::string_view format, FmtArgs args);

// Most arguments one call takes: a script passes at most 64 argument words.
constexpr size_t kMaxCallArgs = 64;

// Calls a function of a loaded library with the argument words in order, each passed as one
// integer-class argument (a value or an address); the function's result is its integer
// return value. False, and nothing called, for a null function or more than kMaxCallArgs
// words. Floating-point arguments cannot be passed this way. The one road by which scripts
// call native functions.
bool CallWithArgList(void* function, std::span<const uintptr_t> args, uintptr_t& result);
