// Facts about the program's own file: its time stamp and whether it carries debug information.
#pragma once

#include <ctime>

// The modification time of the running executable; false when it cannot be read.
bool ProgramFileTime(std::time_t& time);

// The system reads the debug directory of its own executable. Here the flag is clear by
// default and set only by the environment switch ZENTA_DEBUGINFO=1: it adds the
// "DebugBreak()" and "Toggle Heap Check" menu items and the debug-only messages.
bool ProgramFileHasDebugInfo();
