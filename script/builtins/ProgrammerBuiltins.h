// The programmer edition's built-ins for scripts: its variables and functions (the PROGRAMMER_
// rows of the built-in table) and its address check.
#pragma once

#include <cstdint>

class ChipZENTA;

// Registers the programmer edition's variable rows, then its function rows, into [System],
// sorts the index and installs CheckBufferAddress as the scripts' address check. Runs before
// the shell's registration; a second call only installs the check again.
void RegisterProgrammerBuiltins();

// The space is a buffer and sub-level id that must name an existing sub-level, and the address
// must lie inside it; a failure is raised as the running built-in's error.
bool CheckBufferAddress(uint16_t space, uint32_t address);
// The buffer chip while CheckBufferAddress is the installed address check: an address that the
// chip's ReadValidUnits or WriteValidUnits takes is one that the check passes without a word, so
// a built-in may run the check and its access in one lookup. Null otherwise (nothing reported):
// the built-in then runs CheckScriptAddress, which reports a refusal.
ChipZENTA* BufferCheckedChip();

// The flag that scripts keep in DialogOnError (1 at start-up).
uint8_t& DialogOnErrorFlag();
