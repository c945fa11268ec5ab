// The user-program commands: which section of PROG.INI a command's hot key names.
#pragma once

#include <cstdint>

class INIStream;

constexpr uint32_t FirstUserProgramCommand = 21811;
constexpr uint32_t LastUserProgramCommand = 21820;

// Makes current the first section named "Prog..." whose "Hotkey" equals hotkey; false, with the
// current section left as it was, when none does.
bool FindUserProgram(INIStream& file, uint16_t hotkey);
// Commands 21811 to 21820: hot keys 1 to 10, looked up in PROG.INI of the program directory.
void RunUserProgramCommand(uint32_t id);
