// The programming commands F6 to F12, their enablers and the menu-bar guard while a run goes on.
#pragma once

#include "drv/Drv.h"
#include "frame/main/CommandIds.h"

#include <cstdint>
#include <functional>

class ProgramEngine;

// The Program window's own names for two of the shell's commands.
constexpr uint32_t CM_VIEWPROGRAM = CM_PROGRAMWINDOW;
constexpr uint32_t CM_SAVEBUFFER = CM_SAVE;

// The Program window installs these.
struct ProgramWindowServices {
    // Opens (or activates) the Program window on its Program page; the page's engine, or null.
    std::function<ProgramEngine*()> openProgramPage;
    // Brings the Program window's frame to the top.
    std::function<void()> bringToTop;
};
ProgramWindowServices& ProgramWindowHooks();

void ExecFunType(FunType type);
void CmErase();
void CmBlankCheck();
void CmProgram();
void CmVerify();
void CmRead();
void CmAutoProgramming();
// True when the run ended without error.
bool RunAutoProgramming();
void CmViewProgram();

bool CeFunType(FunType type);
bool CeAutoProgramming();
bool CeIdle();

// The command of a programming menu entry: true when the id is one of them (then it ran, unless
// its enabler greys it).
bool ProgramCommand(uint32_t id);
// The enabler of such an id; false when the id is none of them.
bool ProgramCommandEnabler(uint32_t id, bool& enabled);
// The main window's menu bar takes no click while a run goes on (hit-test code 5: the menu).
bool MenuBarClickAllowed(int hitTest);
