// The main window's two timers that a run of the device may start, and the tasks that stop them.
#pragma once

#include <cstdint>

// The id of each running timer, 0 while it stands still.
uint32_t& RunTimerId();
uint32_t& AuxTimerId();

// Termination tasks: each kills its timer when one runs and sets its id to 0.
void KillRunTimer();
void KillAuxTimer();
