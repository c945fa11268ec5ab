// Command ids of the main window's global commands (the system's numbers).
#pragma once

#include <cstdint>

constexpr uint32_t CM_EXIT = 20552;           // "E&xit"
constexpr uint32_t CM_SAVE = 20553;           // "&Save..."
constexpr uint32_t CM_LOAD = 20554;           // "&Load..."
constexpr uint32_t CM_INFORMATION = 20555;    // "&Information..."
constexpr uint32_t CM_DEBUGBREAK = 20562;     // "DebugBreak()"
constexpr uint32_t CM_SOURCEFILE = 20637;     // operation 20
constexpr uint32_t CM_RELOAD = 20683;         // "&Re-load"
constexpr uint32_t CM_LOCALMENU = 20790;      // "Local &menu"
constexpr uint32_t CM_AUTOSAVE = 20797;       // "A&utosave session on exit"
constexpr uint32_t CM_CONTENTS = 20994;       // "&Contents"
constexpr uint32_t CM_HEAPCHECK = 21004;      // "Toggle Heap Check"
constexpr uint32_t CM_IDLEPASS = 22232;       // one idle pass (posted by Run and RunTo)
// Debugger commands that do nothing in this edition.
constexpr uint32_t CM_DBG_20606 = 20606;
constexpr uint32_t CM_DBG_20722 = 20722;
constexpr uint32_t CM_DBG_20990 = 20990;
constexpr uint32_t CM_DBG_21779 = 21779;

// Main menu resource ids: the shell's, and the programmer edition's.
constexpr uint32_t MENU_SHELL = 20556;
constexpr uint32_t MENU_ZENTA = 21838;
