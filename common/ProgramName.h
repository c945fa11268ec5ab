// The current program name: the product word until a programmer is selected, then the programmer's name.
#pragma once

#include <string_view>

// Names the trace log, the session, desktop, options and histories files and message captions.
// Kept in a fixed buffer so that the internal-error handler can read it from a signal.
const char* CurrentProgramName();
// Longer names are cut at MaxProgramNameLength characters.
void SetCurrentProgramName(std::string_view name);

constexpr size_t MaxProgramNameLength = 80;
