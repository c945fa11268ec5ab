// The programmer edition's built-ins for scripts: its variables and functions (the PROGRAMMER_
// rows of the built-in table) and its address check.
#pragma once

#include <cstdint>

class ChipZENTA;
struct SpaceUnits;

// Registers the programmer edition's variable rows, then its function rows, into [System],
// sorts the index and installs CheckBufferAddress as the scripts' address check. Runs before
// the shell's registration; a second call only installs the check again.
void RegisterProgrammerBuiltins();

// The space is a buffer and sub-level id that must name an existing sub-level, and the address
// must lie inside it; a failure is raised as the running built-in's error.
bool CheckBufferAddress(uint16_t space, uint32_t address);
// What CheckScriptAddress passes without a word, with the space resolved once for the access
// that follows: the buffer chip when CheckBufferAddress is the installed check and would accept
// the address (units then hold the space). Null otherwise, reporting nothing: the caller runs
// CheckScriptAddress, which refuses and reports, or passes for a check installed in its place.
ChipZENTA* AcceptedBufferAddress(uint16_t space, uint32_t address, SpaceUnits& units);

// The flag that scripts keep in DialogOnError (1 at start-up).
uint8_t& DialogOnErrorFlag();
