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

// Commands of the edition's response table.
constexpr uint32_t CM_BUFFERDUMP = 20549;
constexpr uint32_t CM_SCRIPTSOURCE = 20550;
constexpr uint32_t CM_SCRIPTFILES = 20889;
constexpr uint32_t CM_PREFERENCES = 20561;
constexpr uint32_t CM_SELECTDEVICE = 21061;
constexpr uint32_t CM_CHIPINFO = 21326;
constexpr uint32_t CM_DEVICEHISTORY = 21841;
constexpr uint32_t CM_BUFFERS = 21855;
constexpr uint32_t CM_PROGRAMWINDOW = 21864;
constexpr uint32_t CM_CONSOLE = 22070;
constexpr uint32_t CM_WATCHES = 22071;
constexpr uint32_t CM_EDITORNEW = 21447;  // "New file"
constexpr uint32_t CM_EDITOROPEN = 21448; // "&Open..."
constexpr uint32_t CM_EDITOROPTIONS = 21487; // "&Editor options..."
constexpr uint32_t CM_ERASE = 22076;
constexpr uint32_t CM_BLANKCHECK = 22078;
constexpr uint32_t CM_PROGRAM = 21513;
constexpr uint32_t CM_VERIFY = 22077;
constexpr uint32_t CM_READ = 20540;
constexpr uint32_t CM_AUTOPROGRAMMING = 21603;

// Commands of the frame's own table: help, language, watches, display and the window menu.
constexpr uint32_t CM_ABOUT = 20555; // the About item runs the Information command
constexpr uint32_t CM_SFRWATCH = 20580;
constexpr uint32_t CM_ADDWATCH = 20691;
constexpr uint32_t CM_CALCULATOR = 20697;
constexpr uint32_t CM_REDRAWALL = 20732;
constexpr uint32_t CM_COLORS = 20868;
constexpr uint32_t CM_DISPLAYOPTIONS = 20871;
constexpr uint32_t CM_SEARCHHELP = 21063;
constexpr uint32_t CM_USERMENUHELP = 21444;
constexpr uint32_t CM_DEBUGITEMS_HOLDER = 20679;
constexpr uint32_t CM_DEBUGITEM1 = 21767;
constexpr uint32_t CM_DEBUGITEM2 = 21768;
constexpr uint32_t CM_RUSSIAN = 21878;
constexpr uint32_t CM_EMAIL = 22036;
constexpr uint32_t CM_WEBSITE = 22173;
constexpr uint32_t CM_WINDOWHELP = 22182;
constexpr uint32_t CM_HELPCONTROL = 22218;
// Window arrangement.
constexpr uint32_t CM_MOVEDOWN = 22174;
constexpr uint32_t CM_MOVEUP = 22175;
constexpr uint32_t CM_MOVELEFT = 22176;
constexpr uint32_t CM_MOVERIGHT = 22177;
constexpr uint32_t CM_CASCADE = 24361;
constexpr uint32_t CM_TILE = 24362;
constexpr uint32_t CM_TILEHORZ = 24363;
constexpr uint32_t CM_ARRANGEICONS = 24364;
constexpr uint32_t CM_CLOSEALL = 24365;
constexpr uint32_t CM_WINDOWLIST = 32001; // the first open window listed in the Window menu
