// The programming options that the engine, the Program window's pages and the Preferences
// dialog share, and their option keys.
#pragma once

#include <cstdint>

// Each 0 or 1.
extern uint8_t InsertTest;
extern uint8_t ReverseBytes;
extern uint8_t BlankCheck;          // a blank check before every program
extern uint8_t VerifyAfterProgram;
extern uint8_t VerifyAfterRead;
extern uint8_t BeepOnOpError;       // beep when the driver shows an error
extern uint8_t BeepOnOpComplete;
extern uint8_t ReloadFile;          // reload the session's last data file at start-up
// The index of the Program page's selected buffer.
extern uint32_t LastBufferNum;

// Registers the nine keys of the Program module, in the order the options file keeps them.
void RegisterProgramOptionKeys();
// At start-up: the function tree's root and the nine keys. At exit: the root with its nodes.
void InitProgramModule();
void ExitProgramModule();
// Every option back to its value before the options file is read (tests).
void ResetProgramOptions();
