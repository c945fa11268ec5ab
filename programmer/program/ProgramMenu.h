// The programmer's menu commands in one place: F3-F12, Buffers, Preferences and the device
// history, with their enablers, for the main window's command router.
#pragma once

#include "frame/main/CommandIds.h"

#include <cstdint>

// True when the id is one of them: it ran, or its enabler greys it and it was dropped.
// The save command (20553) is only enabled here; its handler belongs to the buffer files.
bool ProgrammerMenuCommand(uint32_t id);
// False when the id is none of them.
bool ProgrammerMenuEnabler(uint32_t id, bool& enabled);
